#pragma once
// Loading a module library and finding its controller export.

#include <QString>

class TDLLBaseController;

using GetControllerFunc = TDLLBaseController* (*)();

struct LoadedModule {
    void* handle = nullptr;
    GetControllerFunc getController = nullptr;
    QString error;  // set when loading or the look-up failed
};

// The library stays loaded for the life of the process: objects it created
// may be in use until the very end.
LoadedModule loadModule(const QString& path);

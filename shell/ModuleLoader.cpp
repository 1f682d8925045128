/*
 * Opens a module library with dlopen and looks up its GetController export, and reports either
 * failure as a translated message in LoadedModule.error.
 */
#include "ModuleLoader.h"

#include "ShellLanguage.h"

#include <QFile>

#include <dlfcn.h>

LoadedModule loadModule(const QString& path)
{
    LoadedModule module;
    // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here with dlerror's
    // text rather than at a later call.
    module.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW);
    if (!module.handle) {
        module.error = shellMessage("sCannotLoad", "Cannot load %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return module;
    }
    void* symbol = dlsym(module.handle, "GetController");
    if (!symbol) {
        module.error = shellMessage("sNoGetController", "%1 does not export GetController").arg(path);
        return module;
    }
    module.getController = reinterpret_cast<GetControllerFunc>(symbol);
    return module;
}

#pragma once
// Creation of automation objects by class name (ProgID). Classes come from
// factories registered in this process, or from the registry: a key
// "HKEY_CLASSES_ROOT\<ProgID>" with the values Library (a shared library,
// relative paths taken from the registry file's folder) and Factory (an
// exported function `extern "C" qx::Dispatch* Factory()`).

#include "platform/core/Dispatch.h"

#include <functional>

namespace qx {

using DispatchFactory = std::function<DispatchPtr()>;
using ExportedFactory = Dispatch* (*)();

class ClassRegistry {
public:
    static void registerClass(const QString& progId, DispatchFactory factory);
    static void unregisterClass(const QString& progId);
    static bool isRegistered(const QString& progId);  // in-process or in the registry
    // Raises DispatchError with the reason when the class cannot be created.
    static DispatchPtr create(const QString& progId);
};

// The platform's name for creating an object by class name.
Variant CreateOleObject(const QString& progId);

}  // namespace qx

/*
 * Creates automation objects by ProgID from a mutex-guarded factory cache keyed by the lower-cased
 * ProgID. On a cache miss the registry names a shared library and an exported factory symbol;
 * these are loaded with dlopen and dlsym, wrapped as a factory and cached for later calls.
 * Registry keys use the ProgID as given.
 */
#include "platform/core/ClassRegistry.h"

#include "platform/core/Registry.h"

#include <dlfcn.h>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace qx {

namespace {
QMutex g_lock;
QHash<QString, DispatchFactory>& factories()
{
    static QHash<QString, DispatchFactory> map;  // keyed by lower-case ProgID
    return map;
}

QString classKey(const QString& progId)
{
    return QStringLiteral("HKEY_CLASSES_ROOT\\") + progId;
}

DispatchFactory loadFromRegistry(const QString& progId)
{
    QString library = Registry::readString(classKey(progId), QStringLiteral("Library"));
    QString symbol = Registry::readString(classKey(progId), QStringLiteral("Factory"));
    if (library.isEmpty() || symbol.isEmpty())
        throw DispatchError(QStringLiteral("Invalid class string: %1").arg(progId));
    // A relative library path is resolved against the registry file's folder, not the working
    // directory.
    if (QFileInfo(library).isRelative()) library = QFileInfo(Registry::filePath()).absoluteDir().filePath(library);
    // Libraries stay loaded for the life of the process, as registered servers do.
    void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        throw DispatchError(
            QStringLiteral("Cannot load %1 for class %2: %3").arg(library, progId, QString::fromLocal8Bit(dlerror())));
    // The symbol name is converted to Latin-1 for dlsym; if it is missing, the error names the
    // class, the library and the symbol.
    auto create = reinterpret_cast<ExportedFactory>(dlsym(handle, symbol.toLatin1().constData()));
    if (!create) throw DispatchError(QStringLiteral("Class %1: %2 has no entry point %3").arg(progId, library, symbol));
    // Each raw pointer the exported function returns is wrapped in a DispatchPtr.
    return [create]() { return DispatchPtr(create()); };
}
}  // namespace

void ClassRegistry::registerClass(const QString& progId, DispatchFactory factory)
{
    QMutexLocker lock(&g_lock);
    factories().insert(progId.toLower(), std::move(factory));
}

void ClassRegistry::unregisterClass(const QString& progId)
{
    QMutexLocker lock(&g_lock);
    factories().remove(progId.toLower());
}

// The in-process cache is checked under the lock; the registry is consulted only on a miss, after
// the lock is released.
bool ClassRegistry::isRegistered(const QString& progId)
{
    {
        QMutexLocker lock(&g_lock);
        if (factories().contains(progId.toLower())) return true;
    }
    return Registry::keyExists(classKey(progId));
}

DispatchPtr ClassRegistry::create(const QString& progId)
{
    DispatchFactory factory;
    {
        QMutexLocker lock(&g_lock);
        // value() gives an empty std::function on a miss, which the next check detects.
        factory = factories().value(progId.toLower());
    }
    if (!factory) {
        // Loading runs outside the lock, so two threads that miss at once may both load; the later
        // insert replaces the earlier one.
        factory = loadFromRegistry(progId);
        QMutexLocker lock(&g_lock);
        factories().insert(progId.toLower(), factory);
    }
    DispatchPtr object = factory();
    // A factory that returns null raises DispatchError instead of handing back an empty pointer.
    if (!object) throw DispatchError(QStringLiteral("Class %1 could not create an object").arg(progId));
    return object;
}

Variant CreateOleObject(const QString& progId)
{
    return Variant(ClassRegistry::create(progId));
}

}  // namespace qx

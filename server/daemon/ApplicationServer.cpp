/*
 * Registers and creates the daemon's server objects: with database settings, the look-up and
 * application server classes both get the built-in object, otherwise the class registry decides.
 * Every SrvIS01S handed out is bound to the session's user.
 */
#include "daemon/ApplicationServer.h"

#include "core/SrvIS01S.h"
#include "platform/core/ClassRegistry.h"

namespace qx::daemon {

void registerApplicationServer()
{
    // A class already registered, such as one named by a registry file, is kept.
    if (!ClassRegistry::isRegistered(QString::fromLatin1(server::kServerProgId))) server::registerSrvIS01S();
}

namespace {

bool isClass(const QString& className, const char* name)
{
    return className.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

ServerObjectFactory applicationServerFactory(std::optional<server::DatabaseSettings> database)
{
    return [database](const QString& className, const QString& user) {
        const bool lookup = isClass(className, kLookupServerClass);
        DispatchPtr object;
        if (database && (lookup || isClass(className, kApplicationServerClass)))
            object = std::make_shared<server::SrvIS01S>(*database);
        else
            object = ClassRegistry::create(lookup ? QString::fromLatin1(kApplicationServerClass) : className);
        // Besides the daemon's own check of Connect, the object itself then
        // refuses a login of anybody else.
        if (auto* applicationServer = dynamic_cast<server::SrvIS01S*>(object.get()))
            applicationServer->restrictToUser(user);
        return object;
    };
}

}  // namespace qx::daemon

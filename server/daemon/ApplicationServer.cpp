#include "daemon/ApplicationServer.h"

#include "core/SrvIS01S.h"
#include "platform/ClassRegistry.h"

namespace qx::daemon {

void registerApplicationServer()
{
    if (!ClassRegistry::isRegistered(QString::fromLatin1(server::kServerProgId))) server::registerSrvIS01S();
}

ServerObjectFactory applicationServerFactory()
{
    return [](const QString& className, const QString& user) {
        DispatchPtr object = ClassRegistry::create(className);
        // Besides the daemon's own check of Connect, the object itself then
        // refuses a login of anybody else.
        if (auto* applicationServer = dynamic_cast<server::SrvIS01S*>(object.get()))
            applicationServer->restrictToUser(user);
        return object;
    };
}

} // namespace qx::daemon

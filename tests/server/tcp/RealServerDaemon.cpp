#include "RealServerDaemon.h"

#include "core/UserCredentialStore.h"
#include "daemon/ApplicationServer.h"

#include <QDeadlineTimer>
#include <QThread>

namespace qx::server::test {

daemon::SessionSettings RealServerDaemon::quickSettings()
{
    daemon::SessionSettings settings;
    settings.servedClasses = daemon::defaultServedClasses();
    settings.failedLoginDelayMs = 0;
    settings.loginTimeoutMs = 5000;
    return settings;
}

RealServerDaemon::RealServerDaemon(const DatabaseSettings& database, const QHostAddress& address, quint16 port,
                                   const daemon::SessionSettings& sessions)
    : m_daemon(std::make_unique<daemon::DaemonThread>(sessions, std::make_shared<UserCredentialStore>(database),
                                                      daemon::applicationServerFactory(database), address, port))
{}

bool eventually(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

}  // namespace qx::server::test

#include "RealServerDaemon.h"

#include "core/UserCredentialStore.h"
#include "daemon/ApplicationServer.h"

#include <QDeadlineTimer>

namespace qx::server::test {

namespace {

daemon::SessionSettings quickSettings()
{
    daemon::SessionSettings settings;
    settings.servedClasses = daemon::defaultServedClasses();
    settings.failedLoginDelayMs = 0;
    settings.loginTimeoutMs = 5000;
    return settings;
}

} // namespace

RealServerDaemon::RealServerDaemon(const DatabaseSettings& database, const QHostAddress& address)
{
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            m_server = new daemon::SessionServer(quickSettings(), std::make_shared<UserCredentialStore>(database),
                                                 daemon::applicationServerFactory(database));
            if (m_server->listen(address, 0)) m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

RealServerDaemon::~RealServerDaemon()
{
    QMetaObject::invokeMethod(m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

bool eventually(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace qx::server::test

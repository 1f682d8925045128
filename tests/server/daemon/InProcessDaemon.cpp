/*
 * Runs the session server on its own QThread inside the test process, with an in-memory credential
 * store and EchoServer as the served class. Construction and destruction cross to that thread
 * through blocking queued calls. The server is therefore created, listens and is deleted on its
 * own thread, and the port is known once the constructor returns.
 */
#include "InProcessDaemon.h"

#include "EchoServer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/wire/PasswordHash.h"
#include "platform/wire/SocketConnection.h"

#include <QDeadlineTimer>

using namespace qx;

namespace {
std::shared_ptr<auth::CredentialStore> testUsers(const QByteArray& secret)
{
    auto store = std::make_shared<auth::MemoryCredentialStore>();
    store->setDecoySecret(secret);
    store->setStoredHash(QStringLiteral("DS"), auth::hashPassword(QStringLiteral("right pw"), auth::kMinIterations));
    store->setStoredHash(QStringLiteral("李四"), auth::hashPassword(QStringLiteral("密码"), auth::kMinIterations));
    return store;
}
}  // namespace

daemon::SessionSettings InProcessDaemon::quickSettings()
{
    daemon::SessionSettings settings;
    // No delay after a failed login keeps the wrong-credential cases fast.
    settings.failedLoginDelayMs = 0;
    settings.loginTimeoutMs = 5000;
    return settings;
}

InProcessDaemon::InProcessDaemon(daemon::SessionSettings settings, const QByteArray& secret)
{
    ClassRegistry::registerClass(QStringLiteral("SrvIS01S.Class1"), [] { return std::make_shared<EchoServer>(); });
    m_thread.start();
    // Lambdas queued to this context run on m_thread. The context is deleted only after the thread
    // has stopped.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            // Capturing settings and secret by reference works because BlockingQueuedConnection
            // keeps the constructor waiting until the lambda has finished.
            m_server = new daemon::SessionServer(settings, testUsers(secret), daemon::registryFactory());
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

InProcessDaemon::~InProcessDaemon()
{
    QMetaObject::invokeMethod(
        m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

bool eventually(const std::function<bool()>& condition)
{
    // Polls every 10 ms and returns false if the condition is still unmet after 10 s.
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

QString openError(SocketConnection& connection)
{
    try {
        connection.Open();
    } catch (const DispatchError& e) {
        return e.message();
    }
    return QString();
}

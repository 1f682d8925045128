/*
 * Runs the session daemon on its own thread, with a credential store and an application server
 * factory over one database. It also gives gtest fixtures a setup order: ServerTest::SetUp first,
 * then startDaemon on a free loopback port, then logIn for each connection against that port.
 * eventually polls a condition every 10 ms, for up to ten seconds.
 */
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

void ServedOverTcp::startDaemon(const daemon::SessionSettings& sessions, std::optional<DatabaseSettings> database)
{
    // Port 0 lets the system choose a free port, read back through port().
    m_daemon = std::make_unique<RealServerDaemon>(database ? *database : m_db->settings(),
                                                  QHostAddress(QHostAddress::LocalHost), 0, sessions);
    // A failed ASSERT here only returns from this function, which is why setUpDaemon checks
    // HasFatalFailure afterwards.
    ASSERT_TRUE(m_daemon->isListening());
}

bool ServedOverTcp::setUpDaemon(const daemon::SessionSettings& sessions, std::optional<DatabaseSettings> database)
{
    ServerTest::SetUp();
    // A skipped or failed base setup means no daemon is started.
    if (IsSkipped() || HasFatalFailure()) return false;
    startDaemon(sessions, std::move(database));
    return !HasFatalFailure();
}

void ServedOverTcp::logIn(SocketConnection& connection, const QString& user, const QString& password)
{
    connection.setAddress("127.0.0.1");
    connection.setPort(m_daemon->port());
    connection.setUserName(user);
    connection.setPassword(password);
    // Connect must answer Variant(0), or the calling test stops.
    ASSERT_EQ(connection.AppServer()->call("Connect", {loginArray(user)}), Variant(0));
}

QHostAddress ServedOverTcp::loopback(int host)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
}

bool eventually(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        // The deadline is checked only after a false condition, so a condition that already holds
        // succeeds even after expiry.
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

}  // namespace qx::server::test

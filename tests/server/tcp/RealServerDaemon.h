#pragma once
// The daemon's session server on a thread of its own in the test process,
// serving the real application server object over a test database. Users
// log in with the passwords of the database's users table (demo: ADMIN /
// admin, CLERK / clerk).

#include "core/Database.h"
#include "daemon/DaemonThread.h"
#include "platform/wire/SocketConnection.h"
#include "server/ServerTestSupport.h"

#include <functional>
#include <memory>

namespace qx::server::test {

class RealServerDaemon {
public:
    // No password slow-down and short timeouts.
    static daemon::SessionSettings quickSettings();

    // Port 0: a free one.
    explicit RealServerDaemon(const DatabaseSettings& database,
                              const QHostAddress& address = QHostAddress(QHostAddress::LocalHost), quint16 port = 0,
                              const daemon::SessionSettings& sessions = quickSettings());

    bool isListening() const { return m_daemon->isListening(); }
    quint16 port() const { return m_daemon->port(); }
    int sessionCount() const { return m_daemon->sessionCount(); }

private:
    std::unique_ptr<qx::daemon::DaemonThread> m_daemon;
};

// A test over both backends against the daemon serving the test database.
class ServedOverTcp : public ServerTest {
protected:
    // ServerTest::SetUp, then startDaemon; false when the test is skipped
    // or has failed, so that SetUp ends there.
    bool setUpDaemon(const daemon::SessionSettings& sessions = RealServerDaemon::quickSettings(),
                     std::optional<DatabaseSettings> database = std::nullopt);
    // The test database unless another is given.
    void startDaemon(const daemon::SessionSettings& sessions = RealServerDaemon::quickSettings(),
                     std::optional<DatabaseSettings> database = std::nullopt);
    // Opens `connection` to the daemon as `user` and connects it to the demo
    // company for KPVI42.
    void logIn(SocketConnection& connection, const QString& user, const QString& password);
    // 127.0.0.host: a client address of its own.
    static QHostAddress loopback(int host);

    std::unique_ptr<RealServerDaemon> m_daemon;
};

// Waits (up to ten seconds) until the condition holds, for effects that
// happen on the daemon's threads after the call that caused them returned.
bool eventually(const std::function<bool()>& condition);

}  // namespace qx::server::test

#pragma once
// The daemon's session server on a thread of its own in the test process,
// serving the real application server object over a test database. Users
// log in with the passwords of the database's users table (demo: ADMIN /
// admin, CLERK / clerk).

#include "core/Database.h"
#include "daemon/SessionServer.h"

#include <QHostAddress>
#include <QThread>

#include <functional>

namespace qx::server::test {

class RealServerDaemon {
public:
    explicit RealServerDaemon(const DatabaseSettings& database,
                              const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    ~RealServerDaemon();
    RealServerDaemon(const RealServerDaemon&) = delete;
    RealServerDaemon& operator=(const RealServerDaemon&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    int sessionCount() const { return m_server->sessionCount(); }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    qx::daemon::SessionServer* m_server = nullptr;
    quint16 m_port = 0;
};

// Waits (up to ten seconds) until the condition holds, for effects that
// happen on the daemon's threads after the call that caused them returned.
bool eventually(const std::function<bool()>& condition);

} // namespace qx::server::test

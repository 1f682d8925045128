#pragma once
// The daemon's session server on a thread of its own in the test process,
// listening on a free loopback port, with the echo server registered as the
// application server and two users:
//   "DS"   password "right pw"
//   "李四" password "密码"

#include "auth/CredentialStore.h"
#include "daemon/SessionServer.h"

#include <QThread>

namespace qx {
class SocketConnection;
}

#include <memory>

class InProcessDaemon {
public:
    static qx::daemon::SessionSettings quickSettings();

    // `secret`: the daemon's own secret (of decoy salts and login tickets)
    // instead of the one every daemon of the process shares.
    explicit InProcessDaemon(qx::daemon::SessionSettings settings = quickSettings(), const QByteArray& secret = {});
    ~InProcessDaemon();

    quint16 port() const { return m_port; }
    int sessionCount() const { return m_server->sessionCount(); }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    qx::daemon::SessionServer* m_server = nullptr;
    quint16 m_port = 0;
};

// Opens the connection; the error it raised, empty when none.
QString openError(qx::SocketConnection& connection);

// Waits (up to ten seconds) until the condition holds; for effects that
// happen on another thread after the call that caused them returned.
bool eventually(const std::function<bool()>& condition);

#pragma once
// The daemon's session server on a thread of its own in the test process,
// listening on a free loopback port, with the echo server registered as the
// application server and two users:
//   "DS"   password "right pw"
//   "李四" password "密码"

#include "auth/CredentialStore.h"
#include "daemon/SessionServer.h"

#include <QThread>

#include <memory>

class InProcessDaemon {
public:
    static qx::daemon::SessionSettings quickSettings();

    explicit InProcessDaemon(qx::daemon::SessionSettings settings = quickSettings());
    ~InProcessDaemon();

    quint16 port() const { return m_port; }
    int sessionCount() const { return m_server->sessionCount(); }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    qx::daemon::SessionServer* m_server = nullptr;
    quint16 m_port = 0;
};

// Waits (up to ten seconds) until the condition holds; for effects that
// happen on another thread after the call that caused them returned.
bool eventually(const std::function<bool()>& condition);

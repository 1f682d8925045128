#pragma once
// A session server running on a thread of its own, for programs that serve
// connections beside their own work (tests, benchmarks, an embedding
// program). The destructor stops every session and the thread.

#include "auth/CredentialStore.h"
#include "daemon/SessionServer.h"

#include <QHostAddress>
#include <QThread>

#include <memory>

namespace qx::daemon {

class DaemonThread {
public:
    // Listens on address:port (0: a free port); see isListening().
    DaemonThread(SessionSettings settings, std::shared_ptr<auth::CredentialStore> credentials,
                 ServerObjectFactory factory, const QHostAddress& address, quint16 port = 0);
    ~DaemonThread();
    DaemonThread(const DaemonThread&) = delete;
    DaemonThread& operator=(const DaemonThread&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    int sessionCount() const { return m_server ? m_server->sessionCount() : 0; }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    SessionServer* m_server = nullptr;
    quint16 m_port = 0;
    QString m_error;
};

}  // namespace qx::daemon

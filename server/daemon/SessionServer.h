#pragma once
// Accepts connections and serves each on a thread of its own (see Session),
// within the limits of SessionSlots. Connections turned away, given way or
// closed before saying anything are not logged one by one (a flood would fill
// the log) but summed up in one line a minute.
// Lives on a thread with an event loop; stop() (also run by the destructor)
// ends every session and waits for their threads, so a session whose server
// object is inside a long call delays it until that call returns.

#include "auth/CredentialStore.h"
#include "auth/LoginTickets.h"
#include "daemon/Farewells.h"
#include "daemon/LoginThrottle.h"
#include "daemon/SessionSettings.h"
#include "daemon/SessionSlots.h"

#include <QList>
#include <QTcpServer>
#include <QTimer>

#include <atomic>
#include <memory>

class QThread;

namespace qx::daemon {

class SessionServer : public QTcpServer {
    Q_OBJECT
public:
    SessionServer(SessionSettings settings, std::shared_ptr<auth::CredentialStore> credentials,
                  ServerObjectFactory factory, QObject* parent = nullptr);
    ~SessionServer() override;

    void stop();
    // Sessions whose threads have not finished yet.
    int sessionCount() const;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void sessionFinished(QThread* thread);
    void logTally();
    void turnAway(qintptr socketDescriptor, const QString& reason);

    const SessionSettings m_settings;
    std::shared_ptr<auth::CredentialStore> m_credentials;
    ServerObjectFactory m_factory;
    std::atomic_bool m_stop{false};
    std::atomic_int m_running{0};
    int m_sessionsStarted = 0;  // numbers the sessions in the log
    SessionSlots m_slots;
    LoginThrottle m_throttle;
    auth::LoginTickets m_tickets;
    QList<QThread*> m_threads;  // touched on this object's thread only
    QTimer m_tallyTimer;
    Farewells m_farewells;
    QTimer m_farewellTimer;
};

// The default factory: classes registered in this process or in the registry.
ServerObjectFactory registryFactory();

}  // namespace qx::daemon

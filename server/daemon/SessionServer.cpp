/*
 * Accepts connections on the event-loop thread and hands each one to a Session running on a thread
 * of its own. While stopping, or when SessionSlots gives no login place, incomingConnection
 * instead queues a refusal frame in Farewells, which a 50 ms timer works through. Finished threads
 * are deleted later through sessionFinished, while stop() waits for and deletes every thread still
 * listed. A one-minute timer logs the slot tally only when something happened.
 */
#include "daemon/SessionServer.h"

#include "daemon/DaemonLog.h"
#include "daemon/Session.h"
#include "platform/core/ClassRegistry.h"
#include "platform/wire/WireMessage.h"

#include <QHostAddress>
#include <QThread>

#include <sys/socket.h>

namespace qx::daemon {

namespace {

constexpr int kTallyIntervalMs = 60000;
constexpr int kFarewellCheckMs = 50;

// Reads the peer address straight from the descriptor before any socket object owns it; on failure
// the address is empty.
QString peerAddressOf(qintptr socketDescriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return QHostAddress(reinterpret_cast<const sockaddr*>(&address)).toString();
}

}  // namespace

SessionServer::SessionServer(SessionSettings settings, std::shared_ptr<auth::CredentialStore> credentials,
                             ServerObjectFactory factory, QObject* parent)
    : QTcpServer(parent),
      m_settings(std::move(settings)),
      m_credentials(std::move(credentials)),
      m_factory(std::move(factory)),
      m_slots(SlotLimits{m_settings.maxSessions, m_settings.maxSessionsPerUser, m_settings.maxLoginsPerAddress,
                         m_settings.maxLogins, m_settings.handshakeTimeoutMs}),
      m_throttle(m_settings.failedLoginDelayMs, m_settings.longestLoginDelayMs),
      // Every daemon over the same users shares the secret, so a ticket
      // outlives a fail-over to another.
      m_tickets([credentials = m_credentials] { return credentials->decoySecret(); },
                auth::TicketLimits{m_settings.loginTicketSeconds})
{
    connect(&m_tallyTimer, &QTimer::timeout, this, &SessionServer::logTally);
    m_tallyTimer.start(kTallyIntervalMs);
    m_farewellTimer.setInterval(kFarewellCheckMs);
    connect(&m_farewellTimer, &QTimer::timeout, this, [this] {
        // The timer stops itself once closeDue returns false, and turnAway starts it again.
        if (!m_farewells.closeDue()) m_farewellTimer.stop();
    });
}

SessionServer::~SessionServer()
{
    stop();
}

int SessionServer::sessionCount() const
{
    return m_running.load();
}

void SessionServer::turnAway(qintptr socketDescriptor, const QString& reason)
{
    // The client learns why instead of seeing a bare close.
    m_farewells.add(socketDescriptor, wire::encodeFrame(wire::LoginResult{false, reason, {}, {}, {}}));
    if (!m_farewellTimer.isActive()) m_farewellTimer.start();
}

void SessionServer::incomingConnection(qintptr socketDescriptor)
{
    if (m_stop.load()) {
        turnAway(socketDescriptor, QStringLiteral("The server is shutting down"));
        return;
    }
    const QString address = peerAddressOf(socketDescriptor);
    const SessionSlots::Ticket ticket = m_slots.enterLogin(address, socketDescriptor);
    if (!ticket) {
        turnAway(socketDescriptor, QStringLiteral("Too many connections are logging in; try again later"));
        return;
    }
    // m_running rises before the thread starts and falls at the end of its body, so sessionCount
    // includes sessions still running.
    ++m_running;
    const int number = ++m_sessionsStarted;
    // The lambda captures this, which is sound only because stop(), run by the destructor, waits
    // for every thread.
    QThread* thread = QThread::create([this, socketDescriptor, address, ticket, number] {
        setLogSession(number);
        Session(socketDescriptor, m_settings, *m_credentials, m_factory, m_stop, m_slots, ticket, m_throttle, m_tickets,
                address)
            .run();
        endLogSession();
        --m_running;
    });
    m_threads.append(thread);
    connect(thread, &QThread::finished, this, [this, thread] { sessionFinished(thread); });
    thread->start();
}

void SessionServer::sessionFinished(QThread* thread)
{
    // Only a thread still listed is deleted, so no thread is deleted twice.
    if (m_threads.removeOne(thread)) thread->deleteLater();
}

void SessionServer::logTally()
{
    const SlotTally tally = m_slots.takeTally();
    if (tally.isEmpty()) return;
    qWarning(
        "in the last %d s: %d connection(s) turned away (too many logging in from their address), %d silent "
        "or stalled one(s) gave their place to a newcomer, %d closed before sending anything",
        kTallyIntervalMs / 1000, tally.turnedAway, tally.evicted, tally.silentClosed);
}

void SessionServer::stop()
{
    m_tallyTimer.stop();
    m_farewellTimer.stop();
    m_farewells.closeDue(true);
    logTally();
    close();  // no new connections
    // Set after close(), so no new connection arrives, and before the waits, so running sessions
    // can see it.
    m_stop = true;
    for (QThread* thread : std::as_const(m_threads)) {
        // Disconnected first, so the finished signal cannot reach sessionFinished for a thread
        // deleted here.
        thread->disconnect(this);
        thread->wait();
        delete thread;
    }
    m_threads.clear();
}

ServerObjectFactory registryFactory()
{
    // The user argument is ignored; the object depends on the class name alone.
    return [](const QString& className, const QString&) { return ClassRegistry::create(className); };
}

}  // namespace qx::daemon

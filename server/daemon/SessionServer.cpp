#include "daemon/SessionServer.h"

#include "daemon/DaemonLog.h"
#include "daemon/Session.h"
#include "platform/core/ClassRegistry.h"
#include "platform/wire/WireMessage.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <sys/socket.h>

namespace qx::daemon {

namespace {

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
      m_slots(m_settings.maxSessions, m_settings.maxLoginsPerAddress, m_settings.maxLogins),
      m_throttle(m_settings.failedLoginDelayMs, m_settings.longestLoginDelayMs)
{}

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
    // The client learns why instead of seeing a bare close. Its login request
    // is read first: closing with unread data would reset the connection and
    // could discard the answer before the client reads it. The waits are
    // short, so turning a client away never holds up the others for long.
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(socketDescriptor)) return;
    socket.write(wire::encodeFrame(wire::LoginResult{false, reason, {}}));
    socket.waitForBytesWritten(100);
    socket.waitForReadyRead(100);
    socket.readAll();
    socket.disconnectFromHost();
}

void SessionServer::incomingConnection(qintptr socketDescriptor)
{
    if (m_stop.load()) {
        turnAway(socketDescriptor, QStringLiteral("The server is shutting down"));
        return;
    }
    const QString address = peerAddressOf(socketDescriptor);
    if (!m_slots.enterLogin(address)) {
        qWarning("connection from %s turned away, too many logging in", qPrintable(address));
        turnAway(socketDescriptor, QStringLiteral("Too many connections are logging in; try again later"));
        return;
    }
    ++m_running;
    const int number = ++m_sessionsStarted;
    QThread* thread = QThread::create([this, socketDescriptor, address, number] {
        setLogSession(number);
        Session(socketDescriptor, m_settings, *m_credentials, m_factory, m_stop, m_slots, m_throttle, address).run();
        endLogSession();
        --m_running;
    });
    m_threads.append(thread);
    connect(thread, &QThread::finished, this, [this, thread] { sessionFinished(thread); });
    thread->start();
}

void SessionServer::sessionFinished(QThread* thread)
{
    if (m_threads.removeOne(thread)) thread->deleteLater();
}

void SessionServer::stop()
{
    close();  // no new connections
    m_stop = true;
    for (QThread* thread : std::as_const(m_threads)) {
        thread->disconnect(this);
        thread->wait();
        delete thread;
    }
    m_threads.clear();
}

ServerObjectFactory registryFactory()
{
    return [](const QString& className, const QString&) { return ClassRegistry::create(className); };
}

}  // namespace qx::daemon

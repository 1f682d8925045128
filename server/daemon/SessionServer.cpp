#include "daemon/SessionServer.h"

#include "daemon/DaemonLog.h"
#include "daemon/Session.h"
#include "platform/core/ClassRegistry.h"
#include "platform/wire/WireMessage.h"

#include <QTcpSocket>
#include <QThread>

namespace qx::daemon {

SessionServer::SessionServer(SessionSettings settings, std::shared_ptr<auth::CredentialStore> credentials,
                             ServerObjectFactory factory, QObject* parent)
    : QTcpServer(parent),
      m_settings(std::move(settings)),
      m_credentials(std::move(credentials)),
      m_factory(std::move(factory))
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
    socket.write(wire::framed(wire::encodeMessage(wire::LoginResult{false, reason})));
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
    if (m_running.load() >= m_settings.maxSessions) {
        qWarning("connection turned away, %d sessions running", m_running.load());
        turnAway(socketDescriptor, QStringLiteral("The server has too many sessions; try again later"));
        return;
    }
    ++m_running;
    const int number = ++m_sessionsStarted;
    QThread* thread = QThread::create([this, socketDescriptor, number] {
        setLogSession(number);
        Session(socketDescriptor, m_settings, *m_credentials, m_factory, m_stop).run();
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

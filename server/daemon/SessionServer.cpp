#include "daemon/SessionServer.h"

#include "daemon/Session.h"
#include "platform/ClassRegistry.h"

#include <QTcpSocket>
#include <QThread>

namespace qx::daemon {

SessionServer::SessionServer(SessionSettings settings,
                             std::shared_ptr<auth::CredentialStore> credentials,
                             ServerObjectFactory factory, QObject* parent)
    : QTcpServer(parent), m_settings(std::move(settings)), m_credentials(std::move(credentials)),
      m_factory(std::move(factory)) {}

SessionServer::~SessionServer() { stop(); }

int SessionServer::sessionCount() const { return m_running.load(); }

void SessionServer::dropConnection(qintptr socketDescriptor)
{
    QTcpSocket socket;
    if (socket.setSocketDescriptor(socketDescriptor)) socket.abort();
}

void SessionServer::incomingConnection(qintptr socketDescriptor)
{
    if (m_stop.load() || m_running.load() >= m_settings.maxSessions) {
        qWarning("srvis01s: connection refused, %d sessions running", m_running.load());
        dropConnection(socketDescriptor);
        return;
    }
    ++m_running;
    QThread* thread = QThread::create([this, socketDescriptor] {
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
    return [](const QString& className) { return ClassRegistry::create(className); };
}

} // namespace qx::daemon

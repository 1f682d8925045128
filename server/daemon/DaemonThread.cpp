/*
 * Runs a SessionServer on its own QThread: creation and deletion are each handed to that thread's
 * event loop with a blocking call, so the server is built, listens and is destroyed there while
 * the caller waits.
 */
#include "daemon/DaemonThread.h"

namespace qx::daemon {

DaemonThread::DaemonThread(SessionSettings settings, std::shared_ptr<auth::CredentialStore> credentials,
                           ServerObjectFactory factory, const QHostAddress& address, quint16 port)
{
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    // The server object belongs to the thread whose event loop accepts.
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            m_server = new SessionServer(std::move(settings), std::move(credentials), std::move(factory));
            if (m_server->listen(address, port))
                m_port = m_server->serverPort();
            else
                m_error = m_server->errorString();
        },
        Qt::BlockingQueuedConnection);
}

DaemonThread::~DaemonThread()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_server;
            m_server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

}  // namespace qx::daemon

#include "platform/wire/SocketConnection.h"

#include "platform/wire/RemoteSession.h"

namespace qx {

namespace {
const QString kApplicationServer = QStringLiteral("SrvIS01S.Class1");
}

SocketConnection::SocketConnection(QObject* owner) : QObject(owner) {}

SocketConnection::~SocketConnection()
{
    Close();
}

void SocketConnection::Open()
{
    if (connected()) return;
    Close();
    if (m_address.trimmed().isEmpty()) throw DispatchError(QStringLiteral("No application server address given"));
    if (m_port <= 0 || m_port > 65535)
        throw DispatchError(QStringLiteral("Invalid application server port %1").arg(m_port));

    RemoteEndpoint endpoint;
    endpoint.address = m_address.trimmed();
    endpoint.port = quint16(m_port);
    endpoint.serverName = m_serverName;
    endpoint.user = m_userName;
    endpoint.password = m_password;
    endpoint.company = m_company;
    endpoint.connectTimeoutMs = m_connectTimeoutMs;
    endpoint.callTimeoutMs = m_callTimeoutMs;
    m_session = RemoteSession::open(endpoint);
    m_appServer =
        std::make_shared<RemoteDispatch>(m_session, m_serverName.isEmpty() ? kApplicationServer : m_serverName);
}

void SocketConnection::Close()
{
    m_appServer.reset();
    m_session.reset();  // proxies still held elsewhere now raise on use
}

DispatchPtr SocketConnection::AppServer()
{
    if (!connected()) Open();
    return m_appServer;
}

void SocketConnection::setAppServer(DispatchPtr server)
{
    Close();
    m_appServer = std::move(server);
}

bool SocketConnection::connected() const
{
    if (m_session) return m_session->isOpen();
    return m_appServer != nullptr;
}

void SocketConnection::setConnected(bool on)
{
    if (on)
        Open();
    else
        Close();
}

}  // namespace qx

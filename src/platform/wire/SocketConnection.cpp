/*
 * Turns the component's properties into a RemoteEndpoint and opens either one RemoteSession or,
 * with fail-over servers, a FailoverLink, then wraps it in a RemoteDispatch for AppServer(). The
 * connection holds the shared reference to the session and proxies hold weak ones, so Close() cuts
 * them off. Without a session, an in-process server set through setAppServer() alone makes it
 * connected.
 */
#include "platform/wire/SocketConnection.h"

#include "platform/wire/FailoverLink.h"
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
    // Clears a session that has closed before a new one is opened.
    Close();
    if (m_address.trimmed().isEmpty()) throw DispatchError(QStringLiteral("No application server address given"));
    // Checked before narrowing to quint16, where e.g. 65536 would wrap to 0.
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
    if (m_failoverServers.isEmpty())
        m_session = RemoteSession::open(endpoint);
    else
        openWithFailover(endpoint);
    m_appServer =
        std::make_shared<RemoteDispatch>(m_session, m_serverName.isEmpty() ? kApplicationServer : m_serverName);
}

void SocketConnection::openWithFailover(const RemoteEndpoint& endpoint)
{
    // Address:Port comes first in the list, with the fail-over servers after it in their order.
    auto link = std::make_shared<FailoverLink>(
        QList<ServerAddress>{{endpoint.address, endpoint.port}} + m_failoverServers, endpoint, m_failoverTimeLimitMs);
    // If opening throws, m_link and m_session stay null as Close() left them.
    link->open();
    link->onFailover([this](const ServerAddress& server) { emit failedOver(server.describe()); });
    // Kept beside the shared pointer to reach current(); it is valid while m_session holds the
    // link.
    m_link = link.get();
    m_session = std::move(link);
}

void SocketConnection::Close()
{
    m_appServer.reset();
    m_link = nullptr;
    m_session.reset();  // proxies still held elsewhere now raise on use
}

ServerAddress SocketConnection::currentServer() const
{
    if (m_link) return m_link->current();
    return {m_address.trimmed(), quint16(m_port)};
}

DispatchPtr SocketConnection::AppServer()
{
    if (!connected()) Open();
    return m_appServer;
}

void SocketConnection::setAppServer(DispatchPtr server)
{
    // Drops any socket session, so connected() then goes by m_appServer alone.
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

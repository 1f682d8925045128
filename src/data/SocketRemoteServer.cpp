/*
 * Hands datasets the socket connection's server object, failing with DispatchError once the
 * connection is destroyed.
 */
#include "data/SocketRemoteServer.h"

TSocketRemoteServer::TSocketRemoteServer(qx::SocketConnection* connection, QObject* parent)
    : qx::RemoteServer(parent), m_connection(connection)
{}

qx::DispatchPtr TSocketRemoteServer::appServer()
{
    if (!m_connection) throw qx::DispatchError(QStringLiteral("The connection to the application server is gone"));
    return m_connection->AppServer();
}

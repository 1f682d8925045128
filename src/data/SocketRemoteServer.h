#pragma once
// Lets client datasets reach the application server through a socket
// connection component: the dataset asks for the server object when it
// first talks to its provider, so a dataset may be wired to the connection
// before the connection is opened.

#include "platform/dataset/RemoteServer.h"
#include "platform/wire/SocketConnection.h"

#include <QPointer>

class TSocketRemoteServer : public qx::RemoteServer {
    Q_OBJECT
public:
    explicit TSocketRemoteServer(qx::SocketConnection* connection, QObject* parent = nullptr);
    // The connection's server object (opening the connection when needed);
    // raises DispatchError when the connection is gone or cannot open.
    qx::DispatchPtr appServer() override;

private:
    QPointer<qx::SocketConnection> m_connection;
};

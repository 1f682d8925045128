#pragma once
// A client that speaks the wire protocol by hand, to send what the socket
// connection never would: calls before login, malformed or oversized frames.

#include "platform/wire/WireChannel.h"

#include <QTcpSocket>

class RawClient {
public:
    explicit RawClient(quint16 port);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void sendBytes(const QByteArray& bytes);
    void send(const qx::wire::Message& message);
    qx::wire::Message receive();
    // Runs the login; true when the daemon accepted it.
    bool logIn(const QString& user, const QString& password);
    // Waits until the daemon closes the connection; returns whatever it sent
    // meanwhile, or nothing when it stayed open for ten seconds.
    std::optional<QByteArray> bytesUntilClosed();
    // Whether the daemon closes the connection within the time.
    bool closedWithin(int ms);

private:
    QTcpSocket m_socket;
    qx::wire::WireChannel m_channel{m_socket, qx::wire::kMaxFrameBytes};
};

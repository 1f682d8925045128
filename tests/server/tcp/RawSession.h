#pragma once
// A logged-in connection to the daemon that speaks the wire protocol by
// hand, so that it can stop sending anywhere in a frame or vanish mid-call.

#include "platform/wire/WireChannel.h"

#include <QTcpSocket>

namespace qx::server::test {

class RawSession {
public:
    explicit RawSession(quint16 port);

    // Logs in and connects to the demo company for KPVI42.
    bool logIn(const QString& user, const QString& password);
    wire::CallReply call(const wire::CallRequest& request);
    void send(const wire::CallRequest& request);
    void sendBytes(const QByteArray& bytes);
    // The process dies: the socket goes without a word.
    void die() { m_socket.abort(); }

private:
    QTcpSocket m_socket;
    wire::WireChannel m_channel{m_socket, wire::kMaxFrameBytes};
};

}  // namespace qx::server::test

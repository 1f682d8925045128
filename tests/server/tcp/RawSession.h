#pragma once
// A logged-in connection to the daemon that speaks the wire protocol by
// hand, so that it can stop sending anywhere in a frame or vanish mid-call.

#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/WireChannel.h"

#include <QTcpSocket>

#include <functional>

namespace qx::server::test {

class RawSession {
public:
    // Connects from the loopback address `from` (any of 127.0.0.0/8).
    explicit RawSession(quint16 port, const QHostAddress& from = QHostAddress(QHostAddress::LocalHost));

    // Logs in and connects to the demo company for KPVI42 (as `connectAs`,
    // the same user when empty); empty when that worked, else why not.
    QString logIn(const QString& user, const QString& password, const QString& connectAs = {});
    // The proof a client sends for the server's challenge.
    using ProofMaker = std::function<QByteArray(const auth::LoginChallenge& challenge)>;
    // Logs in (no Connect) with the nonce and the proof given; empty when the
    // server accepted it, else why not.
    QString logInWithProof(const QString& user, const QByteArray& clientNonce, const ProofMaker& prove);
    // The salt and iteration count the server challenges `user` with; the
    // login goes no further.
    std::pair<QByteArray, int> challengeFor(const QString& user);
    // What the server said before closing a connection that sent nothing.
    QString turnedAwayReason();
    // Whether the server closes the connection within the time.
    bool closedWithin(int ms);
    wire::CallReply call(const wire::CallRequest& request);
    void send(const wire::CallRequest& request);
    // The answer to a call sent before.
    wire::CallReply reply();
    void sendBytes(const QByteArray& bytes);
    // The process dies: the socket goes without a word.
    void die() { m_socket.abort(); }

private:
    QTcpSocket m_socket;
    wire::WireChannel m_channel{m_socket, wire::kMaxFrameBytes};
};

}  // namespace qx::server::test

/*
 * Drives the daemon's login and call protocol by hand over one socket and one wire channel. logIn
 * runs the challenge exchange through logInWithProof and then invokes Connect, while call, send
 * and reply carry single requests. Each frame read or write waits at most ten seconds, so a silent
 * daemon fails the test instead of hanging it. turnedAwayReason and closedWithin only observe what
 * the daemon does to the connection.
 */
#include "RawSession.h"

#include "server/ServerTestSupport.h"

#include "platform/wire/ChallengeResponse.h"

namespace qx::server::test {

using namespace qx::wire;

namespace {

// A fresh ten-second deadline per send or receive, so each step gets its own full wait.
QDeadlineTimer aWhile()
{
    return QDeadlineTimer(10000);
}

}  // namespace

RawSession::RawSession(quint16 port, const QHostAddress& from)
{
    // Binding before connecting fixes the client address the daemon sees for this session.
    m_socket.bind(from);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    m_socket.waitForConnected(10000);
}

QString RawSession::logIn(const QString& user, const QString& password, const QString& connectAs)
{
    const QByteArray clientNonce = auth::makeNonce();
    // When answerChallenge yields nothing, an empty proof is still sent, so the refusal comes from
    // the server.
    const QString refused = logInWithProof(user, clientNonce, [&](const auth::LoginChallenge& challenge) {
        const auto proof = auth::answerChallenge(password, user, clientNonce, challenge);
        return proof ? proof->proof : QByteArray();
    });
    if (!refused.isEmpty()) return refused;
    const CallReply reply =
        call(CallRequest{1, CallKind::Invoke, "Connect", {loginArray(connectAs.isEmpty() ? user : connectAs)}});
    if (!reply.ok) return reply.error;
    // Only 0 counts as success; for example, 3 becomes "Connect answered 3".
    return reply.result.toInt() == 0 ? QString() : QStringLiteral("Connect answered %1").arg(reply.result.toInt());
}

QString RawSession::logInWithProof(const QString& user, const QByteArray& clientNonce, const ProofMaker& prove)
{
    m_channel.send(LoginRequest{user, QString(), clientNonce, {}, {}}, aWhile());
    Message first = m_channel.receive(aWhile());
    // A refusal can come before any challenge; its error is returned at once.
    if (const auto* refused = std::get_if<LoginResult>(&first)) return refused->error;
    const auto challenge = std::get<LoginChallenge>(first);
    m_channel.send(LoginAnswer{prove({challenge.nonce, challenge.salt, challenge.iterations})}, aWhile());
    // std::get throws std::bad_variant_access if any other message arrives.
    const auto result = std::get<LoginResult>(m_channel.receive(aWhile()));
    return result.accepted ? QString() : result.error;
}

std::pair<QByteArray, int> RawSession::challengeFor(const QString& user)
{
    // A new nonce is sent, and the exchange stops at the challenge, leaving the login unfinished.
    m_channel.send(LoginRequest{user, QString(), auth::makeNonce(), {}, {}}, aWhile());
    const auto challenge = std::get<LoginChallenge>(m_channel.receive(aWhile()));
    return {challenge.salt, challenge.iterations};
}

QString RawSession::turnedAwayReason()
{
    try {
        Message message = m_channel.receive(aWhile());
        if (const auto* refused = std::get_if<LoginResult>(&message)) return refused->error;
    } catch (const WireError& e) {
        // A wire error while waiting means the daemon closed without a LoginResult.
        return QStringLiteral("<closed: %1>").arg(e.message());
    }
    return QStringLiteral("<another message>");
}

bool RawSession::closedWithin(int ms)
{
    // An already unconnected socket answers true without waiting.
    return m_socket.state() == QAbstractSocket::UnconnectedState || m_socket.waitForDisconnected(ms);
}

CallReply RawSession::call(const CallRequest& request)
{
    send(request);
    return reply();
}

CallReply RawSession::reply()
{
    return std::get<CallReply>(m_channel.receive(aWhile()));
}

void RawSession::send(const CallRequest& request)
{
    m_channel.send(request, aWhile());
}

void RawSession::sendBytes(const QByteArray& bytes)
{
    // Bypasses the channel's framing, so partial or malformed frames can reach the daemon.
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(10000);
}

}  // namespace qx::server::test

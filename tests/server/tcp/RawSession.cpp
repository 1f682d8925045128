#include "RawSession.h"

#include "server/ServerTestSupport.h"

#include "platform/wire/ChallengeResponse.h"

namespace qx::server::test {

using namespace qx::wire;

namespace {

QDeadlineTimer aWhile()
{
    return QDeadlineTimer(10000);
}

}  // namespace

RawSession::RawSession(quint16 port, const QHostAddress& from)
{
    m_socket.bind(from);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    m_socket.waitForConnected(10000);
}

QString RawSession::logIn(const QString& user, const QString& password, const QString& connectAs)
{
    m_channel.send(LoginRequest{user, QString()}, aWhile());
    Message first = m_channel.receive(aWhile());
    if (const auto* refused = std::get_if<LoginResult>(&first)) return refused->error;
    const auto challenge = std::get<LoginChallenge>(first);
    const auto answer = auth::answerChallenge(password, {challenge.nonce, challenge.salt, challenge.iterations});
    m_channel.send(LoginAnswer{answer.value_or(QByteArray())}, aWhile());
    const auto result = std::get<LoginResult>(m_channel.receive(aWhile()));
    if (!result.accepted) return result.error;
    const CallReply reply =
        call(CallRequest{1, CallKind::Invoke, "Connect", {loginArray(connectAs.isEmpty() ? user : connectAs)}});
    if (!reply.ok) return reply.error;
    return reply.result.toInt() == 0 ? QString() : QStringLiteral("Connect answered %1").arg(reply.result.toInt());
}

std::pair<QByteArray, int> RawSession::challengeFor(const QString& user)
{
    m_channel.send(LoginRequest{user, QString()}, aWhile());
    const auto challenge = std::get<LoginChallenge>(m_channel.receive(aWhile()));
    return {challenge.salt, challenge.iterations};
}

QString RawSession::turnedAwayReason()
{
    try {
        Message message = m_channel.receive(aWhile());
        if (const auto* refused = std::get_if<LoginResult>(&message)) return refused->error;
    } catch (const WireError& e) {
        return QStringLiteral("<closed: %1>").arg(e.message());
    }
    return QStringLiteral("<another message>");
}

bool RawSession::closedWithin(int ms)
{
    return m_socket.state() == QAbstractSocket::UnconnectedState || m_socket.waitForDisconnected(ms);
}

CallReply RawSession::call(const CallRequest& request)
{
    send(request);
    return std::get<CallReply>(m_channel.receive(aWhile()));
}

void RawSession::send(const CallRequest& request)
{
    m_channel.send(request, aWhile());
}

void RawSession::sendBytes(const QByteArray& bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(10000);
}

}  // namespace qx::server::test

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

RawSession::RawSession(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    m_socket.waitForConnected(10000);
}

bool RawSession::logIn(const QString& user, const QString& password)
{
    m_channel.send(LoginRequest{user, QString()}, aWhile());
    const auto challenge = std::get<LoginChallenge>(m_channel.receive(aWhile()));
    const auto answer = auth::answerChallenge(password, {challenge.nonce, challenge.salt, challenge.iterations});
    m_channel.send(LoginAnswer{answer.value_or(QByteArray())}, aWhile());
    if (!std::get<LoginResult>(m_channel.receive(aWhile())).accepted) return false;
    const CallReply reply = call(CallRequest{1, CallKind::Invoke, "Connect", {loginArray(user)}});
    return reply.ok && reply.result.toInt() == 0;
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

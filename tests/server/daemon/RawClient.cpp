/*
 * Drives a daemon connection by hand over one QTcpSocket. A WireChannel frames messages for send
 * and receive, and sendBytes writes raw bytes past that framing. Each wait is bounded by ten
 * seconds, so a daemon that stays silent fails a test instead of hanging it.
 */
#include "RawClient.h"

#include "platform/wire/ChallengeResponse.h"

using namespace qx;
using namespace qx::wire;

namespace {
QDeadlineTimer aWhile()
{
    return QDeadlineTimer(10000);
}
}  // namespace

RawClient::RawClient(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    m_socket.waitForConnected(10000);
}

void RawClient::sendBytes(const QByteArray& bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(10000);
}

void RawClient::send(const Message& message)
{
    m_channel.send(message, aWhile());
}

Message RawClient::receive()
{
    return m_channel.receive(aWhile());
}

// The login is two round trips: a LoginRequest with a fresh client nonce, then a LoginAnswer with
// a proof computed from the challenge. When answerChallenge yields nothing, an empty proof is
// still sent, so the daemon gives a verdict. std::get throws if the daemon answers with another
// message type.
bool RawClient::logIn(const QString& user, const QString& password)
{
    const QByteArray clientNonce = auth::makeNonce();
    send(LoginRequest{user, QString(), clientNonce, {}, {}});
    const auto challenge = std::get<LoginChallenge>(receive());
    const auto proof =
        auth::answerChallenge(password, user, clientNonce, {challenge.nonce, challenge.salt, challenge.iterations});
    send(LoginAnswer{proof ? proof->proof : QByteArray()});
    return std::get<LoginResult>(receive()).accepted;
}

std::optional<QByteArray> RawClient::bytesUntilClosed()
{
    QByteArray received;
    const QDeadlineTimer deadline = aWhile();
    // Polls in 100 ms steps until the socket leaves the connected state or ten seconds pass.
    while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        m_socket.waitForReadyRead(100);
        received += m_socket.readAll();
    }
    // A last read collects bytes that arrived together with the close.
    received += m_socket.readAll();
    if (m_socket.state() == QAbstractSocket::ConnectedState) return std::nullopt;
    return received;
}

bool RawClient::closedWithin(int ms)
{
    // An already closed socket counts at once, without waiting.
    return m_socket.state() == QAbstractSocket::UnconnectedState || m_socket.waitForDisconnected(ms);
}

/*
 * Probes an address with one connection that shares a single deadline across connecting, sending a
 * login request and reading the first answer, then drops the connection without logging in. Each
 * outcome becomes a ProbeResult. A failed connect is NoAnswer or Unreachable, depending on the
 * socket's error. A wire or variant decoding error is NotAServer, and so is a first message that
 * is neither a challenge nor a login result.
 */
#include "platform/wire/ServerProbe.h"

#include "platform/core/Variant.h"
#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/WireChannel.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace qx::wire {

ProbeResult probeServer(const QString& address, quint16 port, int timeoutMs)
{
    const QString where = QStringLiteral("%1:%2").arg(address).arg(port);
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(address, port);
    if (!socket.waitForConnected(int(qMax<qint64>(0, deadline.remainingTime())))) {
        const bool timedOut = socket.error() == QAbstractSocket::SocketTimeoutError;
        // A timeout reports the allowed time in seconds: 2500 ms gives "no answer within 2.5 s",
        // and the same "2.5" goes into reason.
        const QString reason =
            timedOut ? QStringLiteral("no answer within %1 s").arg(timeoutMs / 1000.0) : socket.errorString();
        return {false, QStringLiteral("Cannot reach the application server at %1 (%2).").arg(where, reason),
                timedOut ? ProbeFault::NoAnswer : ProbeFault::Unreachable, where,
                timedOut ? QString::number(timeoutMs / 1000.0) : reason};
    }
    WireChannel channel(socket, kMaxFrameBytes);
    try {
        // The request carries nothing but a fresh nonce; any well-formed first answer, whether a
        // challenge or a refusal, counts as a server.
        channel.send(LoginRequest{QString(), QString(), auth::makeNonce(), {}, {}}, deadline);
        const Message first = channel.receive(deadline);
        if (!std::holds_alternative<LoginChallenge>(first) && !std::holds_alternative<LoginResult>(first))
            return {false, QStringLiteral("The program at %1 is not an application server.").arg(where),
                    ProbeFault::NotAServer, where, QString()};
    } catch (const WireError& e) {
        return {
            false,
            QStringLiteral("The program at %1 does not answer as an application server (%2).").arg(where, e.message()),
            ProbeFault::NotAServer, where, e.message()};
    } catch (const VariantError& e) {
        return {false, QStringLiteral("The program at %1 is not an application server (%2).").arg(where, e.message()),
                ProbeFault::NotAServer, where, e.message()};
    }
    // Dropped at once with nothing more sent; on the failure paths above the socket is simply
    // destroyed on return.
    socket.abort();
    return {true, QString(), ProbeFault::None, where, QString()};
}

}  // namespace qx::wire

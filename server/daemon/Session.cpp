#include "daemon/Session.h"

#include "core/AnswerSize.h"
#include "daemon/CallDispatcher.h"
#include "daemon/ClientWatch.h"
#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/DecodeBudget.h"

#include <QTcpSocket>
#include <QThread>

namespace qx::daemon {

using namespace wire;

namespace {
template <typename T>
T expectMessage(Message message, const char* expected)
{
    if (auto* typed = std::get_if<T>(&message)) return std::move(*typed);
    throw WireError(QStringLiteral("protocol error: expected %1").arg(QLatin1String(expected)));
}

QDeadlineTimer deadlineAfter(int ms)
{
    return ms > 0 ? QDeadlineTimer(ms) : QDeadlineTimer(QDeadlineTimer::Forever);
}

const QString kLoginRefused = QStringLiteral("Invalid user name or password");
constexpr qint64 kSocketReadBufferBytes = 256 * 1024;
}  // namespace

Session::Session(qintptr socketDescriptor, const SessionSettings& settings, auth::CredentialStore& credentials,
                 ServerObjectFactory factory, const std::atomic_bool& stop, SessionSlots& places,
                 LoginThrottle& throttle, QString address)
    : m_descriptor(socketDescriptor),
      m_settings(settings),
      m_credentials(credentials),
      m_factory(std::move(factory)),
      m_stop(stop),
      m_slots(places),
      m_throttle(throttle),
      m_address(std::move(address))
{}

void Session::log(const QString& text) const
{
    qInfo().noquote() << QStringLiteral("session %1: %2").arg(m_peer, text);
}

void Session::run()
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(m_descriptor)) return;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);  // notices vanished peers
    // Received bytes wait in the frame buffer, counted against the decode
    // budget, rather than in the socket's own unbounded buffer.
    socket.setReadBufferSize(kSocketReadBufferBytes);
    m_peer = QStringLiteral("%1:%2").arg(socket.peerAddress().toString()).arg(socket.peerPort());

    WireChannel channel(socket, kMaxLoginFrameBytes);
    channel.setBudget(&DecodeBudget::process());
    channel.setFrameTimeout(m_settings.frameTimeoutMs);
    try {
        std::optional<Login> login;
        try {
            login = logIn(channel);
        } catch (...) {
            m_slots.leaveLogin(m_address);
            throw;
        }
        m_slots.leaveLogin(m_address);
        if (login) {
            log(QStringLiteral("user '%1' logged in").arg(login->user));
            channel.setMaxFrameBytes(kMaxFrameBytes);
            // One frame never takes the whole budget of all sessions.
            channel.setMaxReceivedFrameBytes(qMin(m_settings.maxRequestBytes, DecodeBudget::process().capacity() / 2));
            serveCalls(channel, *login);
        }
    } catch (const WireError& e) {
        log(QStringLiteral("closed: %1").arg(e.message()));
    } catch (const VariantError& e) {
        log(QStringLiteral("closed after a malformed message: %1").arg(e.message()));
    }
    if (m_inSession) m_slots.leaveSession();
    socket.abort();
}

void Session::refuse(WireChannel& channel, const QString& reason, const QDeadlineTimer& deadline)
{
    log(QStringLiteral("login refused: %1").arg(reason));
    channel.send(LoginResult{false, reason, {}}, deadline);
    // Let the refusal reach the client before the socket is dropped.
    channel.socket().disconnectFromHost();
    if (channel.socket().state() != QAbstractSocket::UnconnectedState)
        channel.socket().waitForDisconnected(int(qMax<qint64>(0, deadline.remainingTime())));
}

std::optional<Session::Login> Session::logIn(WireChannel& channel)
{
    const QDeadlineTimer deadline(m_settings.loginTimeoutMs);
    const auto request = expectMessage<LoginRequest>(channel.receive(deadline, &m_stop), "a login request");
    if (!auth::isAcceptableNonce(request.clientNonce)) {
        refuse(channel, QStringLiteral("protocol error: the login request carries no usable nonce"), deadline);
        return std::nullopt;
    }

    std::optional<QString> stored;
    // The ID in one form from here on: " ADMIN" is ADMIN in every respect.
    const QString user = auth::normalisedUserId(request.user);
    QByteArray decoySecret;
    try {
        stored = m_credentials.storedHash(user);
        decoySecret = m_credentials.decoySecret();
    } catch (const std::exception& e) {
        log(QStringLiteral("credential store failed: %1").arg(QString::fromUtf8(e.what())));
    }
    const auth::LoginChallenge challenge = auth::makeChallenge(stored, user, decoySecret);
    channel.send(LoginChallenge{challenge.nonce, challenge.salt, challenge.iterations}, deadline);
    const auto answer = expectMessage<LoginAnswer>(channel.receive(deadline, &m_stop), "a login answer");

    // A password offered while its ID or address must wait is not checked.
    if (const qint64 wait = m_throttle.waitFor(user, m_address); wait > 0) {
        refuse(channel, QStringLiteral("Too many failed logins; try again in %1 seconds").arg((wait + 999) / 1000),
               deadline);
        return std::nullopt;
    }
    const std::optional<QByteArray> serverSignature =
        auth::checkProof(stored, auth::authMessage(user, request.clientNonce, challenge), answer.proof);
    if (!serverSignature) {
        m_throttle.failed(user, m_address);
        refuse(channel, kLoginRefused, deadline);
        return std::nullopt;
    }
    m_throttle.succeeded(user, m_address);
    const QString className =
        request.serverName.isEmpty() ? QString::fromLatin1(kApplicationServerClass) : request.serverName;
    if (!m_settings.servedClasses.contains(className, Qt::CaseInsensitive)) {
        refuse(channel, QStringLiteral("Server class '%1' is not served here").arg(className), deadline);
        return std::nullopt;
    }
    // Only a proven login takes a session's place.
    if (!m_slots.enterSession()) {
        refuse(channel, QStringLiteral("The server has too many sessions; try again later"), deadline);
        return std::nullopt;
    }
    m_inSession = true;
    QString error;
    DispatchPtr server = createServer(className, user, error);
    if (!server) {
        refuse(channel, error, deadline);
        return std::nullopt;
    }
    channel.send(LoginResult{true, QString(), *serverSignature}, deadline);
    return Login{user, std::move(server)};
}

DispatchPtr Session::createServer(const QString& className, const QString& user, QString& error)
{
    try {
        DispatchPtr server = m_factory(className, user);
        if (server) return server;
        error = QStringLiteral("Class %1 could not create an object").arg(className);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return nullptr;
}

void Session::serveCalls(WireChannel& channel, const Login& login)
{
    for (;;) {
        // The request's memory counts against the daemon's budget until answered.
        DecodeClaim claim;
        const auto request = expectMessage<CallRequest>(
            channel.receive(deadlineAfter(m_settings.idleTimeoutMs), &m_stop, &claim), "a call");
        // So does the answer's, until it is sent.
        const server::AnswerClaimScope answerMemory(claim);
        CallReply reply;
        {
            const ClientWatch watch(channel.socket().socketDescriptor(), QThread::currentThread());
            reply = dispatchCall(*login.server, request, login.user);
        }
        sendReply(channel, std::move(reply), request.member, claim);
    }
}

void Session::sendReply(WireChannel& channel, CallReply reply, const QString& member, DecodeClaim& claim)
{
    const QDeadlineTimer deadline = deadlineAfter(m_settings.sendTimeoutMs);
    try {
        channel.send(reply, deadline, &claim);  // the frame counts too, until it is sent
    } catch (const VariantError& e) {
        // The result (an automation object, an oversized value) cannot travel:
        // the caller learns why instead.
        CallReply failure;
        failure.callId = reply.callId;
        failure.error = QStringLiteral("The answer of '%1' cannot be sent: %2").arg(member, e.message());
        channel.send(failure, deadline);
    }
}

}  // namespace qx::daemon

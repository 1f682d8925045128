/*
 * Serves one client connection on its thread. run() adopts the socket, drives logIn over the
 * password or ticket path, then calls serveCalls until an exception ends the connection. Both
 * login paths keep one order: receive the request, send a challenge, receive the answer, consult
 * the throttle, check the proof, then startSession. startSession takes a session place and creates
 * the server object before the acceptance is sent. Every refusal goes through refuse(), which logs
 * the reason and closes the socket. The login place is returned once on every path out of logIn,
 * and the session place is left in run() whenever m_inSession was set.
 */
#include "daemon/Session.h"

#include "core/AnswerSize.h"
#include "core/SrvIS01S.h"
#include "daemon/CallDispatcher.h"
#include "daemon/ClientWatch.h"
#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/DecodeBudget.h"
#include "platform/wire/LoginTicketProof.h"
#include "platform/wire/PasswordHash.h"

#include <QTcpSocket>
#include <QThread>

namespace qx::daemon {

using namespace wire;

namespace {
// Moves the expected alternative out of the variant. Any other message throws WireError, which
// run() catches and which closes the connection.
template <typename T>
T expectMessage(Message message, const char* expected)
{
    if (auto* typed = std::get_if<T>(&message)) return std::move(*typed);
    throw WireError(QStringLiteral("protocol error: expected %1").arg(QLatin1String(expected)));
}

// A timeout of zero or less means no deadline at all, so an idleTimeoutMs of 0 waits forever
// instead of expiring at once.
QDeadlineTimer deadlineAfter(int ms)
{
    return ms > 0 ? QDeadlineTimer(ms) : QDeadlineTimer(QDeadlineTimer::Forever);
}

// The client gets this wording both for an unknown user and for a wrong password; only the log
// tells the two apart.
const QString kLoginRefused = QStringLiteral("Invalid user name or password");
const QString kTicketRefused = QStringLiteral("Login ticket refused");
constexpr qint64 kSocketReadBufferBytes = 256 * 1024;
// Sent when the credential store or the ticket store throws. Such refusals are never counted by
// the throttle.
const QString kDatabaseUnreachable = QStringLiteral("The server cannot reach its database; try again later");
}  // namespace

// Settings, credentials, the stop flag, slots, throttle and tickets are held as references, so
// each must outlive the session.
Session::Session(qintptr socketDescriptor, const SessionSettings& settings, auth::CredentialStore& credentials,
                 ServerObjectFactory factory, const std::atomic_bool& stop, SessionSlots& places,
                 SessionSlots::Ticket ticket, LoginThrottle& throttle, auth::LoginTickets& tickets, QString address)
    : m_descriptor(socketDescriptor),
      m_settings(settings),
      m_credentials(credentials),
      m_factory(std::move(factory)),
      m_stop(stop),
      m_slots(places),
      m_ticket(ticket),
      m_throttle(throttle),
      m_tickets(tickets),
      m_address(std::move(address))
{}

// The peer's host:port prefix stays empty until run() has adopted the socket.
void Session::log(const QString& text) const
{
    qInfo().noquote() << QStringLiteral("session %1: %2").arg(m_peer, text);
}

void Session::run()
{
    QTcpSocket socket;
    // A descriptor the socket cannot adopt still holds a login place, so the place is given back
    // before returning.
    if (!socket.setSocketDescriptor(m_descriptor)) {
        m_slots.leaveLogin(m_ticket);
        return;
    }
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);  // notices vanished peers
    // Received bytes wait in the frame buffer, counted against the decode
    // budget, rather than in the socket's own unbounded buffer.
    socket.setReadBufferSize(kSocketReadBufferBytes);
    m_peer = QStringLiteral("%1:%2").arg(socket.peerAddress().toString()).arg(socket.peerPort());

    // Until login succeeds, frames are capped at the small login size; the cap is raised only for
    // a logged-in session.
    WireChannel channel(socket, kMaxLoginFrameBytes);
    // Decoded frames count against one budget for the whole process, shared by every session.
    channel.setBudget(&DecodeBudget::process());
    channel.setFrameTimeout(m_settings.frameTimeoutMs);
    try {
        std::optional<Login> login;
        // If the login throws, the login place is returned before the exception reaches the
        // handlers below. Otherwise it is returned once, right after.
        try {
            login = logIn(channel);
        } catch (...) {
            m_slots.leaveLogin(m_ticket);
            throw;
        }
        m_slots.leaveLogin(m_ticket);
        if (login) {
            // Only the ticket path binds a company, so a non-empty company marks this line as a
            // ticket login.
            log(QStringLiteral("user '%1' logged in%2")
                    .arg(login->user, login->company.isEmpty() ? QString() : QStringLiteral(" by login ticket")));
            channel.setMaxFrameBytes(kMaxFrameBytes);
            // One frame never takes the whole budget of all sessions.
            channel.setMaxReceivedFrameBytes(qMin(m_settings.maxRequestBytes, DecodeBudget::process().capacity() / 2));
            // serveCalls never returns normally; its loop ends only when an exception leaves it.
            serveCalls(channel, *login);
        }
    } catch (const WireError& e) {
        // Sockets that never sent a frame are only counted (SessionSlots).
        if (m_spoke) log(QStringLiteral("closed: %1").arg(e.message()));
    } catch (const VariantError& e) {
        log(QStringLiteral("closed after a malformed message: %1").arg(e.message()));
    }
    // The session place is left whenever startSession took it, even when the server object could
    // not be created afterwards.
    if (m_inSession) m_slots.leaveSession(m_user);
    // Drops any unsent bytes and closes at once. Refusals have already waited for their delivery
    // in refuse().
    socket.abort();
}

void Session::refuse(WireChannel& channel, const QString& answer, const QString& why, const QDeadlineTimer& deadline)
{
    log(QStringLiteral("login refused for user '%1': %2").arg(m_user, why));
    // A refusal carries only the answer text, with no signature and no ticket.
    channel.send(LoginResult{false, answer, {}, {}, {}}, deadline);
    // Let the refusal reach the client before the socket is dropped.
    channel.socket().disconnectFromHost();
    // Waits only while the socket is still connected, and never past the login deadline; a
    // deadline already passed waits 0 ms.
    if (channel.socket().state() != QAbstractSocket::UnconnectedState)
        channel.socket().waitForDisconnected(int(qMax<qint64>(0, deadline.remainingTime())));
}

// Only feeds the log: a database failure becomes part of the reason instead of escaping the login.
QString Session::whyNoVerifier(const QString& user)
{
    try {
        return m_credentials.whyNoVerifier(user);
    } catch (const std::exception& e) {
        return QStringLiteral("no verifier (database failure: %1)").arg(QString::fromUtf8(e.what()));
    }
}

std::optional<Session::Login> Session::logIn(WireChannel& channel)
{
    // One deadline covers every later send and receive of this login, whichever path it takes.
    const QDeadlineTimer deadline(m_settings.loginTimeoutMs);
    // A socket that says nothing gives its place back soon.
    const QDeadlineTimer firstFrame(qMin(m_settings.handshakeTimeoutMs, m_settings.loginTimeoutMs));
    const auto request = expectMessage<LoginRequest>(channel.receive(firstFrame, &m_stop), "a login request");
    // Only after a first frame does the socket count as speaking, and run() logs a WireError only
    // from then on.
    m_slots.spoke(m_ticket);
    m_spoke = true;
    // The ID in one form from here on: " ADMIN" is ADMIN in every respect.
    m_user = auth::normalisedUserId(request.user);
    // A bad nonce is refused before any lookup and is not counted by the throttle.
    if (!auth::isAcceptableNonce(request.clientNonce)) {
        const QString answer = QStringLiteral("protocol error: the login request carries no usable nonce");
        refuse(channel, answer, answer, deadline);
        return std::nullopt;
    }

    // A login ticket takes its own path before any password verifier is looked up.
    if (!request.ticket.isEmpty()) return logInWithTicket(channel, request, deadline);

    std::optional<QString> stored;
    QByteArray decoySecret;
    try {
        // stored is empty for a user without a verifier; the decoy secret is fetched in either
        // case and goes to makeChallenge with it.
        stored = m_credentials.storedHash(m_user);
        decoySecret = m_credentials.decoySecret();
    } catch (const std::exception& e) {
        // Not the password's fault: not counted as a failed login.
        refuse(channel, kDatabaseUnreachable, QStringLiteral("database failure: %1").arg(QString::fromUtf8(e.what())),
               deadline);
        return std::nullopt;
    }
    const auth::LoginChallenge challenge = auth::makeChallenge(stored, m_user, decoySecret);
    channel.send(LoginChallenge{challenge.nonce, challenge.salt, challenge.iterations}, deadline);
    const auto answer = expectMessage<LoginAnswer>(channel.receive(deadline, &m_stop), "a login answer");

    // The throttle is consulted only once the answer has arrived, so a client that must wait still
    // completes the exchange and is then refused unchecked.
    if (mustWait(channel, deadline)) return std::nullopt;
    const QByteArray message = auth::authMessage(m_user, request.clientNonce, challenge);
    const std::optional<QByteArray> serverSignature = auth::checkProof(stored, message, answer.proof);
    if (!serverSignature) {
        // Every failed proof counts against the throttle, whether or not the user has a verifier.
        m_throttle.failed(m_user, m_address);
        refuse(channel, kLoginRefused, stored ? QStringLiteral("wrong password") : whyNoVerifier(m_user), deadline);
        return std::nullopt;
    }
    m_throttle.succeeded(m_user, m_address);
    LoginResult accepted{true, QString(), *serverSignature, {}, {}};
    // The verifier's stored key is the secret under which the next ticket's key is wrapped.
    offerTicket(accepted, request.company, auth::parsePasswordVerifier(*stored)->storedKey, message);
    // A password login binds no company, so the session is not limited to the company it may have
    // asked a ticket for.
    return startSession(channel, request, accepted, QString(), deadline);
}

bool Session::mustWait(WireChannel& channel, const QDeadlineTimer& deadline)
{
    // A password (or ticket) offered while this ID from this address, or the
    // address, must wait is not checked.
    const qint64 wait = m_throttle.waitFor(m_user, m_address);
    if (wait <= 0) return false;
    // The wait is rounded up to whole seconds: 1001 ms is shown as 2 seconds, 1000 ms as 1.
    refuse(channel, QStringLiteral("Too many failed logins; try again in %1 seconds").arg((wait + 999) / 1000),
           QStringLiteral("slowed down (%1 ms still to wait)").arg(wait), deadline);
    return true;
}

// The client proves the key of a ticket this daemon (or one sharing its
// secret) issued to it; a forged, foreign or replayed ticket counts as a
// failed login, an expired one does not (the client's password still works).
std::optional<Session::Login> Session::logInWithTicket(WireChannel& channel, const LoginRequest& request,
                                                       const QDeadlineTimer& deadline)
{
    const auth::TicketHolder holder{m_user, request.company, m_address};
    auth::TicketCheck checked;
    try {
        // The ticket is checked before the exchange, but its verdict is used only after the
        // client's answer.
        checked = m_tickets.check(request.ticket, holder);
    } catch (const std::exception& e) {
        refuse(channel, kDatabaseUnreachable, QStringLiteral("database failure: %1").arg(QString::fromUtf8(e.what())),
               deadline);
        return std::nullopt;
    }
    const auth::TicketLoginFields fields{request.user,        request.company,   request.serverName,
                                         request.clientNonce, auth::makeNonce(), request.ticket};
    // The challenge carries only the server nonce; salt and iteration count stay empty.
    channel.send(LoginChallenge{fields.serverNonce, {}, 0}, deadline);
    const auto answer = expectMessage<LoginAnswer>(channel.receive(deadline, &m_stop), "a login answer");

    if (mustWait(channel, deadline)) return std::nullopt;
    const QByteArray message = auth::ticketAuthMessage(fields);
    auth::TicketVerdict verdict = checked.verdict;
    // The proof is compared in constant time, and only a matching proof redeems the ticket; a
    // wrong proof turns the verdict into Foreign.
    if (verdict == auth::TicketVerdict::Valid) {
        verdict = auth::constantTimeEquals(answer.proof, auth::ticketClientProof(checked.key, message))
                      ? m_tickets.redeem(request.ticket, holder)
                      : auth::TicketVerdict::Foreign;
    }
    if (verdict != auth::TicketVerdict::Valid) {
        // Expired and NoRoom verdicts are not counted as failures; every other refused verdict is.
        if (verdict != auth::TicketVerdict::Expired && verdict != auth::TicketVerdict::NoRoom)
            m_throttle.failed(m_user, m_address);
        refuse(channel, kTicketRefused, QStringLiteral("login ticket %1").arg(auth::describe(verdict)), deadline);
        return std::nullopt;
    }
    LoginResult accepted{true, QString(), auth::ticketServerSignature(checked.key, message), {}, {}};
    // The ticket key itself wraps the key of the ticket offered next.
    offerTicket(accepted, request.company, checked.key, message, request.ticket);
    return startSession(channel, request, accepted, request.company, deadline);
}

void Session::offerTicket(LoginResult& result, const QString& company, const QByteArray& loginSecret,
                          const QByteArray& message, const QByteArray& redeemed)
{
    // Without a company, or with tickets disabled, the result goes out with no ticket.
    if (company.isEmpty() || !m_tickets.enabled()) return;
    try {
        const auth::TicketHolder holder{m_user, company, m_address};
        // A password login gets a first ticket; a ticket login gets the successor of the ticket it
        // redeemed.
        const auth::IssuedTicket next =
            redeemed.isEmpty() ? m_tickets.issue(holder) : m_tickets.successor(redeemed, holder);
        result.ticket = next.ticket;
        result.wrappedTicketKey = auth::wrapTicketKey(next.key, loginSecret, message);
    } catch (const std::exception& e) {
        // The login stands; the next one proves the password again.
        log(QStringLiteral("no login ticket issued: %1").arg(QString::fromUtf8(e.what())));
    }
}

// The password or ticket is proven: the session takes its place and its server object.
std::optional<Session::Login> Session::startSession(WireChannel& channel, const LoginRequest& request,
                                                    const LoginResult& accepted, const QString& boundCompany,
                                                    const QDeadlineTimer& deadline)
{
    const QString className =
        request.serverName.isEmpty() ? QString::fromLatin1(kApplicationServerClass) : request.serverName;
    // The class name is matched without regard to case; an empty request falls back to the
    // application server class.
    if (!m_settings.servedClasses.contains(className, Qt::CaseInsensitive)) {
        const QString answer = QStringLiteral("Server class '%1' is not served here").arg(className);
        refuse(channel, answer, answer, deadline);
        return std::nullopt;
    }
    // Session places are taken only after the proof, so a client that has not logged in never
    // holds one.
    switch (m_slots.enterSession(m_user)) {
    case SessionSlots::SessionPlace::ServerFull:
        refuse(channel, QStringLiteral("The server has too many sessions; try again later"),
               QStringLiteral("too many sessions"), deadline);
        return std::nullopt;
    case SessionSlots::SessionPlace::UserFull:
        refuse(channel, QStringLiteral("You have too many sessions open; close one and try again"),
               QStringLiteral("too many sessions of this user (%1)").arg(m_settings.maxSessionsPerUser), deadline);
        return std::nullopt;
    case SessionSlots::SessionPlace::Taken: break;
    }
    // Set right after the place is taken, so run() gives it back even if creating the server
    // object fails below.
    m_inSession = true;
    QString error;
    DispatchPtr server = createServer(className, m_user, error);
    if (!server) {
        refuse(channel, error, error, deadline);
        return std::nullopt;
    }
    // The acceptance is sent only once the server object exists; a failed creation gets a refusal
    // instead.
    channel.send(accepted, deadline);
    return Login{m_user, boundCompany, std::move(server)};
}

DispatchPtr Session::createServer(const QString& className, const QString& user, QString& error)
{
    try {
        DispatchPtr server = m_factory(className, user);
        // The change history records where the client is and which session.
        if (auto* applicationServer = dynamic_cast<server::SrvIS01S*>(server.get())) {
            applicationServer->setClient(m_peer, server::newHistorySessionId());
            applicationServer->fileHistoryAfterAnswers();
        }
        if (server) return server;
        error = QStringLiteral("Class %1 could not create an object").arg(className);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return nullptr;
}

void Session::serveCalls(WireChannel& channel, const Login& login)
{
    auto* applicationServer = dynamic_cast<server::SrvIS01S*>(login.server.get());
    for (;;) {
        // The request's memory counts against the daemon's budget until answered.
        DecodeClaim claim;
        const auto request = expectMessage<CallRequest>(
            channel.receive(deadlineAfter(m_settings.idleTimeoutMs), &m_stop, &claim), "a call");
        // So does the answer's, until it is sent.
        const server::AnswerClaimScope answerMemory(claim);
        CallReply reply;
        {
            // The watch exists only while the call runs and ends before the reply is sent.
            const ClientWatch watch(channel.socket().socketDescriptor(), QThread::currentThread());
            reply = dispatchCall(*login.server, request, login.user, login.company);
        }
        // The member name only labels the error sent when the reply cannot be encoded.
        sendReply(channel, std::move(reply), request.member, claim);
        // What the call left for later, the client no longer waiting.
        if (applicationServer) applicationServer->answerSent();
    }
}

void Session::sendReply(WireChannel& channel, CallReply reply, const QString& member, DecodeClaim& claim)
{
    // Each reply gets its own deadline, so a slow reader cannot stall this thread beyond
    // sendTimeoutMs per answer.
    const QDeadlineTimer deadline = deadlineAfter(m_settings.sendTimeoutMs);
    try {
        channel.send(reply, deadline, &claim);  // the frame counts too, until it is sent
    } catch (const VariantError& e) {
        // The result (an automation object, an oversized value) cannot travel:
        // the caller learns why instead.
        CallReply failure;
        failure.callId = reply.callId;
        failure.error = QStringLiteral("The answer of '%1' cannot be sent: %2").arg(member, e.message());
        // The replacement reply is sent without the claim. If it too cannot be encoded, the
        // exception reaches run() and closes the connection.
        channel.send(failure, deadline);
    }
}

}  // namespace qx::daemon

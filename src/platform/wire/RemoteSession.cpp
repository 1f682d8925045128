/*
 * Runs one logged-in connection to an application server, plus the proxy that forwards member
 * access over it. open() connects and logs in: with a held ticket when one matches, otherwise with
 * the password. Both logins go through exchange(), and a successful login holds the next ticket it
 * is given. call() sends one request at a time and checks the reply against it. Every transport or
 * protocol failure goes through failTransport(), which aborts the socket so that isOpen() turns
 * false.
 */
#include "platform/wire/RemoteSession.h"

#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/LoginTicketProof.h"

namespace qx {

using namespace wire;

namespace {
template <typename T>
T expectMessage(Message message, const char* expected)
{
    // The message is taken by value so the matching alternative can be moved out; any other
    // alternative is a protocol error.
    if (auto* typed = std::get_if<T>(&message)) return std::move(*typed);
    throw WireError(QStringLiteral("Protocol error: expected %1").arg(QLatin1String(expected)));
}
}  // namespace

RemoteSession::RemoteSession(const RemoteEndpoint& endpoint) : m_endpoint(endpoint), m_channel(m_socket, kMaxFrameBytes)
{}

RemoteSession::~RemoteSession()
{
    close();
}

std::shared_ptr<RemoteSession> RemoteSession::open(const RemoteEndpoint& endpoint)
{
    // A session leaves open() only once logged in. A failed login throws, and the new object is
    // destroyed, which aborts its socket.
    std::shared_ptr<RemoteSession> session(new RemoteSession(endpoint));
    session->connectAndLogIn();
    return session;
}

QString RemoteSession::where() const
{
    return QStringLiteral("Application server %1:%2").arg(m_endpoint.address).arg(m_endpoint.port);
}

bool RemoteSession::isOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void RemoteSession::close()
{
    m_socket.abort();
}

void RemoteSession::failTransport(const QString& reason)
{
    // After a timeout or a broken answer the state of the stream is unknown:
    // a late answer must never be taken for the next call's.
    close();
    throw DispatchError(QStringLiteral("%1: %2").arg(where(), reason));
}

void RemoteSession::connectAndLogIn()
{
    // One deadline covers the connect, the ticket login and any password login after it, so the
    // fallback gets only the time that is left.
    const QDeadlineTimer deadline(m_endpoint.connectTimeoutMs);
    // Taking the ticket removes it before it is tried. When the endpoint has a password, only a
    // ticket marked with that same password is taken.
    if (const auto held = auth::takeLoginTicket(ticketPlace(), m_endpoint.password)) {
        connectSocket(deadline);
        const LoginResult result = logInWithTicket(*held, deadline);
        if (result.accepted) return;
        // Expired, used or unknown to this daemon: the password still logs in.
        if (m_endpoint.password.isEmpty()) failTransport(QStringLiteral("login refused: %1").arg(result.error));
        m_socket.abort();
    }
    connectSocket(deadline);
    logInWithPassword(deadline);
}

void RemoteSession::connectSocket(const QDeadlineTimer& deadline)
{
    m_socket.connectToHost(m_endpoint.address, m_endpoint.port);
    // Clamping at 0 turns a passed deadline into a zero wait, never the negative value that
    // waitForConnected treats as no limit.
    if (!m_socket.waitForConnected(int(qMax<qint64>(0, deadline.remainingTime()))))
        failTransport(QStringLiteral("cannot connect (%1)").arg(m_socket.errorString()));
    // Low delay sends small frames without waiting to batch them; keep-alive lets a dead peer be
    // noticed on an idle connection.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
}

LoginResult RemoteSession::exchange(const LoginRequest& request,
                                    const std::function<QByteArray(const LoginChallenge&)>& answer,
                                    const QDeadlineTimer& deadline)
{
    try {
        m_channel.send(request, deadline);
        Message first = m_channel.receive(deadline);
        // Refused before any challenge (busy, unknown server class)?
        if (auto* early = std::get_if<LoginResult>(&first)) return *early;
        const auto challenge = expectMessage<LoginChallenge>(std::move(first), "a login challenge");
        m_channel.send(LoginAnswer{answer(challenge)}, deadline);
        return expectMessage<LoginResult>(m_channel.receive(deadline), "a login result");
    } catch (const WireError& e) {
        failTransport(QStringLiteral("login failed (%1)").arg(e.message()));
    } catch (const VariantError& e) {
        failTransport(QStringLiteral("login failed (%1)").arg(e.message()));
    }
}

void RemoteSession::logInWithPassword(const QDeadlineTimer& deadline)
{
    const QByteArray clientNonce = auth::makeNonce();
    std::optional<auth::ClientProof> proof;
    auth::LoginChallenge signedChallenge;
    const LoginResult result = exchange(
        LoginRequest{m_endpoint.user, m_endpoint.serverName, clientNonce, m_endpoint.company, {}},
        [&](const LoginChallenge& challenge) {
            signedChallenge = {challenge.nonce, challenge.salt, challenge.iterations};
            proof = auth::answerChallenge(m_endpoint.password, m_endpoint.user, clientNonce, signedChallenge);
            // answerChallenge returns nothing for a challenge it rejects, and failTransport throws
            // before proof is dereferenced.
            if (!proof) failTransport(QStringLiteral("login refused: the server asked for an unsafe password check"));
            return proof->proof;
        },
        deadline);
    if (!result.accepted) failTransport(QStringLiteral("login refused: %1").arg(result.error));
    // Only a server holding the user's verifier can sign the exchange: any
    // other is an impostor, whatever it answers.
    if (!proof || !auth::constantTimeEquals(result.serverSignature, proof->serverSignature))
        failTransport(QStringLiteral("login refused: the server could not prove that it knows the user"));
    // The stored key is the secret under which the next ticket's key arrives wrapped, bound to
    // this login's message.
    keepTicket(result, proof->storedKey, auth::authMessage(m_endpoint.user, clientNonce, signedChallenge));
}

LoginResult RemoteSession::logInWithTicket(const auth::HeldTicket& held, const QDeadlineTimer& deadline)
{
    auth::TicketLoginFields fields{m_endpoint.user, m_endpoint.company, m_endpoint.serverName, auth::makeNonce(), {},
                                   held.ticket};
    QByteArray message;
    const LoginResult result = exchange(
        LoginRequest{m_endpoint.user, m_endpoint.serverName, fields.clientNonce, m_endpoint.company, held.ticket},
        [&](const LoginChallenge& challenge) {
            if (!auth::isAcceptableNonce(challenge.nonce))
                failTransport(QStringLiteral("login refused: the server's challenge carries no usable nonce"));
            fields.serverNonce = challenge.nonce;
            message = auth::ticketAuthMessage(fields);
            return auth::ticketClientProof(held.key, message);
        },
        deadline);
    // A refused ticket login returns to connectAndLogIn, which falls back to the password if the
    // endpoint has one.
    if (!result.accepted) return result;
    // Only the daemon that issued the ticket (or one sharing its secret) knows its key.
    if (message.isEmpty() ||
        !auth::constantTimeEquals(result.serverSignature, auth::ticketServerSignature(held.key, message)))
        failTransport(QStringLiteral("login refused: the server could not prove that it issued the login ticket"));
    // The mark of the ticket just used is passed on, and holdLoginTicket replaces it only when the
    // endpoint has a password.
    keepTicket(result, held.key, message, held.passwordMark);
    return result;
}

void RemoteSession::keepTicket(const LoginResult& result, const QByteArray& loginSecret, const QByteArray& message,
                               const QByteArray& passwordMark)
{
    // Without a ticket, or with a key not exactly kKeyBytes long, no new ticket is held.
    if (result.ticket.isEmpty() || result.wrappedTicketKey.size() != auth::kKeyBytes) return;
    auth::holdLoginTicket(
        ticketPlace(),
        {result.ticket, auth::wrapTicketKey(result.wrappedTicketKey, loginSecret, message), passwordMark},
        m_endpoint.password);
}

auth::TicketPlace RemoteSession::ticketPlace() const
{
    return {m_endpoint.address, m_endpoint.port, m_endpoint.user, m_endpoint.company};
}

Variant RemoteSession::call(CallKind kind, const QString& member, VariantList& args)
{
    // m_inCall refuses a second call while one is waiting, so frames of two calls never interleave
    // on the one stream.
    if (m_inCall)
        throw DispatchError(QStringLiteral("%1: '%2' called while another call is in progress").arg(where(), member));
    if (!isOpen()) throw DispatchError(QStringLiteral("%1: not connected").arg(where()));
    // The guard clears m_inCall on every exit, including each throw below.
    struct InCall {
        bool& flag;
        InCall(bool& f) : flag(f) { flag = true; }
        ~InCall() { flag = false; }
    } inCall(m_inCall);

    const QDeadlineTimer deadline(m_endpoint.callTimeoutMs);
    // Each request gets a fresh id, and a reply carrying another id closes the connection.
    const CallRequest request{++m_lastCallId, kind, member, args};
    try {
        m_channel.send(request, deadline);
    } catch (const VariantError& e) {
        // Nothing was sent: the connection stays usable.
        throw DispatchError(
            QStringLiteral("%1: cannot send the arguments of '%2': %3").arg(where(), member, e.message()));
    } catch (const WireError& e) {
        failTransport(QStringLiteral("'%1' not sent (%2)").arg(member, e.message()));
    }

    CallReply reply;
    try {
        reply = expectMessage<CallReply>(m_channel.receive(deadline), "a call reply");
    } catch (const WireError& e) {
        // An expired deadline is reported as a timeout, naming the configured limit.
        if (deadline.hasExpired())
            failTransport(QStringLiteral("no answer to '%1' within %2 ms; connection closed")
                              .arg(member)
                              .arg(m_endpoint.callTimeoutMs));
        failTransport(QStringLiteral("'%1' failed: %2").arg(member, e.message()));
    } catch (const VariantError& e) {
        failTransport(QStringLiteral("unreadable answer to '%1' (%2)").arg(member, e.message()));
    }
    if (reply.callId != request.callId)
        failTransport(QStringLiteral("answer to call %1 received for call %2").arg(reply.callId).arg(request.callId));
    // Every changed index is checked before any is written back, so a bad reply leaves args
    // untouched. With 2 arguments, an index of 2 closes the connection.
    for (const auto& [index, value] : reply.changedArgs) {
        if (index < 0 || index >= args.size())
            failTransport(
                QStringLiteral("answer to '%1' changes argument %2 of %3").arg(member).arg(index).arg(args.size()));
    }
    // A refusal by the server keeps the connection open and args unchanged.
    if (!reply.ok) throw DispatchError(reply.error);
    for (const auto& [index, value] : reply.changedArgs) args[index] = value;
    return reply.result;
}

// ---------------------------------------------------------------- proxy

RemoteDispatch::RemoteDispatch(std::weak_ptr<RemoteCaller> session, QString className)
    : m_session(std::move(session)), m_className(std::move(className))
{}

std::shared_ptr<RemoteCaller> RemoteDispatch::session(const QString& member) const
{
    // Proxies hold only a weak pointer. Once the session is gone or closed, each access fails with
    // a message naming the class and the member.
    auto session = m_session.lock();
    if (!session || !session->isOpen())
        throw DispatchError(
            QStringLiteral("%1.%2: the connection to the application server is closed").arg(m_className, member));
    return session;
}

bool RemoteDispatch::hasMember(const QString& name) const
{
    VariantList none;
    return session(name)->call(CallKind::HasMember, name, none).toBool();
}

Variant RemoteDispatch::invoke(const QString& name, VariantList& args)
{
    return session(name)->call(CallKind::Invoke, name, args);
}

Variant RemoteDispatch::getProperty(const QString& name, const VariantList& index)
{
    VariantList args = index;
    return session(name)->call(CallKind::Get, name, args);
}

void RemoteDispatch::setProperty(const QString& name, const Variant& value)
{
    VariantList args{value};
    session(name)->call(CallKind::Put, name, args);
}

}  // namespace qx

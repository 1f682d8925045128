#pragma once
// One client connection, served on its own thread from login to close:
//   1. login by challenge and response over the password or a login ticket
//      (small frames only, bounded time);
//   2. creation of the server object the client asked for;
//   3. calls forwarded to that object one at a time until the client leaves,
//      the connection breaks, stays idle too long or the daemon stops.
// Any malformed or oversized frame ends this connection and no other. The
// server object dies with the session, so a client that vanishes mid-call
// leaves nothing behind but the finished call.

#include "auth/CredentialStore.h"
#include "auth/LoginTickets.h"
#include "daemon/LoginThrottle.h"
#include "daemon/SessionSettings.h"
#include "daemon/SessionSlots.h"
#include "platform/wire/WireChannel.h"

#include <atomic>
#include <optional>

namespace qx::daemon {

class Session {
public:
    // The connection from `address` holds the login place `ticket` in
    // `places`; the session gives it back and takes a session place once
    // logged in. `throttle` and `tickets` are shared by every session of the daemon.
    Session(qintptr socketDescriptor, const SessionSettings& settings, auth::CredentialStore& credentials,
            ServerObjectFactory factory, const std::atomic_bool& stop, SessionSlots& places,
            SessionSlots::Ticket ticket, LoginThrottle& throttle, auth::LoginTickets& tickets, QString address);

    // Blocks until the connection ends.
    void run();

private:
    struct Login {
        QString user;
        QString company;  // a session opened by ticket serves this company only
        DispatchPtr server;
    };

    std::optional<Login> logIn(wire::WireChannel& channel);
    std::optional<Login> logInWithTicket(wire::WireChannel& channel, const wire::LoginRequest& request,
                                         const QDeadlineTimer& deadline);
    // True (and the client told) while this ID or address must wait after failed logins.
    bool mustWait(wire::WireChannel& channel, const QDeadlineTimer& deadline);
    // Adds a ticket for the next login when the client asked for one; its key
    // wrapped under the secret of this login. `redeemed`: the ticket this
    // login used, whose expiry the next one keeps.
    void offerTicket(wire::LoginResult& result, const QString& company, const QByteArray& loginSecret,
                     const QByteArray& message, const QByteArray& redeemed = {});
    std::optional<Login> startSession(wire::WireChannel& channel, const wire::LoginRequest& request,
                                      const wire::LoginResult& accepted, const QString& boundCompany,
                                      const QDeadlineTimer& deadline);
    // Answers `answer`; the log says why (the client never learns more).
    void refuse(wire::WireChannel& channel, const QString& answer, const QString& why, const QDeadlineTimer& deadline);
    QString whyNoVerifier(const QString& user);
    DispatchPtr createServer(const QString& className, const QString& user, QString& error);
    void serveCalls(wire::WireChannel& channel, const Login& login);
    void sendReply(wire::WireChannel& channel, wire::CallReply reply, const QString& member, wire::DecodeClaim& claim);
    void log(const QString& text) const;

    qintptr m_descriptor;
    const SessionSettings& m_settings;
    auth::CredentialStore& m_credentials;
    ServerObjectFactory m_factory;
    const std::atomic_bool& m_stop;
    QString m_peer;
    SessionSlots& m_slots;
    SessionSlots::Ticket m_ticket;
    LoginThrottle& m_throttle;
    auth::LoginTickets& m_tickets;
    QString m_address;
    QString m_user;        // the ID the client offered, normalised
    bool m_spoke = false;  // the client sent a frame
    bool m_inSession = false;
};

}  // namespace qx::daemon

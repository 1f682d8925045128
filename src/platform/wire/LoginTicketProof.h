#pragma once
// The login by ticket, the cheap second login of one client. After a login
// that asked for one, the daemon hands the client a ticket and the ticket's
// key; the key travels wrapped under a secret of the login that issued it (the
// password's stored key, or the previous ticket's key), so that a listener on
// the wire cannot read it. A later login presents the ticket and proves the key
// over both nonces, as the password login does, without its key derivation:
//   client -> server  user ID, company, client nonce, ticket
//   server -> client  server nonce (no salt, no iterations)
//   client -> server  HMAC(key, "client" | message)
//   server -> client  HMAC(key, "server" | message), the next ticket and key
// The ticket itself is opaque to the client; the daemon checks that it issued
// it for this user, company and client address, that it has not expired and
// that it has not been used before (see server/auth/LoginTickets).

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace qx::auth {

struct TicketLoginFields {
    QString user;
    QString company;
    QString serverName;
    QByteArray clientNonce;
    QByteArray serverNonce;
    QByteArray ticket;
};

// The fields one after another, each preceded by its length, so that no two
// lists of fields give the same bytes (a null and an empty field are alike).
QByteArray joinedFields(std::initializer_list<QByteArray> fields);

// The text both sides sign in a login by ticket.
QByteArray ticketAuthMessage(const TicketLoginFields& fields);
QByteArray ticketClientProof(const QByteArray& ticketKey, const QByteArray& message);
QByteArray ticketServerSignature(const QByteArray& ticketKey, const QByteArray& message);

// Wraps (and, applied again, unwraps) a ticket key under the secret of the
// login that issues it and that login's signed message.
QByteArray wrapTicketKey(const QByteArray& ticketKey, const QByteArray& loginSecret, const QByteArray& message);

}  // namespace qx::auth

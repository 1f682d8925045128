#pragma once
// The login tickets a daemon issues and redeems. A ticket lets the client that
// logged in open further sessions for the same user and company, from the same
// address, until it expires, each ticket once: it is no password equivalent.
//
// A ticket is self-contained and signed with a key derived from the daemon's
// secret (every daemon sharing the secret accepts it, no other does):
//   version (1) | random id (16) | expiry, ms since the epoch (8) | MAC (32)
// with MAC = HMAC(secret, id, expiry, user, company, address). Its key, which
// the client proves instead of the password, is HMAC(secret, ticket). Only
// used tickets are remembered, in memory and until they expire; when that
// memory is full no ticket is redeemed (the client falls back to its password).
// Thread-safe.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace qx::auth {

struct TicketHolder {
    QString user;  // normalised
    QString company;
    QString address;
};

struct IssuedTicket {
    QByteArray ticket;
    QByteArray key;
};

enum class TicketVerdict {
    Valid,
    Malformed,
    Foreign,  // not issued for this user, company and address, or under another secret
    Expired,
    Used,
    NoRoom,  // too many used tickets still unexpired to remember one more
};

QString describe(TicketVerdict verdict);

struct TicketCheck {
    TicketVerdict verdict = TicketVerdict::Malformed;
    QByteArray key;  // when valid
};

struct TicketLimits {
    int lifetimeSeconds = 120;
    int maxRemembered = 65536;  // used tickets remembered until they expire
};

class LoginTickets {
public:
    using Secret = std::function<QByteArray()>;
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    // `secret` is asked each time (the credential store keeps it); it may
    // raise when it cannot be had now.
    LoginTickets(Secret secret, TicketLimits limits, Clock clock = {});

    bool enabled() const { return m_limits.lifetimeSeconds > 0; }
    IssuedTicket issue(const TicketHolder& holder) const;
    // Checks without using the ticket up.
    TicketCheck check(const QByteArray& ticket, const TicketHolder& holder) const;
    // Uses the ticket up: Valid once, Used after that.
    TicketVerdict redeem(const QByteArray& ticket, const TicketHolder& holder);
    // The ticket that follows a redeemed one: a new one with the same expiry.
    IssuedTicket successor(const QByteArray& ticket, const TicketHolder& holder) const;

private:
    IssuedTicket make(const TicketHolder& holder, qint64 expiresMs) const;
    QByteArray signingKey() const;
    void forgetExpired(qint64 now);

    Secret m_secret;
    const TicketLimits m_limits;
    Clock m_clock;
    QMutex m_lock;
    QHash<QByteArray, qint64> m_used;  // id -> expiry
};

}  // namespace qx::auth

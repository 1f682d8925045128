/*
 * Issues, checks and redeems signed login tickets. make writes the version, a random id and the
 * big-endian expiry, appends an HMAC over them bound to the holder, and derives the ticket's key;
 * check verifies the layout, MAC and expiry and keeps no state; redeem adds the once-only rule by
 * remembering used ids under the lock until they expire. The signing key is derived from the
 * secret on each call, so after the secret changes, earlier tickets check as Foreign.
 */
#include "auth/LoginTickets.h"

#include "platform/wire/LoginTicketProof.h"
#include "platform/wire/PasswordHash.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QtEndian>

namespace qx::auth {

namespace {
constexpr char kVersion = 1;
constexpr int kIdBytes = 16;
constexpr int kExpiryBytes = 8;
constexpr int kSignedBytes = 1 + kIdBytes + kExpiryBytes;
constexpr int kTicketBytes = kSignedBytes + kKeyBytes;

QByteArray randomId()
{
    QByteArray id(kIdBytes, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes of the id.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(id.data()), kIdBytes / 4);
    return id;
}

QByteArray idOf(const QByteArray& ticket)
{
    return ticket.mid(1, kIdBytes);
}

qint64 expiryOf(const QByteArray& ticket)
{
    return qFromBigEndian<qint64>(ticket.constData() + 1 + kIdBytes);
}

// The signed part and who it is for.
QByteArray macInput(const QByteArray& signedPart, const TicketHolder& holder)
{
    // The holder's user, company and address are signed with the ticket, so presenting it for any
    // other holder fails the MAC.
    return joinedFields({signedPart, holder.user.toUtf8(), holder.company.toUtf8(), holder.address.toUtf8()});
}
}  // namespace

QString describe(TicketVerdict verdict)
{
    switch (verdict) {
    case TicketVerdict::Valid: return QStringLiteral("valid");
    case TicketVerdict::Malformed: return QStringLiteral("not a login ticket");
    case TicketVerdict::Foreign:
        return QStringLiteral("not issued for this user, company and address, or not by a daemon with this secret");
    case TicketVerdict::Expired: return QStringLiteral("expired");
    case TicketVerdict::Used: return QStringLiteral("used before");
    case TicketVerdict::NoRoom: return QStringLiteral("too many tickets in use to remember another");
    }
    return {};
}

LoginTickets::LoginTickets(Secret secret, TicketLimits limits, Clock clock)
    : m_secret(std::move(secret)),
      m_limits(limits),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{}

QByteArray LoginTickets::signingKey() const
{
    // Kept apart from every other use of the same secret.
    return hmacSha256(m_secret(), QByteArrayLiteral("login tickets"));
}

IssuedTicket LoginTickets::make(const TicketHolder& holder, qint64 expiresMs) const
{
    QByteArray ticket;
    ticket.reserve(kTicketBytes);
    ticket.append(kVersion);
    ticket.append(randomId());
    char expiry[kExpiryBytes];
    qToBigEndian<qint64>(expiresMs, expiry);
    ticket.append(expiry, kExpiryBytes);
    const QByteArray key = signingKey();
    ticket.append(hmacSha256(key, macInput(ticket, holder)));
    // The key is an HMAC over the whole ticket, MAC included, under its own "key|" label, so it
    // never equals the ticket's MAC.
    return {ticket, hmacSha256(key, "key|" + ticket)};
}

IssuedTicket LoginTickets::issue(const TicketHolder& holder) const
{
    // A lifetime of 120 seconds puts the expiry at now + 120000 ms.
    return make(holder, m_clock() + qint64(m_limits.lifetimeSeconds) * 1000);
}

IssuedTicket LoginTickets::successor(const QByteArray& ticket, const TicketHolder& holder) const
{
    // The expiry is carried over, so a chain of successors never outlives the first ticket issued.
    return make(holder, expiryOf(ticket));
}

TicketCheck LoginTickets::check(const QByteArray& ticket, const TicketHolder& holder) const
{
    // When tickets are disabled every ticket is Malformed. Size and version are checked first so
    // that the slices and expiryOf below read inside the ticket.
    if (!enabled() || ticket.size() != kTicketBytes || ticket[0] != kVersion) return {TicketVerdict::Malformed, {}};
    const QByteArray key = signingKey();
    const QByteArray signedPart = ticket.left(kSignedBytes);
    if (!constantTimeEquals(ticket.mid(kSignedBytes), hmacSha256(key, macInput(signedPart, holder))))
        return {TicketVerdict::Foreign, {}};
    // The expiry is trusted only after the MAC has proven it; a ticket expiring at exactly now
    // already counts as expired.
    if (expiryOf(ticket) <= m_clock()) return {TicketVerdict::Expired, {}};
    return {TicketVerdict::Valid, hmacSha256(key, "key|" + ticket)};
}

TicketVerdict LoginTickets::redeem(const QByteArray& ticket, const TicketHolder& holder)
{
    // The MAC and expiry are checked outside the lock; only the used-id set is guarded.
    const TicketCheck checked = check(ticket, holder);
    if (checked.verdict != TicketVerdict::Valid) return checked.verdict;
    QMutexLocker lock(&m_lock);
    const QByteArray id = idOf(ticket);
    if (m_used.contains(id)) return TicketVerdict::Used;
    // Expired ids are dropped only when the set is full; check already refuses their tickets, so
    // forgetting them reopens nothing. If the set is still full, the ticket is not marked used and
    // NoRoom is returned.
    if (m_used.size() >= m_limits.maxRemembered) forgetExpired(m_clock());
    if (m_used.size() >= m_limits.maxRemembered) return TicketVerdict::NoRoom;
    m_used.insert(id, expiryOf(ticket));
    return TicketVerdict::Valid;
}

void LoginTickets::forgetExpired(qint64 now)
{
    for (auto it = m_used.begin(); it != m_used.end();) {
        if (it.value() <= now)
            it = m_used.erase(it);
        else
            ++it;
    }
}

}  // namespace qx::auth

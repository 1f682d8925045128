/*
 * Keeps this process's login tickets in one hash, guarded by a mutex and keyed by server, user and
 * company. Taking a ticket removes it. A password given when holding a ticket is kept only as a
 * keyed mark, and later takes that pass a password must match that mark.
 */
#include "platform/wire/HeldLoginTickets.h"

#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/PasswordHash.h"

#include <QHash>
#include <QMutex>

namespace qx::auth {

namespace {
struct Held {
    QMutex lock;
    QHash<QString, HeldTicket> tickets;
    // The key is random and made once per process, so a mark cannot be checked outside this
    // process.
    const QByteArray markKey = makeNonce();  // of this process only
};

Held& held()
{
    static Held instance;
    return instance;
}

QString keyOf(const TicketPlace& place)
{
    // The user as the daemon knows it; the company as given (the ticket is
    // bound to it exactly).
    return QStringLiteral("%1:%2\n%3\n%4")
        .arg(place.address.trimmed().toLower())
        .arg(place.port)
        .arg(normalisedUserId(place.user), place.company);
}
QByteArray markOf(const Held& h, const QString& password)
{
    return hmacSha256(h.markKey, password.toUtf8());
}
}  // namespace

std::optional<HeldTicket> takeLoginTicket(const TicketPlace& place, const QString& password)
{
    Held& h = held();
    QMutexLocker lock(&h.lock);
    const auto it = h.tickets.find(keyOf(place));
    if (it == h.tickets.end()) return std::nullopt;
    // An empty password skips the check. A password that does not match leaves the ticket held.
    if (!password.isEmpty() && !constantTimeEquals(it->passwordMark, markOf(h, password))) return std::nullopt;
    HeldTicket ticket = *it;
    h.tickets.erase(it);
    return ticket;
}

void holdLoginTicket(const TicketPlace& place, HeldTicket ticket, const QString& password)
{
    Held& h = held();
    QMutexLocker lock(&h.lock);
    if (!password.isEmpty()) ticket.passwordMark = markOf(h, password);
    h.tickets.insert(keyOf(place), ticket);
}

void forgetLoginTickets()
{
    Held& h = held();
    QMutexLocker lock(&h.lock);
    h.tickets.clear();
}

}  // namespace qx::auth

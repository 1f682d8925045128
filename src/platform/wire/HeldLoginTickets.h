#pragma once
// The login tickets this process holds, one per server, user and company:
// the ticket of the last login there, taken (and so used once) by the next
// login of the same kind. Kept in memory only, never written or logged; a
// ticket the daemon refuses costs nothing but a password login. A ticket
// stands in for the password it was obtained with, never for another: a
// login given a different password proves that one instead.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qx::auth {

struct HeldTicket {
    QByteArray ticket;
    QByteArray key;
    QByteArray passwordMark;  // a keyed hash of the password the chain began with
};

struct TicketPlace {
    QString address;
    quint16 port = 0;
    QString user;
    QString company;
};

// Removes and returns the ticket held for the place, if any, unless
// `password` is given and is not the one the ticket was obtained with.
std::optional<HeldTicket> takeLoginTicket(const TicketPlace& place, const QString& password = {});
// Holds the ticket for the place instead of any held before; a `password`
// given marks it as obtained with that password.
void holdLoginTicket(const TicketPlace& place, HeldTicket ticket, const QString& password = {});
void forgetLoginTickets();

}  // namespace qx::auth

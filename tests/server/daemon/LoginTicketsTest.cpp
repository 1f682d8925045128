// The daemon's login tickets on their own: bound to user, company, address
// and secret, valid until their expiry, each used once.

#include "auth/LoginTickets.h"

#include <gtest/gtest.h>

using namespace qx::auth;

namespace {

// A fixed start in milliseconds. Tests move TicketDesk::now relative to it, so expiry is checked
// to the exact millisecond without using the wall clock.
constexpr qint64 kStart = 1'700'000'000'000;
constexpr int kLifetimeSeconds = 120;

// Builds LoginTickets with a secret callback returning the captured bytes and a clock lambda
// reading now through this. Assigning desk.now therefore changes the time seen by every later
// issue, check, redeem and successor. The now member is declared before tickets, so it is set
// before the clock can be read.
struct TicketDesk {
    qint64 now = kStart;
    LoginTickets tickets;
    explicit TicketDesk(QByteArray secret = "the shared secret", TicketLimits limits = {kLifetimeSeconds})
        : tickets([secret] { return secret; }, limits, [this] { return now; })
    {}
};

const TicketHolder kHolder{QStringLiteral("DS"), QStringLiteral("01"), QStringLiteral("127.0.0.1")};

}  // namespace

TEST(LoginTickets, AcceptedOnceWithinItsTime)
{
    TicketDesk desk;
    const IssuedTicket issued = desk.tickets.issue(kHolder);
    // The ticket is 57 bytes and its key 32. AlteredOrMalformedTicketsAreRefused relies on the 57
    // when it drops or appends a byte.
    EXPECT_EQ(issued.ticket.size(), 57);
    EXPECT_EQ(issued.key.size(), 32);
    // One millisecond before the 120000 ms lifetime ends, the ticket is still valid;
    // RefusedFromTheMomentItExpires shows that exactly 120000 ms is already Expired.
    desk.now += kLifetimeSeconds * 1000 - 1;
    const TicketCheck checked = desk.tickets.check(issued.ticket, kHolder);
    EXPECT_EQ(checked.verdict, TicketVerdict::Valid);
    // check returns the issued key and does not consume the ticket: the first redeem after it is
    // Valid and only the second is Used.
    EXPECT_EQ(checked.key, issued.key);
    EXPECT_EQ(desk.tickets.redeem(issued.ticket, kHolder), TicketVerdict::Valid);
    EXPECT_EQ(desk.tickets.redeem(issued.ticket, kHolder), TicketVerdict::Used);
}

TEST(LoginTickets, RefusedFromTheMomentItExpires)
{
    TicketDesk desk;
    const IssuedTicket issued = desk.tickets.issue(kHolder);
    desk.now += kLifetimeSeconds * 1000;
    EXPECT_EQ(desk.tickets.check(issued.ticket, kHolder).verdict, TicketVerdict::Expired);
    EXPECT_EQ(desk.tickets.redeem(issued.ticket, kHolder), TicketVerdict::Expired);
}

TEST(LoginTickets, RefusedForAnyoneElse)
{
    TicketDesk desk;
    const IssuedTicket issued = desk.tickets.issue(kHolder);
    // Each entry differs from kHolder in one respect. The lowercase "ds" shows the user match is
    // case-sensitive, and an empty company counts as a different company.
    const TicketHolder others[] = {
        {QStringLiteral("ADMIN"), kHolder.company, kHolder.address},
        {QStringLiteral("ds"), kHolder.company, kHolder.address},
        {kHolder.user, QStringLiteral("02"), kHolder.address},
        {kHolder.user, QString(), kHolder.address},
        {kHolder.user, kHolder.company, QStringLiteral("127.0.0.2")},
        // The fields are kept apart: moving a character across them is another holder.
        {QStringLiteral("DS0"), QStringLiteral("1"), kHolder.address},
    };
    for (const TicketHolder& other : others) {
        // A holder mismatch is reported as Foreign, the same verdict a ticket from another secret
        // gets.
        EXPECT_EQ(desk.tickets.check(issued.ticket, other).verdict, TicketVerdict::Foreign)
            << other.user.toStdString() << " " << other.company.toStdString() << " " << other.address.toStdString();
        EXPECT_EQ(desk.tickets.redeem(issued.ticket, other), TicketVerdict::Foreign);
    }
    // The refused attempts did not use the ticket up; the real holder can still redeem it.
    EXPECT_EQ(desk.tickets.redeem(issued.ticket, kHolder), TicketVerdict::Valid);
}

TEST(LoginTickets, OnlyDaemonsWithTheSameSecretAcceptIt)
{
    TicketDesk issuer;
    TicketDesk sameSecret;
    TicketDesk otherSecret("another secret");
    const IssuedTicket issued = issuer.tickets.issue(kHolder);
    // The same clock and holder but a different secret: the ticket is Foreign there. A desk with
    // an equal secret accepts it and derives the same key.
    EXPECT_EQ(otherSecret.tickets.check(issued.ticket, kHolder).verdict, TicketVerdict::Foreign);
    const TicketCheck shared = sameSecret.tickets.check(issued.ticket, kHolder);
    EXPECT_EQ(shared.verdict, TicketVerdict::Valid);
    EXPECT_EQ(shared.key, issued.key);
}

TEST(LoginTickets, AlteredOrMalformedTicketsAreRefused)
{
    TicketDesk desk;
    const QByteArray ticket = desk.tickets.issue(kHolder).ticket;
    QByteArray laterExpiry = ticket;
    laterExpiry[1 + 16] = char(laterExpiry[1 + 16] + 1);  // the expiry's highest byte
    QByteArray otherId = ticket;
    otherId[5] = char(otherId[5] ^ 0x01);
    QByteArray otherVersion = ticket;
    otherVersion[0] = char(2);
    // Tickets of the right length and version but with changed bytes are Foreign. A wrong version,
    // 56 bytes, 58 bytes and an empty ticket are Malformed.
    const struct {
        QByteArray ticket;
        TicketVerdict verdict;
    } cases[] = {
        {laterExpiry, TicketVerdict::Foreign},    {otherId, TicketVerdict::Foreign},
        {otherVersion, TicketVerdict::Malformed}, {ticket.left(56), TicketVerdict::Malformed},
        {ticket + 'x', TicketVerdict::Malformed}, {QByteArray(), TicketVerdict::Malformed},
    };
    for (const auto& c : cases) EXPECT_EQ(desk.tickets.redeem(c.ticket, kHolder), c.verdict) << c.ticket.toHex().data();
    // None of the altered copies used up the original, which still redeems.
    EXPECT_EQ(desk.tickets.redeem(ticket, kHolder), TicketVerdict::Valid);
}

TEST(LoginTickets, TheSuccessorIsNewButKeepsTheExpiry)
{
    TicketDesk desk;
    const IssuedTicket first = desk.tickets.issue(kHolder);
    desk.now += 60'000;
    ASSERT_EQ(desk.tickets.redeem(first.ticket, kHolder), TicketVerdict::Valid);
    // The successor is taken after the first ticket was redeemed, 60000 ms into its life.
    const IssuedTicket next = desk.tickets.successor(first.ticket, kHolder);
    EXPECT_NE(next.ticket, first.ticket);
    EXPECT_NE(next.key, first.key);
    // The successor expires at kStart + 120000 ms like the first ticket, not 60000 ms later as a
    // freshly issued one would.
    desk.now = kStart + kLifetimeSeconds * 1000 - 1;
    EXPECT_EQ(desk.tickets.check(next.ticket, kHolder).verdict, TicketVerdict::Valid);
    desk.now = kStart + kLifetimeSeconds * 1000;
    EXPECT_EQ(desk.tickets.check(next.ticket, kHolder).verdict, TicketVerdict::Expired);
}

TEST(LoginTickets, NoLifetimeMeansNoTickets)
{
    TicketDesk issuer;
    TicketDesk disabled("the shared secret", TicketLimits{0});
    EXPECT_FALSE(disabled.tickets.enabled());
    // With a lifetime of 0, a ticket issued under the same secret elsewhere is Malformed here, not
    // Valid.
    EXPECT_EQ(disabled.tickets.redeem(issuer.tickets.issue(kHolder).ticket, kHolder), TicketVerdict::Malformed);
}

TEST(LoginTickets, UsedTicketsAreRememberedWithinABound)
{
    // The second TicketLimits value bounds how many used tickets are remembered, here to 2. The
    // first two redemptions, at kStart and kStart + 1000, fill both places, so the third gets
    // NoRoom. The third is not marked used by that refusal.
    TicketDesk desk("the shared secret", TicketLimits{kLifetimeSeconds, 2});
    EXPECT_EQ(desk.tickets.redeem(desk.tickets.issue(kHolder).ticket, kHolder), TicketVerdict::Valid);
    desk.now += 1000;
    EXPECT_EQ(desk.tickets.redeem(desk.tickets.issue(kHolder).ticket, kHolder), TicketVerdict::Valid);
    const IssuedTicket third = desk.tickets.issue(kHolder);
    EXPECT_EQ(desk.tickets.redeem(third.ticket, kHolder), TicketVerdict::NoRoom);
    // Once the first has expired its place is free again.
    desk.now = kStart + kLifetimeSeconds * 1000;
    EXPECT_EQ(desk.tickets.redeem(third.ticket, kHolder), TicketVerdict::Valid);
    EXPECT_EQ(desk.tickets.redeem(third.ticket, kHolder), TicketVerdict::Used);
}

TEST(LoginTickets, ASecretThatCannotBeHadRaises)
{
    // The secret callback throws. issue lets the exception out and does not issue a ticket without
    // a secret.
    LoginTickets tickets([]() -> QByteArray { throw std::runtime_error("database unreachable"); },
                         TicketLimits{kLifetimeSeconds});
    EXPECT_THROW(tickets.issue(kHolder), std::runtime_error);
}

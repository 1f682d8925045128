// Sockets that connect and never log in, over TCP: they have a small limit of
// their own per address and a short time, never take a logged-in user's
// place, and give theirs to a newcomer when all are taken, so they cannot
// lock users out, from one address or from many.

#include "CapturedLog.h"
#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;
using namespace qx::wire;

namespace {

class ConnectionLimits : public ServedOverTcp {
protected:
    void startLimitedDaemon(int loginTimeoutMs, int handshakeTimeoutMs = 60000)
    {
        daemon::SessionSettings sessions = RealServerDaemon::quickSettings();
        sessions.maxSessions = 2;
        sessions.maxLoginsPerAddress = 2;
        sessions.maxLogins = 6;
        sessions.loginTimeoutMs = loginTimeoutMs;
        sessions.handshakeTimeoutMs = handshakeTimeoutMs;
        startDaemon(sessions);
    }

    // Room for eight neighbours, 127.0.0.2 to 127.0.0.9, one login place
    // each and all the daemon has.
    void startCrowdedDaemon(int handshakeTimeoutMs = 60000)
    {
        daemon::SessionSettings sessions = RealServerDaemon::quickSettings();
        sessions.maxLoginsPerAddress = 1;
        sessions.maxLogins = 8;
        sessions.loginTimeoutMs = 60000;
        sessions.handshakeTimeoutMs = handshakeTimeoutMs;
        startDaemon(sessions);
    }

    // A socket that connects and says nothing.
    std::unique_ptr<RawSession> silent(int host)
    {
        return std::make_unique<RawSession>(m_daemon->port(), loopback(host));
    }
};

TEST_P(ConnectionLimits, SilentSocketsNeverTakeALoggedInUsersPlace)
{
    startLimitedDaemon(60000);
    // As many silent sockets as sessions, from one address, and more from others.
    std::vector<std::unique_ptr<RawSession>> waiting;
    for (int host : {1, 1, 3, 3}) waiting.push_back(silent(host));
    ASSERT_TRUE(eventually([this] { return m_daemon->sessionCount() == 4; }));

    // A third silent socket from an address that has two is turned away at once.
    auto extra = silent(1);
    EXPECT_TRUE(extra->turnedAwayReason().contains("Too many connections are logging in"));

    // Users still log in, up to the session limit, which silent sockets do not fill.
    RawSession first(m_daemon->port(), loopback(5));
    RawSession second(m_daemon->port(), loopback(6));
    EXPECT_EQ(first.logIn("ADMIN", "admin"), QString());
    EXPECT_EQ(second.logIn("CLERK", "clerk"), QString());
    RawSession third(m_daemon->port(), loopback(7));
    EXPECT_TRUE(third.logIn("ADMIN", "admin").contains("too many sessions"));
}

TEST_P(ConnectionLimits, ASilentSocketIsClosedAfterTheLoginTime)
{
    startLimitedDaemon(300);
    auto waiting = silent(1);
    EXPECT_TRUE(waiting->closedWithin(10000));
    EXPECT_TRUE(eventually([this] { return m_daemon->sessionCount() == 0; }));
    // Its place is free again.
    RawSession user(m_daemon->port(), loopback(1));
    EXPECT_EQ(user.logIn("ADMIN", "admin"), QString());
}

TEST_P(ConnectionLimits, ASilentSocketIsClosedAfterTheHandshakeTime)
{
    // A minute to log in, but the first frame must come within 300 ms.
    startLimitedDaemon(60000, 300);
    auto waiting = silent(1);
    EXPECT_TRUE(waiting->closedWithin(10000));
    // A client that speaks at once has the whole login time.
    RawSession user(m_daemon->port(), loopback(1));
    EXPECT_EQ(user.logIn("ADMIN", "admin"), QString());
}

TEST_P(ConnectionLimits, SilentSocketsFromManyAddressesGiveWayToLogins)
{
    startCrowdedDaemon();
    const CapturedLog log;
    std::map<int, std::unique_ptr<RawSession>> neighbours;
    for (int host = 2; host <= 9; ++host) {
        neighbours[host] = silent(host);
        // In this order, so that the oldest is known.
        ASSERT_TRUE(eventually([this, host] { return m_daemon->sessionCount() == host - 1; }));
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A login from elsewhere takes the oldest silent socket's place.
        RawSession admin(m_daemon->port(), loopback(1));
        ASSERT_EQ(admin.logIn("ADMIN", "admin"), QString());
        const CallReply reply =
            admin.call(CallRequest{2, CallKind::Invoke, "LoadTable", {Variant::array({"ADMIN", "KPVI42"})}});
        EXPECT_TRUE(reply.ok) << reply.error.toStdString();
        const int oldest = 2 + round;
        EXPECT_TRUE(neighbours[oldest]->closedWithin(10000));
        // The others stay, and their addresses hold all they may.
        auto another = silent(oldest + 1);
        EXPECT_TRUE(another->turnedAwayReason().contains("Too many connections are logging in"));
        // The neighbour comes back and is the newest now.
        neighbours[oldest] = silent(oldest);
        ASSERT_TRUE(eventually([this] { return m_daemon->sessionCount() == 9; }));
    }
    m_daemon.reset();
    // Nothing of this was logged connection by connection: one summary.
    for (int host = 2; host <= 9; ++host)
        EXPECT_TRUE(log.linesWith(QStringLiteral("127.0.0.%1:").arg(host)).isEmpty()) << host;
    EXPECT_EQ(log.linesWith("turned away").size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.linesWith("3 connection(s) turned away").size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.linesWith("3 silent or stalled one(s) gave their place").size(), 1)
        << log.lines().join('\n').toStdString();
}

TEST_P(ConnectionLimits, LoginsThatStallAfterTheirFirstFrameGiveWayToo)
{
    startCrowdedDaemon(500);
    // Neighbours that ask for a challenge and never answer it.
    std::vector<std::unique_ptr<RawSession>> neighbours;
    for (int host = 2; host <= 9; ++host) {
        neighbours.push_back(silent(host));
        neighbours.back()->challengeFor("ADMIN");
    }
    // Once they are older than the handshake time, a login takes a place.
    EXPECT_TRUE(eventually([this] {
        RawSession admin(m_daemon->port(), loopback(1));
        return admin.logIn("ADMIN", "admin").isEmpty();
    }));
}

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionLimits, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace

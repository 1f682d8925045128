// Sockets that connect and never log in, over TCP: they have a small limit of
// their own per address and a short time, and never take a logged-in user's
// place, so they cannot lock users out.

#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

class ConnectionLimits : public ServedOverTcp {
protected:
    void startLimitedDaemon(int loginTimeoutMs)
    {
        daemon::SessionSettings sessions = RealServerDaemon::quickSettings();
        sessions.maxSessions = 2;
        sessions.maxLoginsPerAddress = 2;
        sessions.maxLogins = 6;
        sessions.loginTimeoutMs = loginTimeoutMs;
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

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionLimits, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace

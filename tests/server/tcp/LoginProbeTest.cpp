// Probing the login over TCP: the challenge does not tell which user IDs
// exist, an ID is the same user however it is padded, and guessing passwords
// over many connections is slowed down per user and per address.

#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "core/SrvIS01S.h"
#include "platform/wire/PasswordHash.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;
using namespace qx::wire;

namespace {

class LoginProbes : public ServedOverTcp {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Stored as the server stores passwords, so that known and unknown
        // IDs can look alike.
        direct().runAffected("UPDATE \"QRXMA\" SET \"MA004\" = ? WHERE \"MA001\" = 'ADMIN'",
                             {qx::auth::hashPassword("admin")});
    }

    void startThrottledDaemon(int failedLoginDelayMs = 0)
    {
        daemon::SessionSettings sessions = RealServerDaemon::quickSettings();
        sessions.failedLoginDelayMs = failedLoginDelayMs;
        startDaemon(sessions);
    }

    std::pair<QByteArray, int> challenge(const QString& user)
    {
        RawSession probe(m_daemon->port());
        return probe.challengeFor(user);
    }
};

TEST_P(LoginProbes, TheChallengeDoesNotTellWhichIdsExist)
{
    startThrottledDaemon();
    for (const char* id : {"ADMIN", "NOBODY"}) {
        SCOPED_TRACE(id);
        const auto plain = challenge(id);
        // Padding changes nothing, for known and unknown IDs alike.
        EXPECT_EQ(challenge(QStringLiteral(" %1").arg(id)), plain);
        EXPECT_EQ(challenge(QStringLiteral("%1 ").arg(id)), plain);
        EXPECT_EQ(plain.second, qx::auth::kDefaultIterations);
        EXPECT_EQ(plain.first.size(), challenge("ADMIN").first.size());
    }
    // A restarted daemon offers an unknown ID the same salt as before.
    const auto before = challenge("NOBODY");
    m_daemon.reset();
    startThrottledDaemon();
    EXPECT_EQ(challenge("NOBODY"), before);
}

TEST_P(LoginProbes, APaddedIdIsTheSameUser)
{
    startThrottledDaemon();
    RawSession padded(m_daemon->port());
    // The session's user is the ID without its blanks, so the server object
    // takes a Connect for CLERK and no other.
    EXPECT_EQ(padded.logIn(" CLERK", "clerk", "CLERK"), QString());
    // The login is CLERK's: CLERK's query schemes are its own.
    const CallReply schemes =
        padded.call(CallRequest{2, CallKind::Invoke, "LoadTable", {Variant::array({"CLERK", "KPVI42"})}});
    EXPECT_TRUE(schemes.ok) << schemes.error.toStdString();
}

TEST_P(LoginProbes, GuessingIsSlowedDownPerUserAndPerAddress)
{
    startThrottledDaemon(2000);
    for (int i = 0; i < 2; ++i) {
        RawSession guess(m_daemon->port(), loopback(1));
        const QString refused = guess.logIn("CLERK", "guess");
        EXPECT_FALSE(refused.isEmpty());
    }
    // The right password, from another address, while CLERK must wait: not
    // checked. The same from the guessing address for another user: neither.
    RawSession right(m_daemon->port(), loopback(2));
    EXPECT_TRUE(right.logIn("CLERK", "clerk").contains("Too many failed logins"));
    RawSession other(m_daemon->port(), loopback(1));
    EXPECT_TRUE(other.logIn("ADMIN", "admin").contains("Too many failed logins"));
    // Others are not held up.
    RawSession unrelated(m_daemon->port(), loopback(3));
    EXPECT_EQ(unrelated.logIn("ADMIN", "admin"), QString());
    // Once the wait is over the right password logs in.
    EXPECT_TRUE(eventually([this] {
        RawSession later(m_daemon->port(), loopback(2));
        return later.logIn("CLERK", "clerk").isEmpty();
    }));
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginProbes, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace

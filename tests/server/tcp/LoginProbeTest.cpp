// Probing the login over TCP: the challenge does not tell which user IDs
// exist, an ID is the same user however it is padded, and guessing passwords
// over many connections is slowed down per user and address and per address,
// never for the user everywhere.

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

TEST_P(LoginProbes, GuessingIsSlowedDownPerUserAndAddressAndPerAddress)
{
    startThrottledDaemon(2000);
    for (int i = 0; i < 2; ++i) {
        RawSession guess(m_daemon->port(), loopback(1));
        const QString refused = guess.logIn("CLERK", "guess");
        EXPECT_FALSE(refused.isEmpty());
    }
    // While the guessing address must wait, its passwords are not checked,
    // for CLERK nor for another user.
    for (const char* user : {"CLERK", "ADMIN"}) {
        RawSession again(m_daemon->port(), loopback(1));
        EXPECT_TRUE(again.logIn(user, QString::fromLatin1(user).toLower()).contains("Too many failed logins")) << user;
    }
    // CLERK from another address is not held up, nor is anybody else.
    RawSession right(m_daemon->port(), loopback(2));
    EXPECT_EQ(right.logIn("CLERK", "clerk"), QString());
    RawSession unrelated(m_daemon->port(), loopback(3));
    EXPECT_EQ(unrelated.logIn("ADMIN", "admin"), QString());
    // Once the wait is over the right password logs in from there too.
    EXPECT_TRUE(eventually([this] {
        RawSession later(m_daemon->port(), loopback(1));
        return later.logIn("CLERK", "clerk").isEmpty();
    }));
}

TEST_P(LoginProbes, GuessesFromOneAddressNeverLockTheUserOutFromAnother)
{
    // A wait far longer than the whole test takes, however loaded the machine.
    startThrottledDaemon(30000);
    int guessesSlowedDown = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        RawSession guess(m_daemon->port(), loopback(1));
        const QString refused = guess.logIn("CLERK", QStringLiteral("guess%1").arg(i));
        EXPECT_FALSE(refused.isEmpty());
        if (refused.contains("Too many failed logins")) ++guessesSlowedDown;
        // The real CLERK logs in and works between the guesses.
        RawSession clerk(m_daemon->port(), loopback(2));
        ASSERT_EQ(clerk.logIn("CLERK", "clerk"), QString());
        const CallReply schemes =
            clerk.call(CallRequest{2, CallKind::Invoke, "LoadTable", {Variant::array({"CLERK", "KPVI42"})}});
        EXPECT_TRUE(schemes.ok) << schemes.error.toStdString();
    }
    // Only the first guess was checked.
    EXPECT_EQ(guessesSlowedDown, 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginProbes, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace

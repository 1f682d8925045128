// One user cannot take every session, sessions share a few database
// connections instead of holding one each, and a database that cannot be
// reached during a login is never taken for a wrong password.

#include "CapturedLog.h"
#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "core/DatabasePool.h"

#include <thread>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;
using namespace qx::wire;

namespace {

constexpr int kConnections = 2;

class SessionShare : public ServedOverTcp {
protected:
    void SetUp() override
    {
        ServedOverTcp::SetUp();
        DatabasePool::setMaxConnections(kConnections);
    }
    void TearDown() override
    {
        m_daemon.reset();
        DatabasePool::setMaxConnections(32);
        ServedOverTcp::TearDown();
    }

    void startSharingDaemon(int failedLoginDelayMs = 0)
    {
        daemon::SessionSettings sessions = RealServerDaemon::quickSettings();
        sessions.maxSessions = 8;
        sessions.maxSessionsPerUser = 3;
        sessions.failedLoginDelayMs = failedLoginDelayMs;
        sessions.longestLoginDelayMs = qMax(failedLoginDelayMs, 60000);
        startDaemon(sessions);
    }

    // A call that reads the database: the user's query schemes.
    static CallRequest readSchemes(const QString& user)
    {
        return CallRequest{7, CallKind::Invoke, "LoadTable", {Variant::array({user, "KPVI42"})}};
    }
    static void expectWorks(RawSession& session, const QString& user)
    {
        const CallReply reply = session.call(readSchemes(user));
        EXPECT_TRUE(reply.ok) << user.toStdString() << ": " << reply.error.toStdString();
    }

    void moveUsersTable(const char* from, const char* to)
    {
        direct().runAffected(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(from, to));
    }
};

TEST_P(SessionShare, OneUserCannotTakeEverySessionAndSessionsShareTheConnections)
{
    startSharingDaemon();
    std::vector<std::unique_ptr<RawSession>> clerk;
    for (int i = 0; i < 3; ++i) {
        clerk.push_back(std::make_unique<RawSession>(m_daemon->port(), loopback(2)));
        ASSERT_EQ(clerk.back()->logIn("CLERK", "clerk"), QString());
    }
    RawSession onceMore(m_daemon->port(), loopback(2));
    EXPECT_TRUE(onceMore.logIn("CLERK", "clerk").contains("You have too many sessions open"));

    // ADMIN logs in and works beside CLERK's sessions, which work as well.
    RawSession admin(m_daemon->port(), loopback(3));
    ASSERT_EQ(admin.logIn("ADMIN", "admin"), QString());
    expectWorks(admin, "ADMIN");
    for (auto& session : clerk) expectWorks(*session, "CLERK");
    // Four sessions and the login look-ups made do with the pool's connections.
    EXPECT_LE(DatabasePool::of(m_db->settings())->openCount(), kConnections);

    // A place given back is CLERK's again.
    clerk.front().reset();
    EXPECT_TRUE(eventually([this] {
        RawSession again(m_daemon->port(), loopback(2));
        return again.logIn("CLERK", "clerk").isEmpty();
    }));
}

TEST_P(SessionShare, CallsOfManySessionsAtOnceTakeTurnsOnTheConnections)
{
    startSharingDaemon();
    std::vector<std::pair<QString, std::unique_ptr<RawSession>>> sessions;
    for (int i = 0; i < 6; ++i) {
        const QString user = i % 2 ? "ADMIN" : "CLERK";
        sessions.emplace_back(user, std::make_unique<RawSession>(m_daemon->port(), loopback(2 + i)));
        ASSERT_EQ(sessions.back().second->logIn(user, user.toLower()), QString());
    }
    for (int round = 0; round < 5; ++round) {
        // Six calls at once on two connections: every one is answered.
        for (auto& [user, session] : sessions) session->send(readSchemes(user));
        for (auto& [user, session] : sessions) {
            const CallReply reply = session->reply();
            EXPECT_TRUE(reply.ok) << user.toStdString() << ": " << reply.error.toStdString();
        }
    }
    EXPECT_LE(DatabasePool::of(m_db->settings())->openCount(), kConnections);
}

TEST_P(SessionShare, ACallThatEndsInsideATransactionLeavesNothingToTheNextBorrower)
{
    const std::shared_ptr<DatabasePool> pool = DatabasePool::of(m_db->settings());
    std::optional<DatabasePool::Lease> call(pool->borrow());
    (*call)->begin();
    (*call)->runAffected("UPDATE \"QRXMA\" SET \"MA002\" = 'changed' WHERE \"MA001\" = 'CLERK'");
    const Database* connection = &**call;
    call.reset();  // the call ends without a commit

    // The next borrower gets the same connection, with the change undone
    // and no transaction open; a writer elsewhere is not kept waiting.
    const DatabasePool::Lease next = pool->borrow();
    EXPECT_EQ(&*next, connection);
    EXPECT_FALSE(next->inTransaction());
    EXPECT_NE(next->selectValue("SELECT \"MA002\" FROM \"QRXMA\" WHERE \"MA001\" = 'CLERK'").toString(), "changed");
    EXPECT_EQ(direct().runAffected("UPDATE \"QRXMA\" SET \"MA002\" = 'written' WHERE \"MA001\" = 'CLERK'"), 1);
}

TEST_P(SessionShare, ABorrowerWaitsForAConnectionAndIsToldWhenNoneComesBack)
{
    const std::shared_ptr<DatabasePool> pool = DatabasePool::of(m_db->settings());
    std::vector<DatabasePool::Lease> held;
    for (int i = 0; i < kConnections; ++i) held.push_back(pool->borrow());
    try {
        pool->borrow(std::chrono::milliseconds(50));
        ADD_FAILURE() << "a third connection was lent";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::Connection);
        EXPECT_TRUE(e.message().contains("database connections of the server are busy")) << e.what();
    }
    // A connection given back on another thread reaches the one waiting.
    std::thread caller([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.pop_back();
    });
    const DatabasePool::Lease waited = pool->borrow(std::chrono::seconds(60));
    caller.join();
    EXPECT_EQ(waited->selectValue("SELECT 1").toInt(), 1);
    EXPECT_EQ(pool->openCount(), kConnections);
}

TEST_P(SessionShare, ADatabaseFailureDuringALoginIsNoWrongPassword)
{
    // One counted failure would keep this address waiting for a minute.
    startSharingDaemon(60000);
    const CapturedLog log;
    moveUsersTable("QRXMA", "QRXMA_AWAY");
    {
        RawSession admin(m_daemon->port(), loopback(4));
        EXPECT_EQ(admin.logIn("ADMIN", "admin"), "The server cannot reach its database; try again later");
    }
    moveUsersTable("QRXMA_AWAY", "QRXMA");
    // Not counted as a failed login: the same address logs in at once.
    RawSession admin(m_daemon->port(), loopback(4));
    EXPECT_EQ(admin.logIn("ADMIN", "admin"), QString());
    expectWorks(admin, "ADMIN");
    m_daemon.reset();
    EXPECT_EQ(log.linesWith("login refused for user 'ADMIN': database failure").size(), 1)
        << log.lines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionShare, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace

// Logged-in sessions that begin large frames and never finish them, over
// TCP: the bytes received count against the decode budget (what it cannot
// hold stays unread), one frame may take at most half the budget, and a frame
// not completed in time closes its session. Another user's calls are served
// and nothing stored changes.

#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "platform/wire/DecodeBudget.h"

#include <QtEndian>

#include <memory>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;
using namespace qx::wire;

namespace {

constexpr qint64 kBudgetBytes = 4 * 1024 * 1024;

// The length prefix of a frame of `payloadBytes` and the first `sentBytes` of it.
QByteArray frameStart(qint64 payloadBytes, qint64 sentBytes)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(quint32(payloadBytes), bytes.data());
    return bytes + QByteArray(sentBytes, 'x');
}

class HalfSentFrames : public ServedOverTcp {
protected:
    void SetUp() override
    {
        DecodeBudget::process().setCapacity(kBudgetBytes);
        daemon::SessionSettings sessions = RealServerDaemon::quickSettings();
        sessions.frameTimeoutMs = 3000;
        setUpDaemon(sessions);
    }

    void TearDown() override
    {
        DecodeBudget::process().setCapacity(m_capacity);
        ServerTest::TearDown();
    }

    std::unique_ptr<RawSession> loggedIn(const QString& user, const QString& password)
    {
        auto session = std::make_unique<RawSession>(m_daemon->port());
        EXPECT_EQ(session->logIn(user, password), QString());
        return session;
    }

    const qint64 m_capacity = DecodeBudget::process().capacity();
};

TEST_P(HalfSentFrames, HeldBytesCountAgainstTheBudgetUntilTheFrameTimesOut)
{
    const QStringList before = tableRows(direct(), "KPVMB");
    // Three frames of 1.9 MB, 1.5 MB of each sent: more than the budget holds.
    std::vector<std::unique_ptr<RawSession>> attackers;
    for (int i = 0; i < 3; ++i) {
        attackers.push_back(loggedIn("CLERK", "clerk"));
        attackers.back()->sendBytes(frameStart(1900 * 1024, 1500 * 1024));
    }
    EXPECT_TRUE(eventually([] { return DecodeBudget::process().inUse() >= 2 * 1500 * 1024; }));
    EXPECT_LE(DecodeBudget::process().inUse(), kBudgetBytes);

    // Within the frame time all three are closed and the budget is free again.
    for (auto& attacker : attackers) EXPECT_TRUE(attacker->closedWithin(15000));
    EXPECT_TRUE(eventually([] { return DecodeBudget::process().inUse() == 0; }));

    auto user = loggedIn("ADMIN", "admin");
    const CallReply reply = user->call(CallRequest{2, CallKind::Invoke, "Whatis", {"TODAY"}});
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
}

TEST_P(HalfSentFrames, AFrameLargerThanHalfTheBudgetIsRefusedFromItsHeader)
{
    auto attacker = loggedIn("CLERK", "clerk");
    attacker->sendBytes(frameStart(kBudgetBytes / 2 + 1, 16));
    EXPECT_TRUE(attacker->closedWithin(10000));
    EXPECT_TRUE(eventually([] { return DecodeBudget::process().inUse() == 0; }));
    auto user = loggedIn("ADMIN", "admin");
    EXPECT_TRUE(user->call(CallRequest{2, CallKind::Invoke, "Whatis", {"TODAY"}}).ok);
}

INSTANTIATE_TEST_SUITE_P(Backends, HalfSentFrames, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace

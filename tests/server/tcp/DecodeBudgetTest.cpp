// A frame of a million empty elements, a few bytes on the wire and many
// megabytes decoded, sent over TCP: the daemon decodes against a budget for
// all its sessions, so the request is refused and its session closed while
// the memory stays bounded, and others carry on.

#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "platform/wire/DecodeBudget.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;
using namespace qx::wire;

namespace {

class DecodeBudgetOverTcp : public ServedOverTcp {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startDaemon();
        DecodeBudget::process().setCapacity(4 * 1024 * 1024);
    }

    void TearDown() override
    {
        DecodeBudget::process().setCapacity(m_capacity);
        ServerTest::TearDown();
    }

    const qint64 m_capacity = DecodeBudget::process().capacity();
};

TEST_P(DecodeBudgetOverTcp, AFrameThatDecodesBeyondTheBudgetIsRefused)
{
    const QStringList before = tableRows(direct(), "KPVMB");
    RawSession attacker(m_daemon->port());
    ASSERT_EQ(attacker.logIn("ADMIN", "admin"), QString());
    const QByteArray frame = framed(encodeMessage(
        CallRequest{2, CallKind::Invoke, "AS_ApplyUpdates", {"pvdMain", Variant(VariantArray(0, 999999)), 0}}));
    ASSERT_LT(frame.size(), 4 * 1024 * 1024);  // the frame itself fits the budget
    attacker.sendBytes(frame);
    EXPECT_TRUE(attacker.closedWithin(10000));
    EXPECT_TRUE(eventually([] { return DecodeBudget::process().inUse() == 0; }));
    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);

    // Requests within the budget are served as before, by other sessions too.
    RawSession user(m_daemon->port());
    ASSERT_EQ(user.logIn("CLERK", "clerk"), QString());
    const CallReply reply = user.call(CallRequest{2, CallKind::Invoke, "Whatis", {"TODAY"}});
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_TRUE(eventually([] { return DecodeBudget::process().inUse() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Backends, DecodeBudgetOverTcp, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace

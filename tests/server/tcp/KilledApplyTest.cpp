// A client that dies in the middle of an apply over TCP, against the daemon
// serving the real application server object: a request that never arrived
// whole changes nothing, and a request that arrived whole is applied whole.

#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;
using namespace qx::wire;

namespace {

QList<FieldDef> settingFields()
{
    return {FieldDef{"MB001", FieldType::String, 2, true, false, true},
            FieldDef{"MB002", FieldType::String, 4, true, false, true},
            FieldDef{"MB020", FieldType::String, 1, true, false, true}, FieldDef{"MB019", FieldType::String, 255},
            FieldDef{"FLAG", FieldType::Float}};
}

// Many inserts, a change and a delete: large enough to travel in many
// segments, and touching existing rows as well as adding new ones.
Delta largeApply()
{
    Delta delta{settingFields(), {}};
    for (int i = 0; i < 400; ++i)
        delta.records << DeltaRecord{
            UpdateKind::Insert, {}, {"5A", QString::number(6000 + i), "5", QStringLiteral("批量新增 %1").arg(i), 1.0}};
    delta.records << DeltaRecord{
        UpdateKind::Modify, {"5A", "5101", "5", "生产入库分录", 1.0}, {Variant(), Variant(), Variant(), "改过", 2.0}};
    delta.records << DeltaRecord{UpdateKind::Delete, {"5A", "5102", "5", "委外入库汇总", 1.0}, {}};
    return delta;
}

QByteArray applyFrame()
{
    return framed(
        encodeMessage(CallRequest{2, CallKind::Invoke, "AS_ApplyUpdates", {"pvdMain", largeApply().toVariant(), 0}}));
}

class KilledApply : public ServedOverTcp {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startDaemon();
    }

    std::unique_ptr<RawSession> session()
    {
        auto s = std::make_unique<RawSession>(m_daemon->port());
        EXPECT_EQ(s->logIn("ADMIN", "admin"), QString());
        return s;
    }

    bool sessionsGone()
    {
        return eventually([this] { return m_daemon->sessionCount() == 0; });
    }
};

TEST_P(KilledApply, ARequestCutShortChangesNothing)
{
    const QStringList before = tableRows(direct(), "KPVMB");
    const QByteArray frame = applyFrame();
    ASSERT_GT(frame.size(), 20000);
    struct Cut {
        const char* name;
        qsizetype bytes;
    };
    const Cut cuts[] = {{"only the length", 4},
                        {"a few fields", 64},
                        {"half", frame.size() / 2},
                        {"all but the last byte", frame.size() - 1}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        auto client = session();
        client->sendBytes(frame.left(cut.bytes));
        client->die();
        ASSERT_TRUE(sessionsGone());
        EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
    }

    // The same bytes sent whole do change the table: the cut was the only
    // thing that kept them out.
    auto client = session();
    client->sendBytes(frame);
    // What the answer says does not matter here, only what the table holds.
    ASSERT_TRUE(eventually([&] { return tableRows(direct(), "KPVMB") != before; }));
    EXPECT_EQ(tableRows(direct(), "KPVMB").size(), before.size() + 400 - 1);
}

TEST_P(KilledApply, AClientGoneBeforeTheAnswerGetsTheWholeApplyOrNothing)
{
    const QStringList before = tableRows(direct(), "KPVMB");
    {
        auto client = session();
        client->sendBytes(applyFrame());
        client->die();
    }
    ASSERT_TRUE(sessionsGone());
    const QStringList after = tableRows(direct(), "KPVMB");
    if (after != before) {
        EXPECT_EQ(after.size(), before.size() + 400 - 1);
        EXPECT_EQ(direct().selectValue("SELECT \"MB019\" FROM \"KPVMB\" WHERE \"MB002\" = '5101'").toString(),
                  QString("改过"));
        EXPECT_FALSE(direct().selectValue("SELECT 1 FROM \"KPVMB\" WHERE \"MB002\" = '5102'").isValid());
    }
    // Another session finds the database usable: no transaction was left open.
    auto next = session();
    const CallReply reply = next->call(CallRequest{
        3,
        CallKind::Invoke,
        "AS_ApplyUpdates",
        {"pvdMain",
         Delta{settingFields(), {DeltaRecord{UpdateKind::Insert, {}, {"D3", "5999", "5", "之后", 1.0}}}}.toVariant(),
         0}});
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_TRUE(ApplyResult::fromVariant(reply.result).applied);
}

INSTANTIATE_TEST_SUITE_P(Backends, KilledApply, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace

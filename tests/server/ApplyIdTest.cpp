// Applies with an id: an apply sent again with the id of a committed one gets
// the first answer and changes nothing; refused applies keep no id; ids are
// checked; clients cannot reach the table of ids; old ids are purged.

#include "ServerTestSupport.h"

#include "core/ApplyIds.h"
#include "core/ProviderLayout.h"
#include "core/UpdateApplier.h"
#include "platform/core/Dispatch.h"
#include "platform/wire/VariantStream.h"
#include "schema/Migrations.h"

#include <QDateTime>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

const char* const kId = "3f2b8c1e-5d4a-4e7b-9c0d-1a2b3c4d5e6f";

// The note of setting 5101 changed from what it was at FLAG `flag`.
Delta changeOf5101(double flag, const QString& oldNote, const QString& newNote)
{
    return Delta{keyNoteAndFlagFields(),
                 {DeltaRecord{UpdateKind::Modify,
                              {"5A", "5101", "5", oldNote, flag},
                              {Variant(), Variant(), Variant(), newNote, flag + 1}}}};
}

class ApplyId : public ServerTest {
protected:
    Variant applyWithId(const Delta& delta, const Variant& id, int maxErrors = 0)
    {
        return call(m_server, "AS_ApplyUpdates", {"pvdMain", delta.toVariant(), maxErrors, id});
    }
    QVariant row5101(const char* column)
    {
        return direct().selectValue(
            QStringLiteral("SELECT \"%1\" FROM \"KPVMB\" WHERE \"MB002\" = '5101'").arg(QLatin1String(column)));
    }
    int keptIds() { return direct().selectValue("SELECT COUNT(*) FROM \"QX_APPLY_IDS\"").toInt(); }
    // An id as another daemon keeps it, committed `age` seconds ago.
    void keepId(const QString& id, double age, const Variant& answer = Variant())
    {
        direct().runAffected(
            "INSERT INTO \"QX_APPLY_IDS\" (\"COMPANY\", \"APPLY_ID\", \"COMMIT_TIME\", \"ANSWER\") "
            "VALUES ('DEMO', ?, ?, ?)",
            {id, double(QDateTime::currentSecsSinceEpoch()) - age,
             QString::fromLatin1(encodeVariant(answer).toBase64())});
    }

    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_server = loggedIn();
    }
    std::shared_ptr<SrvIS01S> m_server;
};

TEST_P(ApplyId, TheSameIdTwiceAppliesOnceAndAnswersAlike)
{
    const Delta delta = changeOf5101(1, "生产入库分录", "改过一次");
    const Variant first = applyWithId(delta, kId);
    ASSERT_TRUE(ApplyResult::fromVariant(first).applied);
    const Variant again = applyWithId(delta, kId);
    EXPECT_EQ(again, first);
    EXPECT_EQ(row5101("MB019").toString(), QString("改过一次"));
    EXPECT_EQ(row5101("FLAG").toDouble(), 2.0);  // raised once
    EXPECT_EQ(keptIds(), 1);

    // Without the id the same change log is another apply: it finds the
    // record changed since it was read.
    const ApplyResult unprotected = applyDelta(m_server, "pvdMain", delta);
    EXPECT_FALSE(unprotected.applied);
    EXPECT_EQ(unprotected.errors.value(0).errorCode, kChangedByOther);
    EXPECT_EQ(row5101("FLAG").toDouble(), 2.0);
}

TEST_P(ApplyId, TheKeptAnswerTellsTheRecordsThatFailed)
{
    // Tolerating errors: one record fails, one is applied; the answer sent
    // again must name the failed one as the first answer did, or the client
    // would take it for stored.
    Delta delta = changeOf5101(1, "生产入库分录", "改过");
    delta.records << DeltaRecord{UpdateKind::Modify,
                                 {"5A", "5102", "5", "not what is stored", 7.0},
                                 {Variant(), Variant(), Variant(), "lost", 8.0}};
    const ApplyResult first = ApplyResult::fromVariant(applyWithId(delta, kId, -1));
    ASSERT_TRUE(first.applied);
    ASSERT_EQ(first.errorCount, 1);
    const ApplyResult again = ApplyResult::fromVariant(applyWithId(delta, kId, -1));
    EXPECT_EQ(again.errorCount, 1);
    EXPECT_EQ(again.errors.value(0).recordIndex, 1);
    EXPECT_EQ(again.errors.value(0).errorCode, kChangedByOther);
    EXPECT_EQ(row5101("FLAG").toDouble(), 2.0);
}

TEST_P(ApplyId, ARefusedApplyKeepsNoIdAndMayBeSentAgain)
{
    const ApplyResult refused =
        ApplyResult::fromVariant(applyWithId(changeOf5101(5, "not what is stored", "改过"), kId));
    ASSERT_FALSE(refused.applied);
    EXPECT_EQ(keptIds(), 0);
    // Nothing was committed under the id, so a fixed log with it is applied.
    EXPECT_TRUE(ApplyResult::fromVariant(applyWithId(changeOf5101(1, "生产入库分录", "改过"), kId)).applied);
    EXPECT_EQ(row5101("MB019").toString(), QString("改过"));
}

TEST_P(ApplyId, DistinctIdsAreDistinctApplies)
{
    ASSERT_TRUE(ApplyResult::fromVariant(applyWithId(changeOf5101(1, "生产入库分录", "一"), "id-one")).applied);
    ASSERT_TRUE(ApplyResult::fromVariant(applyWithId(changeOf5101(2, "一", "二"), "id-two")).applied);
    EXPECT_EQ(row5101("MB019").toString(), QString("二"));
    EXPECT_EQ(row5101("FLAG").toDouble(), 3.0);
    EXPECT_EQ(keptIds(), 2);
}

TEST_P(ApplyId, ABadIdIsRefusedAndChangesNothing)
{
    const QStringList before = tableRows(direct(), "KPVMB");
    const Variant bad[] = {Variant(QString()), Variant(QString(65, QLatin1Char('a'))),
                           Variant("a b"),     Variant("x';DROP TABLE KPVMB;--"),
                           Variant(42),        Variant::array({"x"})};
    for (const Variant& id : bad) {
        SCOPED_TRACE(id.typeName().toStdString());
        EXPECT_THROW(applyWithId(changeOf5101(1, "生产入库分录", "改过"), id), DispatchError);
    }
    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
    EXPECT_EQ(keptIds(), 0);
}

TEST_P(ApplyId, NoClientTextReachesTheIds)
{
    ASSERT_TRUE(ApplyResult::fromVariant(applyWithId(changeOf5101(1, "生产入库分录", "改过"), kId)).applied);
    EXPECT_THROW(call(m_server, "SimpleSql", {"SELECT * FROM QX_APPLY_IDS", QString()}), DispatchError);
    EXPECT_THROW(call(m_server, "SimpleSql", {"SELECT APPLY_ID FROM QX_APPLY_IDS", QString()}), DispatchError);
    EXPECT_THROW(call(m_server, "KeyFields", {"QX_APPLY_IDS"}), DispatchError);
    EXPECT_EQ(keptIds(), 1);
}

TEST_P(ApplyId, IdsOlderThanTheKeptTimeArePurged)
{
    keepId("old", kDefaultApplyIdSeconds + 60);
    keepId("recent", kDefaultApplyIdSeconds - 600);
    ApplyIds ids(direct(), "DEMO");
    EXPECT_EQ(ids.purgeExpiredNow(), 1);
    EXPECT_FALSE(ids.answerOf("old").has_value());
    EXPECT_EQ(keptIds(), 1);
}

// Two daemons with the same apply (the first one's client gave up on it and
// sent it again): the other commits while this one runs, and this one
// answers as the other did without applying, whether it meets the other's
// id or first finds the record the other changed.
TEST_P(ApplyId, AnApplyWhoseTwinCommittedMeanwhileGetsThatAnswerAndChangesNothing)
{
    const struct {
        const char* what;
        bool twinChangedTheRecord;
        double flag;
        const char* note;
    } cases[] = {{"meets the id", false, 1.0, "生产入库分录"}, {"finds the record changed", true, 2.0, "改过"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        direct().runAffected("DELETE FROM \"QX_APPLY_IDS\"");
        direct().runAffected("UPDATE \"KPVMB\" SET \"MB019\" = '生产入库分录', \"FLAG\" = 1 WHERE \"MB002\" = '5101'");
        Database db(m_db->settings());
        ProviderLayout layout = tableLayout("pvdMain", *currentSchema().table("KPVMB"), "DEMO");
        layout.updatable = true;
        ApplyResult theirs;
        theirs.applied = true;
        bool applyRan = false;
        const Variant answer = ApplyIds(db, "DEMO").applyOnce(kId, [&](const ApplyTransactionHooks& hooks) {
            applyRan = true;
            if (c.twinChangedTheRecord)
                direct().runAffected("UPDATE \"KPVMB\" SET \"MB019\" = '改过', \"FLAG\" = 2 WHERE \"MB002\" = '5101'");
            keepId(kId, 0, theirs.toVariant());
            return UpdateApplier(db, layout).apply(changeOf5101(1, "生产入库分录", "改过"), 0, hooks);
        });
        ASSERT_TRUE(applyRan);
        EXPECT_EQ(answer, theirs.toVariant());
        EXPECT_EQ(row5101("FLAG").toDouble(), c.flag);
        EXPECT_EQ(row5101("MB019").toString(), QString(c.note));
        EXPECT_EQ(keptIds(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ApplyId, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace

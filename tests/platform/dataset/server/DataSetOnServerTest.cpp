// The client dataset against the real application server object on a
// temporary SQLite database with the demo settings (DEMO company: document
// types 5101, 5102, 5201, 5301).

#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "server/ServerTestSupport.h"

#include "core/AnswerSize.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

class DataSetOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = TestDatabase::createWithDemo(Backend::SQLite);
        ASSERT_TRUE(db) << "no test database";
        server = std::make_shared<SrvIS01S>(db->settings());
        ASSERT_EQ(server->call("Connect", {loginArray("ADMIN")}).toInt(), 0);
        ds.setAppServer(server);
        ds.setProviderName("pvdMain");
        ds.setPacketRecords(2);
        ds.setFetchOnDemand(false);
    }
    void openAll()
    {
        ds.close();
        ds.dataRequest(Variant::array({"", ""}));
        ds.open();
        ds.fetchAll();
    }
    QVariant stored(const QString& column, const QString& type)
    {
        return db->direct().selectValue(
            QStringLiteral("SELECT \"%1\" FROM \"KPVMB\" WHERE \"MB002\" = ? AND \"COMPANY\" = 'DEMO'").arg(column),
            {type});
    }

    std::unique_ptr<TestDatabase> db;
    std::shared_ptr<SrvIS01S> server;
    ClientDataSet ds{nullptr, "cdsMain"};
};

TEST_F(DataSetOnServer, OpensInPacketsEditsInsertsDeletesAndApplies)
{
    ds.dataRequest(Variant::array({"", ""}));
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_TRUE(ds.hasMorePackets());
    ds.fetchAll();
    ASSERT_EQ(ds.recordCount(), 4);
    EXPECT_TRUE(ds.fieldByName("MB002C")->isReadOnly());  // looked-up names come read-only

    ASSERT_TRUE(ds.locate("MB002", "5101"));
    ds.edit();
    ds.fieldByName("MB019")->setAsString(QStringLiteral("改过的备注"));
    ds.post();

    ds.append();
    ds.fieldByName("MB001")->setAsString("5A");
    ds.fieldByName("MB002")->setAsString("5901");
    ds.fieldByName("MB020")->setAsString("5");
    ds.fieldByName("MB019")->setAsString(QStringLiteral("新的设置"));
    ds.fieldByName("FLAG")->setAsFloat(-1);
    ds.post();

    ASSERT_TRUE(ds.locate("MB002", "5102"));
    ds.deleteRecord();
    EXPECT_EQ(ds.changeCount(), 3);

    EXPECT_EQ(ds.applyUpdates(0), 0);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(stored("MB019", "5101").toString(), QStringLiteral("改过的备注"));
    EXPECT_EQ(stored("MB019", "5901").toString(), QStringLiteral("新的设置"));
    EXPECT_FALSE(stored("MB019", "5102").isValid());

    openAll();
    EXPECT_EQ(ds.recordCount(), 4);
    ASSERT_TRUE(ds.locate("MB002", "5901"));
    EXPECT_EQ(ds.fieldByName("COMPANY")->asString(), "DEMO");
}

TEST_F(DataSetOnServer, ARecordChangedMeanwhileComesBackThroughReconcile)
{
    openAll();
    ASSERT_TRUE(ds.locate("MB002", "5201"));
    ds.edit();
    ds.fieldByName("MB019")->setAsString("mine");
    ds.post();
    db->direct().runAffected(
        "UPDATE \"KPVMB\" SET \"MB019\" = 'theirs', \"FLAG\" = \"FLAG\" + 1 WHERE \"MB002\" = '5201'");

    QList<ReconcileError> errors;
    ds.setOnReconcileError([&](ClientDataSet&, ReconcileError& e, UpdateKind kind, ReconcileAction& action) {
        EXPECT_EQ(kind, UpdateKind::Modify);
        errors << e;
        action = raRefresh;
    });
    EXPECT_EQ(ds.applyUpdates(0), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors[0].message.isEmpty());
    EXPECT_TRUE(errors[0].context.contains("5201")) << errors[0].context.toStdString();
    EXPECT_EQ(stored("MB019", "5201").toString(), "theirs");  // nothing of ours overwrote it
    ASSERT_TRUE(ds.locate("MB002", "5201"));
    EXPECT_EQ(ds.fieldByName("MB019")->asString(), "theirs");
    EXPECT_EQ(ds.changeCount(), 0);
}

}  // namespace

// A browse set larger than one answer may hold is fetched whole, in bounded
// packets, while one answer of all of it is refused.
TEST_F(DataSetOnServer, FetchAllGetsABrowseSetLargerThanOneAnswer)
{
    constexpr int kAdded = 3 * ClientDataSet::kRowsPerFetchAllPacket;
    db->direct().runAffected(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                       "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\", \"MB019\", \"FLAG\") "
                       "SELECT 'DEMO', '9Z', printf('%04d', i), '1', 'a note of some length', 1 FROM n")
            .arg(kAdded));
    setMaxAnswerBytes(3 * 1024 * 1024);
    struct Restore {
        ~Restore() { setMaxAnswerBytes(kDefaultMaxAnswerBytes); }
    } restore;
    server->call("AS_DataRequest", {"pvdMain", Variant::array({"", ""})});
    EXPECT_THROW(server->call("AS_GetRecords", {"pvdMain", -1, true}), DispatchError);
    openAll();
    EXPECT_EQ(ds.recordCount(), 4 + kAdded);
    EXPECT_FALSE(ds.hasMorePackets());
}

// The client dataset against the real application server object on a
// temporary SQLite database with the demo settings (DEMO company: document
// types 5101, 5102, 5201, 5301).

#include "platform/core/Dispatch.h"
#include "platform/dataset/CallLog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetFixture.h"
#include "server/ServerTestSupport.h"

#include "core/AnswerSize.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// Each test gets a fresh demo database and a server object logged in as ADMIN. It also gets a
// dataset bound to the "pvdMain" provider that takes two rows per packet.
class DataSetOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = TestDatabase::createWithDemo(Backend::SQLite);
        ASSERT_TRUE(db) << "no test database";
        server = std::make_shared<SrvIS01S>(db->settings());
        // Connect answers 0 on success. Any other result stops the test before the dataset is
        // wired to the server.
        ASSERT_EQ(server->call("Connect", {loginArray("ADMIN")}).toInt(), 0);
        ds.setAppServer(server);
        ds.setProviderName("pvdMain");
        // With four demo rows, a packet size of 2 leaves a second packet pending after the first
        // open, which hasMorePackets then reports.
        ds.setPacketRecords(2);
        ds.setFetchOnDemand(false);
    }
    // Closes, sends an empty condition and order, reopens and fetches every remaining packet, so
    // the dataset then holds every row the server returns.
    void openAll()
    {
        ds.close();
        ds.dataRequest(Variant::array({"", ""}));
        ds.open();
        ds.fetchAll();
    }
    // Reads one column of the KPVMB row of the given document type straight from the database,
    // past the server. An invalid QVariant means there is no such row.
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
    // One edit, one insert and one delete make three pending changes.
    EXPECT_EQ(ds.changeCount(), 3);

    // Here 0 comes back when every change is accepted; the conflict test below gets 1 for its one
    // refused record.
    EXPECT_EQ(ds.applyUpdates(0), 0);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(stored("MB019", "5101").toString(), QStringLiteral("改过的备注"));
    EXPECT_EQ(stored("MB019", "5901").toString(), QStringLiteral("新的设置"));
    EXPECT_FALSE(stored("MB019", "5102").isValid());

    // Reopening reads back what was applied: four rows again, since one was added and one deleted.
    // The inserted row reads COMPANY as DEMO, although the test never set it.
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
    // Changes the stored row behind the dataset, FLAG included, after the dataset posted its own
    // edit of the same row.
    db->direct().runAffected(
        "UPDATE \"KPVMB\" SET \"MB019\" = 'theirs', \"FLAG\" = \"FLAG\" + 1 WHERE \"MB002\" = '5201'");

    QList<ReconcileError> errors;
    // The handler keeps each error and answers raRefresh. The checks below show the dataset then
    // drops its change and shows the stored values.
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
    // Three full fetch-all packets of rows, so fetchAll must loop over several packets to get them
    // all.
    constexpr int kAdded = 3 * ClientDataSet::kRowsPerFetchAllPacket;
    // A recursive query makes kAdded rows, numbered '0000' upward in MB002, all under the DEMO
    // company.
    db->direct().runAffected(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                       "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\", \"MB019\", \"FLAG\") "
                       "SELECT 'DEMO', '9Z', printf('%04d', i), '1', 'a note of some length', 1 FROM n")
            .arg(kAdded));
    // The answer bound is lowered for this test only. Restore puts the default back on any exit
    // from the test body.
    setMaxAnswerBytes(3 * 1024 * 1024);
    struct Restore {
        ~Restore() { setMaxAnswerBytes(kDefaultMaxAnswerBytes); }
    } restore;
    server->call("AS_DataRequest", {"pvdMain", Variant::array({"", ""})});
    // Asking for every record in one answer (-1) is over the lowered bound and throws, while
    // fetchAll below succeeds in bounded packets.
    EXPECT_THROW(server->call("AS_GetRecords", {"pvdMain", -1, true}), DispatchError);
    openAll();
    EXPECT_EQ(ds.recordCount(), 4 + kAdded);
    EXPECT_FALSE(ds.hasMorePackets());
}

namespace {

// What the user of a dataset sees of an opening.
struct Opened {
    QStringList types;  // MB002 of the rows
    // The text of the exception the opening threw, empty when it threw none.
    QString error;
    QString events;
    bool active = false;
    // The default comparison covers all four members, so the one-call and two-call openings are
    // compared whole.
    bool operator==(const Opened&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Opened& o)
{
    return out << o.types.join(',').toStdString() << " | " << o.error.toStdString() << " | " << o.events.toStdString()
               << " | " << (o.active ? "open" : "closed");
}

// Opens a fresh dataset on the given server, either in one call or with dataRequest and then open.
// It records the rows, the exception text, the events and whether the dataset ended active. A
// throw is caught, so a failed opening still reports its events.
Opened openOn(const DispatchPtr& server, const Variant& request, bool inOneCall)
{
    ClientDataSet ds(nullptr, "cdsMain");
    ds.setAppServer(server);
    ds.setProviderName("pvdMain");
    ds.setPacketRecords(2);
    qxtest::EventLog events;
    events.attach(ds);
    Opened opened;
    try {
        if (inOneCall) {
            ds.openWithRequest(request);
        } else {
            ds.dataRequest(request);
            ds.open();
        }
    } catch (const std::exception& e) {
        opened.error = QString::fromUtf8(e.what());
    }
    opened.active = ds.isActive();
    // Rows are read only from an open dataset.
    if (opened.active) opened.types = qxtest::column(ds, "MB002");
    opened.events = events.take();
    return opened;
}

}  // namespace

// Opening on a request in one call shows what the request and the opening
// showed in two: rows, errors (a refused request before BeforeOpen, a first
// packet that cannot be read after it) and events.
TEST_F(DataSetOnServer, OpeningOnARequestInOneCallShowsWhatTheTwoCallsShowed)
{
    // calls lists what the one-call opening asked of the server, as a CallLog records it.
    const struct {
        const char* name;
        Variant request;
        qint64 maxAnswerBytes;
        QStringList calls;  // of the one-call opening
        QString events;
    } cases[] = {
        {"every row",
         Variant::array({"", ""}),
         kDefaultMaxAnswerBytes,
         {"AS_OpenRecords"},
         "BeforeOpen,AfterOpen,AfterScroll"},
        {"condition and order",
         Variant::array({"KPVMB.MB001 = '5A'", "KPVMB.MB002 desc"}),
         kDefaultMaxAnswerBytes,
         {"AS_OpenRecords"},
         "BeforeOpen,AfterOpen,AfterScroll"},
        {"no row",
         Variant::array({"KPVMB.MB001 = 'QQ'", ""}),
         kDefaultMaxAnswerBytes,
         {"AS_OpenRecords"},
         "BeforeOpen,AfterOpen"},
        {"refused condition",
         Variant::array({"NOPE = 1", ""}),
         kDefaultMaxAnswerBytes,
         {"AS_OpenRecords", "hasMember AS_OpenRecords", "AS_DataRequest"},
         ""},
        {"refused order",
         Variant::array({"", "MB001; DROP TABLE KPVMB"}),
         kDefaultMaxAnswerBytes,
         {"AS_OpenRecords", "hasMember AS_OpenRecords", "AS_DataRequest"},
         ""},
        {"first packet beyond the answer bound", Variant::array({"", ""}), 64, {"AS_OpenRecords"}, "BeforeOpen"},
    };
    struct Restore {
        ~Restore() { setMaxAnswerBytes(kDefaultMaxAnswerBytes); }
    } restore;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case with a 64-byte bound makes the first packet too large to answer, so that
        // opening fails after BeforeOpen.
        setMaxAnswerBytes(c.maxAnswerBytes);
        const Opened inTwo = openOn(server, c.request, false);
        const auto log = std::make_shared<qxtest::CallLog>(server);
        // Only the one-call opening goes through a CallLog; the two-call opening goes straight to
        // the server.
        const Opened inOne = openOn(log, c.request, true);
        EXPECT_EQ(inOne, inTwo);
        EXPECT_EQ(inOne.events, c.events);
        // An error is expected exactly when AfterOpen never fired.
        EXPECT_EQ(inOne.error.isEmpty(), c.events.contains("AfterOpen")) << inOne.error.toStdString();
        // For a refused request the log shows AS_OpenRecords failing, then a hasMember check for
        // it, then AS_DataRequest. The opening ends with the same error and no events, as the
        // two-call way does.
        EXPECT_EQ(log->calls, c.calls);
    }
}

// The packet the one call brought is for the opening as it was asked: a
// BeforeOpen handler that changes the packet size has the rows fetched again.
TEST_F(DataSetOnServer, AFirstPacketOfAnotherSizeIsFetchedAgain)
{
    const auto log = std::make_shared<qxtest::CallLog>(server);
    ds.setAppServer(log);
    // Raising the packet size from 2 to 3 in BeforeOpen makes the packet AS_OpenRecords brought
    // unfit. The dataset then gets three rows again through AS_GetRecords.
    ds.setHandler(DataSetEvent::BeforeOpen, [](ClientDataSet& d) { d.setPacketRecords(3); });
    ds.openWithRequest(Variant::array({"", ""}));
    EXPECT_EQ(qxtest::column(ds, "MB002"), QStringList({"5101", "5102", "5201"}));
    EXPECT_EQ(log->calls, QStringList({"AS_OpenRecords", "AS_GetRecords"}));
}

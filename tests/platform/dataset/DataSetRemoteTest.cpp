/*
 * Tests how a client dataset works with a provider: packets fetched as the cursor moves or on
 * request, refusal of a column list that changes between packets, local datasets without a
 * provider, data requests and two-call openings, failures on open and apply, persistent and
 * internal fields, and the change log with its apply and reconcile paths. Most tests build a
 * StockServer of N rows and connect the dataset to its provider, sometimes with a packet size. The
 * provider's calls list then shows which members were called and with what count and reset
 * arguments. The ChangeLog fixture opens four rows and posts each edit at once through its
 * helpers.
 */
#include "CallLog.h"
#include "DataSetFixture.h"

#include "platform/dataset/DatabaseError.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qxtest;

namespace {

TEST(DataSetPackets, FetchOnDemandBringsPacketsAsTheCursorMoves)
{
    StockServer server(10);
    ClientDataSet ds;
    // A packet size of 4 means opening fetches only the first four of the ten rows.
    connectStock(ds, server, 4);
    ds.open();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_TRUE(ds.hasMorePackets());
    // Moving past record 4 triggers GetRecords(4,0), which brings rows 5 to 8, and the cursor
    // lands on A006.
    ds.moveBy(5);  // past the fourth record: the next packet comes
    EXPECT_EQ(ds.recordCount(), 8);
    EXPECT_EQ(ds.fieldByName("CODE")->asString(), "A006");
    ds.last();  // the last record of the query, not of the packets so far
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_FALSE(ds.hasMorePackets());
    // The log shows the opening call with reset 1, a follow-up call without reset, and last()
    // asking for one large packet to reach the end.
    EXPECT_EQ(server.provider->calls, QStringList({"GetRecords(4,1)", "GetRecords(4,0)", "GetRecords(1000,0)"}));
}

TEST(DataSetPackets, WithoutFetchOnDemandTheCursorStopsAtTheLastFetchedRecord)
{
    StockServer server(10);
    ClientDataSet ds;
    connectStock(ds, server, 4);
    ds.setFetchOnDemand(false);
    // The data module's way: fetch in BeforeScroll when the cursor is at the end.
    ds.open();
    // With fetch on demand off, the cursor sees only fetched rows: last() stops at record 4 with
    // eof set, and next() does not move.
    ds.last();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_TRUE(ds.eof());
    ds.next();
    EXPECT_EQ(ds.recNo(), 4);
    // getNextPacket returns the number of rows it added; fetchAll then brings the last two without
    // moving the cursor, and a further call returns 0.
    EXPECT_EQ(ds.getNextPacket(), 4);
    EXPECT_FALSE(ds.eof());  // there are records after the cursor again
    ds.next();
    EXPECT_EQ(ds.recNo(), 5);
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_EQ(ds.getNextPacket(), 0);
}

TEST(DataSetPackets, ASecondNextAtTheEndMovesOnWhenBeforeScrollFetched)
{
    // The main data module fetches in BeforeScroll; the grid's Next button
    // calls Next again when the first one only reached the end.
    StockServer server(6);
    ClientDataSet ds;
    connectStock(ds, server, 3);
    ds.setFetchOnDemand(false);
    // The handler fetches only when the cursor is already at eof. The first next() from record 3
    // runs the handler before eof is set, so it only sets eof; the second next() fetches the next
    // packet first and then moves to record 4.
    ds.setHandler(DataSetEvent::BeforeScroll, [](ClientDataSet& d) {
        if (d.state() == dsBrowse && d.hasMorePackets() && d.eof()) d.getNextPacket();
    });
    ds.open();
    ds.setRecNo(3);
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);
    ds.next();
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.fieldByName("CODE")->asString(), "A004");
}

// The provider hands out one encoded list of its columns: a list changed
// between packets is taken as changed, whether made anew or changed in
// place from the one shared before.
TEST(DataSetPackets, ColumnsChangedBetweenPacketsAreRefused)
{
    // The first two changes edit entries of the shared encoded list in place; the third changes a
    // field and encodes the list again.
    const std::function<void(MemoryProvider::Table&)> changes[] = {
        [](MemoryProvider::Table& t) { t.encodedFields[2][1] = int(FieldType::Float); },
        [](MemoryProvider::Table& t) { t.encodedFields[1][0] = "TITLE"; },
        [](MemoryProvider::Table& t) {
            t.fields[3].type = FieldType::Memo;
            t.encodedFields = DataPacket::encodeFields(t.fields);
        },
    };
    // Each change gets a fresh server and dataset with two-row packets.
    for (const auto& change : changes) {
        StockServer server(6);
        ClientDataSet ds;
        connectStock(ds, server, 2);
        ds.setFetchOnDemand(false);
        ds.open();
        EXPECT_EQ(ds.getNextPacket(), 2);  // the same list again
        change(server.provider->table("pvdStock"));
        // The refused packet adds nothing, so the four rows fetched before remain.
        EXPECT_THROW(ds.getNextPacket(), DatabaseError);
        EXPECT_EQ(ds.recordCount(), 4);
    }
}

TEST(DataSetPackets, LocalDataSetsFromFieldsOrPackets)
{
    ClientDataSet bare(nullptr, "cdsBare");
    // Without a provider or declared fields there is nothing to create from; setPacketData loads
    // fields and rows directly.
    EXPECT_THROW(bare.createDataSet(), DatabaseError);
    DataPacket packet;
    packet.fields = stockFields();
    packet.rows = stockRows(2);
    bare.setPacketData(packet);
    EXPECT_EQ(bare.recordCount(), 2);
    bare.edit();
    bare.fieldByName("NAME")->setAsString("local");
    bare.post();
    EXPECT_EQ(bare.changeCount(), 1);
    // mergeChangeLog makes the posted edit the new original: the count drops to 0 and the value
    // stays.
    bare.mergeChangeLog();
    EXPECT_EQ(bare.changeCount(), 0);
    EXPECT_EQ(bare.fieldByName("NAME")->asString(), "local");
    bare.deleteRecord();
    EXPECT_THROW(bare.applyUpdates(0), DatabaseError);  // no provider to apply to
    // The failed apply leaves the delete in the log.
    EXPECT_EQ(bare.changeCount(), 1);
}

TEST(DataSetPackets, ZeroRecordsPerPacketOpensWithFieldsOnlyAndFetchesTheRestOnRequest)
{
    StockServer server(6);
    ClientDataSet ds;
    // A packet size of 0 opens with fields only; the next explicit fetch then brings all six rows
    // at once.
    connectStock(ds, server, 0);
    ds.open();
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(ds.fieldCount(), 4);
    EXPECT_EQ(ds.getNextPacket(), 6);  // not an endless stream of empty packets
}

TEST(DataSetPackets, DataRequestSelectsTheRowsOfTheNextOpening)
{
    StockServer server(8);
    // The filter keeps rows whose NAME starts with the first request element, ignoring case, or
    // every row when the request has no condition.
    server.provider->table("pvdStock").filter = [](const VariantList& row, const Variant& request) {
        QString condition = request.isArray() ? request[0].toString() : QString();
        return condition.isEmpty() || row[1].toString().startsWith(condition, Qt::CaseInsensitive);
    };
    ClientDataSet ds;
    connectStock(ds, server);
    // The request is sent before opening, so the opening's reset fetch applies it; only the two
    // names starting with "a" arrive, and DataRequest is the first call logged.
    ds.dataRequest(Variant::array({"a", ""}));
    ds.open();
    EXPECT_EQ(column(ds, "NAME"), QStringList({"Apple", "apple"}));
    EXPECT_EQ(server.provider->calls.first(), "DataRequest");
}

// A server that opens only in two calls (without AS_OpenRecords): the one-call
// opening falls back to them, and after the first time goes to them directly.
TEST(DataSetPackets, OpeningOnARequestWorksWithAServerThatOpensInTwoCalls)
{
    StockServer server(8);
    server.provider->table("pvdStock").filter = [](const VariantList& row, const Variant& request) {
        return row[1].toString().startsWith(request[0].toString(), Qt::CaseInsensitive);
    };
    // The CallLog wraps the provider and records each call the dataset makes, including the member
    // check.
    const auto log = std::make_shared<CallLog>(server.provider);
    ClientDataSet ds;
    connectStock(ds, server, 1);
    ds.setAppServer(log);
    EventLog events;
    events.attach(ds);

    // On the first opening, AS_OpenRecords is tried, the member check shows it is absent, and the
    // dataset falls back to AS_DataRequest followed by AS_GetRecords; with one-row packets only
    // "Apple" arrives and more packets remain.
    ds.openWithRequest(Variant::array({"a", ""}));
    EXPECT_EQ(column(ds, "NAME"), QStringList({"Apple"}));
    EXPECT_TRUE(ds.hasMorePackets());
    EXPECT_EQ(events.take(), "BeforeOpen,AfterOpen,AfterScroll");
    EXPECT_EQ(log->calls,
              QStringList({"AS_OpenRecords", "hasMember AS_OpenRecords", "AS_DataRequest", "AS_GetRecords"}));

    ds.close();
    log->calls.clear();
    ds.openWithRequest(Variant::array({"b", ""}));
    EXPECT_EQ(column(ds, "NAME"), QStringList({"Banana"}));
    // The second opening remembers the missing member and goes straight to the two calls.
    EXPECT_EQ(log->calls, QStringList({"AS_DataRequest", "AS_GetRecords"}));

    // Open already: the request is sent, the rows stay until the next opening.
    log->calls.clear();
    ds.openWithRequest(Variant::array({"p", ""}));
    EXPECT_EQ(column(ds, "NAME"), QStringList({"Banana"}));
    EXPECT_EQ(log->calls, QStringList({"AS_DataRequest"}));
}

TEST(DataSetPackets, ProviderFailuresLeaveTheDataSetClosedWithAClearError)
{
    StockServer server(2);
    ClientDataSet ds;
    connectStock(ds, server);
    ds.setProviderName("pvdMissing");
    // An unknown provider name lets the server's DispatchError through and leaves the dataset
    // inactive; a dataset with no server throws a DatabaseError that names the remote server.
    EXPECT_THROW(ds.open(), DispatchError);
    EXPECT_FALSE(ds.isActive());
    ClientDataSet unwired(nullptr, "cdsNone");
    unwired.setProviderName("pvdStock");
    try {
        unwired.open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("Remote server")) << e.message().toStdString();
    }
}

TEST(DataSetPackets, PersistentFieldsAreMatchedByName)
{
    StockServer server(2);
    ClientDataSet ds;
    connectStock(ds, server);
    // Declared fields are matched to packet columns without regard to case ("name" finds NAME),
    // and only they are created.
    Field* name = ds.addField("name", FieldType::String, 20);
    Field* code = ds.addField("CODE", FieldType::String, 4);
    ds.open();
    EXPECT_EQ(ds.fieldCount(), 2);  // only the declared fields
    EXPECT_EQ(code->asString(), "A001");
    EXPECT_EQ(name->asString(), "pear");
    ds.close();
    EXPECT_EQ(ds.fieldCount(), 2);  // declared fields outlive closing

    ClientDataSet wrong;
    connectStock(wrong, server);
    wrong.addField("QTY", FieldType::String, 10);
    // A declared field whose type differs from the packet's column, or whose name the packet
    // lacks, makes open throw.
    EXPECT_THROW(wrong.open(), DatabaseError);
    ClientDataSet missing;
    connectStock(missing, server);
    missing.addField("GONE", FieldType::String, 10);
    EXPECT_THROW(missing.open(), DatabaseError);
    EXPECT_FALSE(missing.isActive());
}

TEST(DataSetPackets, AnInternalCalculatedColumnLivesBesideThePacketColumns)
{
    StockServer server(3);
    ClientDataSet ds;
    connectStock(ds, server);
    // The internal calculated field, moved to index 0, comes first among the five fields, starts
    // null, and keeps a posted value without entering the change log.
    Field* selected = ds.addField("MultiSelected", FieldType::String, 1, fkInternalCalc);
    selected->setIndex(0);
    ds.open();
    ASSERT_EQ(ds.fieldCount(), 5);  // the packet's four, made on opening, plus the selection
    EXPECT_EQ(ds.fields().first(), selected);
    EXPECT_TRUE(selected->isNull());
    ds.edit();
    selected->setAsString("Y");
    ds.post();
    EXPECT_EQ(selected->asString(), "Y");
    EXPECT_EQ(ds.changeCount(), 0);  // nothing for the server
}

// ---------------------------------------------------------------- change log

class ChangeLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectStock(ds, server);
        ds.open();
    }
    // setName and appendCode post at once, so each call adds at most one change to the log.
    void setName(int recNo, const QString& name)
    {
        ds.setRecNo(recNo);
        ds.edit();
        ds.fieldByName("NAME")->setAsString(name);
        ds.post();
    }
    void appendCode(const QString& code)
    {
        ds.append();
        ds.fieldByName("CODE")->setAsString(code);
        ds.post();
    }
    StockServer server{4};
    ClientDataSet ds;
};

TEST_F(ChangeLog, StatusesAndCountFollowTheEdits)
{
    EXPECT_EQ(ds.updateStatus(), usUnmodified);
    setName(1, "one");
    EXPECT_EQ(ds.updateStatus(), usModified);
    appendCode("N1");
    EXPECT_EQ(ds.updateStatus(), usInserted);
    ds.setRecNo(2);
    ds.deleteRecord();
    EXPECT_EQ(ds.changeCount(), 3);
    // Setting the name back cancels that change, so the count drops from 3 to 2.
    setName(1, "pear");  // back to what the server has
    EXPECT_EQ(ds.updateStatus(), usUnmodified);
    EXPECT_EQ(ds.changeCount(), 2);
}

TEST_F(ChangeLog, ApplySendsOnlyChangedColumnsAndMergesTheLog)
{
    setName(2, "two");
    appendCode("N1");
    ds.setRecNo(1);
    ds.deleteRecord();
    // applyUpdates returns the number of errors, 0 here.
    EXPECT_EQ(ds.applyUpdates(0), 0);
    const Delta& delta = server.provider->lastDelta;
    // The delta holds the modify, the insert and the delete in the order they were made; a modify
    // fills only changed columns, and a delete carries the original values.
    ASSERT_EQ(delta.records.size(), 3);
    EXPECT_EQ(delta.records[0].kind, UpdateKind::Modify);
    EXPECT_TRUE(delta.records[0].current[0].isEmpty());  // CODE unchanged
    EXPECT_EQ(delta.records[0].current[1], Variant("two"));
    EXPECT_EQ(delta.records[1].kind, UpdateKind::Insert);
    EXPECT_EQ(delta.records[2].kind, UpdateKind::Delete);
    EXPECT_EQ(delta.records[2].original[0], Variant("A001"));
    EXPECT_EQ(ds.changeCount(), 0);
    // After merging, the dataset holds four records: four, minus the deleted one, plus N1.
    EXPECT_EQ(ds.recordCount(), 4);
    QStringList stored;
    // Server rows are listed as CODE=NAME; N1 was inserted without a NAME, so its part after "="
    // is empty.
    for (const VariantList& row : server.rows()) stored << row[0].toString() + "=" + varToStr(row[1]);
    EXPECT_EQ(stored, QStringList({"A002=two", "A003=fig", "A004=apple", "N1="}));
    EXPECT_EQ(ds.applyUpdates(0), 0);  // nothing left: no call
    // The second apply has an empty log and makes no call, so ApplyUpdates was called only once.
    EXPECT_EQ(server.provider->calls.count("ApplyUpdates"), 1);
}

TEST_F(ChangeLog, CancelUpdatesAndRevertRecordRestoreTheOriginals)
{
    setName(1, "one");
    ds.setRecNo(3);
    ds.deleteRecord();
    appendCode("N1");
    ds.setRecNo(1);
    // revertRecord undoes only the current record's edit, leaving the delete and the insert (2
    // changes); cancelUpdates then undoes those as well and restores the four codes in order.
    ds.revertRecord();
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "pear");
    EXPECT_EQ(ds.changeCount(), 2);
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(column(ds, "CODE"), QStringList({"A001", "A002", "A003", "A004"}));
}

struct ReconcileCase {
    const char* name;
    ReconcileAction action;
    int changesLeft;        // in the log after the apply (A003 is always stored)
    const char* nameAfter;  // NAME of A002 in the dataset afterwards
    // NAME of A002 stored on the server after the apply.
    const char* serverNameAfter;
};

TEST_F(ChangeLog, ReconcileActionsForARecordChangedByAnotherUser)
{
    const ReconcileCase cases[] = {
        {"Skip", raSkip, 1, "mine", "theirs"},      {"Abort", raAbort, 1, "mine", "theirs"},
        {"Cancel", raCancel, 0, "Apple", "theirs"}, {"Refresh", raRefresh, 0, "theirs", "theirs"},
        {"Merge", raMerge, 1, "mine", "theirs"},    {"Correct", raCorrect, 1, "corrected", "theirs"},
    };
    // Each case builds a fresh server and dataset, edits A002 and A003, and then changes A002 on
    // the server so that its original values no longer match.
    for (const ReconcileCase& c : cases) {
        StockServer stock(4);
        ClientDataSet data;
        connectStock(data, stock);
        data.open();
        data.setRecNo(2);
        data.edit();
        data.fieldByName("NAME")->setAsString("mine");
        data.post();
        data.setRecNo(3);
        data.edit();
        data.fieldByName("NAME")->setAsString("ok");
        data.post();
        stock.rows()[1][1] = "theirs";  // someone else saved A002 meanwhile

        QList<ReconcileError> errors;
        // The handler sees a modify with raSkip preset, keeps a copy of the error, writes the
        // corrected name into the new values for raCorrect, and returns the case's action.
        data.setOnReconcileError([&](ClientDataSet&, ReconcileError& e, UpdateKind kind, ReconcileAction& action) {
            EXPECT_EQ(kind, UpdateKind::Modify);
            EXPECT_EQ(action, raSkip);  // the default
            errors << e;
            if (c.action == raCorrect) e.newValues[1] = "corrected";
            action = c.action;
        });
        // One error is tolerated: the server stores A003 and refuses A002.
        EXPECT_EQ(data.applyUpdates(1), 1) << c.name;
        ASSERT_EQ(errors.size(), 1) << c.name;
        // Code 2 and the server's current values come from the provider's mismatch check on
        // original values.
        EXPECT_EQ(errors[0].errorCode, 2);
        EXPECT_TRUE(errors[0].context.contains("A002")) << errors[0].context.toStdString();
        EXPECT_EQ(errors[0].serverValues.value(1), Variant("theirs"));
        // Cancel and Refresh drop A002's change, with Refresh loading the server's name; Skip,
        // Abort, Merge and Correct keep one change, Correct with the corrected name.
        EXPECT_EQ(data.changeCount(), c.changesLeft) << c.name;
        ASSERT_TRUE(data.locate("CODE", "A002"));
        EXPECT_EQ(data.fieldByName("NAME")->asString(), QString::fromLatin1(c.nameAfter)) << c.name;
        EXPECT_EQ(stock.rows()[1][1].toString(), QString::fromLatin1(c.serverNameAfter)) << c.name;
        EXPECT_EQ(stock.rows()[2][1].toString(), "ok") << c.name;

        if (c.action == raMerge) {
            // The change now rests on the server's record and goes through.
            EXPECT_EQ(data.applyUpdates(0), 0);
            EXPECT_EQ(stock.rows()[1][1].toString(), "mine");
        }
    }
}

TEST_F(ChangeLog, ARolledBackApplyKeepsEveryChangeAndRemembersTheError)
{
    setName(1, "one");
    setName(2, "two");
    // A002 is refused with code 77; with a limit of 0, this single error rolls back the whole
    // apply, so A001's change is not stored either.
    server.provider->refuse("pvdStock", "A002", 77, "locked");
    QList<int> previous;
    ds.setOnReconcileError(
        [&](ClientDataSet&, ReconcileError& e, UpdateKind, ReconcileAction&) { previous << e.previousError; });
    EXPECT_EQ(ds.applyUpdates(0), 1);
    EXPECT_EQ(ds.changeCount(), 2);  // nothing was stored
    EXPECT_EQ(server.rows()[0][1].toString(), "pear");
    EXPECT_EQ(ds.applyUpdates(0), 1);
    // previousError is 0 on the first failure and the code from the earlier apply, 77, on the
    // second.
    EXPECT_EQ(previous, QList<int>({0, 77}));
}

TEST_F(ChangeLog, ApplyFailuresRaiseAndKeepTheLog)
{
    setName(1, "one");
    // A provider name the server lacks makes the apply throw DispatchError; the change log and the
    // edited value stay as they were.
    ds.setProviderName("pvdGone");
    EXPECT_THROW(ds.applyUpdates(0), DispatchError);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "one");
}

}  // namespace

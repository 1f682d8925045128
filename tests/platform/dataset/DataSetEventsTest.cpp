/*
 * Tests the order in which dataset Before, After and On events fire for each operation, and what
 * an EAbort raised in a handler leaves behind. It also covers the required-field check at post and
 * looking up handlers by name. Each table case gets a fresh three-row server and dataset and runs
 * its preparation before the EventLog is attached, so set-up events go unrecorded. The events
 * fired by the action are then compared as a comma-joined string.
 */
#include "DataSetFixture.h"

#include "platform/core/Abort.h"
#include "platform/dataset/DatabaseError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qx;
using namespace qxtest;

namespace {

// name labels failures; expected lists event names joined by commas and is empty when the action
// should fire none.
struct EventCase {
    const char* name;
    std::function<void(ClientDataSet&)> prepare;  // runs unrecorded, on the open dataset
    std::function<void(ClientDataSet&)> act;
    const char* expected;
};

void none(ClientDataSet&) {}

TEST(DataSetEvents, OperationsFireTheirEventsInOrder)
{
    auto setName = [](ClientDataSet& ds) { ds.fieldByName("NAME")->setAsString("changed"); };
    // Notable expectations: insert and append both scroll between BeforeInsert and OnNewRecord. A
    // second edit fires nothing. Scrolling away from an edited record posts it first, and
    // scrolling away from an untouched new record cancels it. Deleting a new record is a cancel,
    // not a delete. Moves that cannot happen, such as next after last, prior at the start, or a
    // locate that misses, fire BeforeScroll alone.
    const EventCase cases[] = {
        {"Close", none, [](ClientDataSet& ds) { ds.close(); }, "BeforeClose,AfterClose"},
        {"Reopen", [](ClientDataSet& ds) { ds.close(); }, [](ClientDataSet& ds) { ds.open(); },
         "BeforeOpen,AfterOpen,AfterScroll"},
        {"Next", none, [](ClientDataSet& ds) { ds.next(); }, "BeforeScroll,AfterScroll"},
        {"NextOnLastRecord", [](ClientDataSet& ds) { ds.setRecNo(3); }, [](ClientDataSet& ds) { ds.next(); },
         "BeforeScroll,AfterScroll"},
        {"NextAtEof", [](ClientDataSet& ds) { ds.last(); }, [](ClientDataSet& ds) { ds.next(); }, "BeforeScroll"},
        {"PriorAtBof", none, [](ClientDataSet& ds) { ds.prior(); }, "BeforeScroll"},
        {"First", none, [](ClientDataSet& ds) { ds.first(); }, "BeforeScroll,AfterScroll"},
        {"LocateFound", none, [](ClientDataSet& ds) { ds.locate("CODE", "A002"); }, "BeforeScroll,AfterScroll"},
        {"LocateMissed", none, [](ClientDataSet& ds) { ds.locate("CODE", "Z999"); }, "BeforeScroll"},
        {"Insert", none, [](ClientDataSet& ds) { ds.insert(); },
         "BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll"},
        {"Append", none, [](ClientDataSet& ds) { ds.append(); },
         "BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll"},
        {"Edit", none, [](ClientDataSet& ds) { ds.edit(); }, "BeforeEdit,AfterEdit"},
        {"EditTwice", [](ClientDataSet& ds) { ds.edit(); }, [](ClientDataSet& ds) { ds.edit(); }, ""},
        {"Post",
         [&](ClientDataSet& ds) {
             ds.edit();
             setName(ds);
         },
         [](ClientDataSet& ds) { ds.post(); }, "BeforePost,AfterPost"},
        {"ScrollPostsAChangedRecord",
         [&](ClientDataSet& ds) {
             // The changed name makes the record modified, which is why the scroll posts it before
             // moving.
             ds.edit();
             setName(ds);
         },
         [](ClientDataSet& ds) { ds.next(); }, "BeforePost,AfterPost,BeforeScroll,AfterScroll"},
        {"ScrollCancelsAnUntouchedNewRecord", [](ClientDataSet& ds) { ds.insert(); },
         [](ClientDataSet& ds) { ds.next(); }, "BeforeCancel,AfterCancel,BeforeScroll,AfterScroll"},
        {"Cancel",
         [&](ClientDataSet& ds) {
             ds.edit();
             setName(ds);
         },
         [](ClientDataSet& ds) { ds.cancel(); }, "BeforeCancel,AfterCancel"},
        {"CancelInBrowse", none, [](ClientDataSet& ds) { ds.cancel(); }, ""},
        {"Delete", none, [](ClientDataSet& ds) { ds.deleteRecord(); },
         "BeforeDelete,BeforeScroll,AfterDelete,AfterScroll"},
        {"DeleteANewRecordCancelsIt", [](ClientDataSet& ds) { ds.append(); },
         [](ClientDataSet& ds) { ds.deleteRecord(); }, "BeforeCancel,AfterCancel"},
        {"ApplyUpdates",
         [&](ClientDataSet& ds) {
             // Posted during preparation, so only the pending change remains and applyUpdates
             // fires just its own pair.
             ds.edit();
             setName(ds);
             ds.post();
         },
         [](ClientDataSet& ds) { ds.applyUpdates(0); }, "BeforeApplyUpdates,AfterApplyUpdates"},
        {"ApplyWhileEditing",
         [&](ClientDataSet& ds) {
             // The dataset is left in edit, so applyUpdates must post first and the Post pair
             // precedes its own.
             ds.edit();
             setName(ds);
         },
         [](ClientDataSet& ds) { ds.applyUpdates(0); }, "BeforePost,AfterPost,BeforeApplyUpdates,AfterApplyUpdates"},
    };
    for (const EventCase& c : cases) {
        // A fresh server for each case keeps one case's edits and deletes out of the next.
        StockServer server(3);
        ClientDataSet ds;
        connectStock(ds, server);
        ds.open();
        c.prepare(ds);
        EventLog log;
        log.attach(ds);
        c.act(ds);
        EXPECT_EQ(log.take(), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(DataSetEvents, OnNewRecordDefaultsAreNoModification)
{
    StockServer server(2);
    ClientDataSet ds;
    connectStock(ds, server);
    // Values set in OnNewRecord count as defaults. After append, QTY is 1 but isModified is false,
    // and only the later CODE assignment marks the record modified.
    ds.setHandler(DataSetEvent::OnNewRecord, [](ClientDataSet& d) { d.fieldByName("QTY")->setAsInteger(1); });
    ds.open();
    ds.append();
    EXPECT_EQ(ds.fieldByName("QTY")->asInteger(), 1);
    EXPECT_FALSE(ds.isModified());
    ds.fieldByName("CODE")->setAsString("N1");
    EXPECT_TRUE(ds.isModified());
}

struct AbortCase {
    const char* event;
    std::function<void(ClientDataSet&)> prepare;
    std::function<void(ClientDataSet&)> act;
    std::function<void(ClientDataSet&)> check;  // the dataset is as it was
};

TEST(DataSetEvents, AbortInABeforeEventStopsTheOperationAndKeepsEverything)
{
    auto editName = [](ClientDataSet& ds) {
        ds.edit();
        ds.fieldByName("NAME")->setAsString("typed");
    };
    auto stillEditing = [](ClientDataSet& ds) {
        EXPECT_EQ(ds.state(), dsEdit);
        EXPECT_EQ(ds.fieldByName("NAME")->asString(), "typed");
        EXPECT_EQ(ds.changeCount(), 0);
        EXPECT_EQ(ds.recNo(), 1);
    };
    // recordCount and rowCount both staying 3 shows that no row was added or removed by the
    // aborted operation.
    auto untouched = [](ClientDataSet& ds) {
        EXPECT_EQ(ds.state(), dsBrowse);
        EXPECT_EQ(ds.recordCount(), 3);
        EXPECT_EQ(ds.rowCount(), 3);
        EXPECT_EQ(ds.recNo(), 1);
        EXPECT_EQ(ds.changeCount(), 0);
    };
    // next and applyUpdates on an edited record are stopped in BeforePost, because both post
    // first. An abort in OnNewRecord undoes the append. An abort in BeforeScroll also stops
    // deleteRecord, since the delete scrolls before AfterDelete.
    const AbortCase cases[] = {
        {"BeforePost", editName, [](ClientDataSet& ds) { ds.post(); }, stillEditing},
        {"BeforePost", editName, [](ClientDataSet& ds) { ds.next(); }, stillEditing},
        {"BeforePost", editName, [](ClientDataSet& ds) { ds.applyUpdates(0); }, stillEditing},
        {"BeforeCancel", editName, [](ClientDataSet& ds) { ds.cancel(); }, stillEditing},
        {"BeforeInsert", none, [](ClientDataSet& ds) { ds.insert(); }, untouched},
        {"OnNewRecord", none, [](ClientDataSet& ds) { ds.append(); }, untouched},
        {"BeforeEdit", none, [](ClientDataSet& ds) { ds.edit(); }, untouched},
        {"BeforeDelete", none, [](ClientDataSet& ds) { ds.deleteRecord(); }, untouched},
        {"BeforeScroll", none, [](ClientDataSet& ds) { ds.next(); }, untouched},
        {"BeforeScroll", none, [](ClientDataSet& ds) { ds.deleteRecord(); }, untouched},
        {"BeforeClose", none, [](ClientDataSet& ds) { ds.close(); }, untouched},
        {"BeforeOpen", [](ClientDataSet& ds) { ds.close(); }, [](ClientDataSet& ds) { ds.open(); },
         [](ClientDataSet& ds) { EXPECT_FALSE(ds.isActive()); }},
    };
    for (const AbortCase& c : cases) {
        StockServer server(3);
        ClientDataSet ds;
        connectStock(ds, server);
        ds.open();
        c.prepare(ds);
        // The aborting handler is installed only after preparation, so the preparation itself runs
        // unhindered.
        ds.setHandler(QString::fromLatin1(c.event), [](ClientDataSet&) { Abort(); });
        EXPECT_THROW(c.act(ds), EAbort) << c.event;
        // The trace is added after the throw check, which carries its own message, so that it
        // labels the state checks that follow.
        SCOPED_TRACE(c.event);
        c.check(ds);
    }
}

TEST(DataSetEvents, RequiredFieldsMustHaveAValueBeforePosting)
{
    StockServer server(1);
    ClientDataSet ds;
    connectStock(ds, server);
    ds.open();
    ASSERT_TRUE(ds.fieldByName("CODE")->isRequired());  // from the provider's definitions
    ds.append();
    ds.fieldByName("NAME")->setAsString("no code");
    // The post is refused while CODE is empty, and the dataset stays in insert so the value can
    // still be supplied; after that the post succeeds and leaves one pending change.
    EXPECT_THROW(ds.post(), DatabaseError);
    EXPECT_EQ(ds.state(), dsInsert);
    ds.fieldByName("CODE")->setAsString("B1");
    ds.post();
    EXPECT_EQ(ds.changeCount(), 1);
}

TEST(DataSetEvents, HandlersAreFoundByNameAndCanBeSuspended)
{
    ClientDataSet ds;
    int scrolls = 0;
    ds.setHandler(DataSetEvent::AfterScroll, [&](ClientDataSet&) { ++scrolls; });
    // Saving and clearing by name, the way a framework walk suspends them.
    ClientDataSet::NotifyEvent saved = ds.handler("afterscroll");
    // Lookup ignores case, since "afterscroll" found the AfterScroll handler. Setting nullptr
    // clears the handler and setting the saved one restores it.
    ds.setHandler("AfterScroll", nullptr);
    EXPECT_FALSE(ds.handler(DataSetEvent::AfterScroll));
    ds.setHandler("AfterScroll", saved);
    ds.handler(DataSetEvent::AfterScroll)(ds);
    EXPECT_EQ(scrolls, 1);
    // An unknown event name throws DatabaseError instead of being ignored.
    EXPECT_THROW(ds.setHandler("AfterNothing", nullptr), DatabaseError);
}

}  // namespace

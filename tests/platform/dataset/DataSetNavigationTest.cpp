/*
 * Tests cursor movement on an opened dataset over a five-row stock server: BOF and EOF flags,
 * record numbers, append and insert, bookmarks across deletes, sorts and reopening, locate with
 * options, and the RowScope and ValueScope helpers that show another row or value without moving
 * the cursor. The fixture connects and opens the dataset before each test, so each test starts on
 * the first record, A001. The expectations rely on the server order A001 to A005, with NAME values
 * pear, Apple, fig, apple and Banana.
 */
#include "DataSetFixture.h"

#include "platform/dataset/DatabaseError.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qxtest;

namespace {

class Navigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectStock(ds, server);
        ds.open();
    }
    // code() reads the CODE text of whatever row the dataset currently shows, which is the scoped
    // row inside a RowScope.
    QString code() { return ds.fieldByName("CODE")->asString(); }
    StockServer server{5};
    ClientDataSet ds;
};

TEST_F(Navigation, CursorFlagsAndRecordNumbers)
{
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    // moveBy returns the number of records actually moved: from record 1, three steps reach record
    // 4, A004.
    EXPECT_EQ(ds.moveBy(3), 3);
    EXPECT_EQ(code(), "A004");
    EXPECT_EQ(ds.moveBy(5), 1);  // stops at the last record
    EXPECT_TRUE(ds.eof());
    // At the end, eof is set but recNo stays on the last record, 5, rather than going past it.
    EXPECT_EQ(ds.recNo(), 5);
    ds.prior();
    EXPECT_FALSE(ds.eof());
    // After prior the cursor is on record 4, so only three steps back are possible: moveBy(-10)
    // returns 3 and sets bof.
    EXPECT_EQ(ds.moveBy(-10), 3);
    EXPECT_TRUE(ds.bof());
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_FALSE(ds.bof());
    ds.setRecNo(2);
    EXPECT_EQ(code(), "A002");
    // An out-of-range record number throws, and the next check shows the cursor stays on record 2.
    EXPECT_THROW(ds.setRecNo(6), DatabaseError);
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(Navigation, EmptyDataSetIsBothBofAndEof)
{
    // The server's rows are cleared, so the dataset is closed and opened again to fetch the now
    // empty set.
    server.rows().clear();
    ds.close();
    ds.open();
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.isEmpty());
    // With no records, recNo reports -1, moveBy moves nothing, the field reads null and deleting
    // throws.
    EXPECT_EQ(ds.recNo(), -1);
    EXPECT_EQ(ds.moveBy(1), 0);
    EXPECT_TRUE(ds.fieldByName("CODE")->isNull());
    EXPECT_THROW(ds.deleteRecord(), DatabaseError);
}

TEST_F(Navigation, NewRecordHasNoRecordNumberAndReturnsWhereItCameFrom)
{
    ds.setRecNo(3);
    // Appending from record 3 adds a pending row: recNo is -1, and recordCount stays 5 while
    // rowCount already counts the new row, 6.
    ds.append();
    EXPECT_EQ(ds.recNo(), -1);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.rowCount(), 6);
    // Cancel returns the cursor to A003, where the append started.
    ds.cancel();
    EXPECT_EQ(code(), "A003");
    ds.insert();  // before the current record
    // insert puts the new row at zero-based row 2, before A003; after post it is record 3 and A003
    // moves to record 4.
    EXPECT_EQ(ds.currentRow(), 2);
    ds.fieldByName("CODE")->setAsString("N1");
    ds.post();
    EXPECT_EQ(column(ds, "CODE"), QStringList({"A001", "A002", "N1", "A003", "A004", "A005"}));
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_F(Navigation, BookmarksSurviveDeletesAndSortsButNotReopening)
{
    ds.setRecNo(4);
    Bookmark fourth = ds.getBookmark();
    ds.first();
    Bookmark first = ds.getBookmark();
    ds.deleteRecord();
    // The deleted record's bookmark becomes invalid and going to it throws, while A004's bookmark
    // still works after the resort by NAME.
    EXPECT_FALSE(ds.bookmarkValid(first));
    EXPECT_THROW(ds.gotoBookmark(first), DatabaseError);
    ds.setIndexFieldNames("NAME");
    ASSERT_TRUE(ds.bookmarkValid(fourth));
    ds.gotoBookmark(fourth);
    EXPECT_EQ(code(), "A004");
    Bookmark now = ds.getBookmark();
    // A bookmark taken again on the same record compares equal to the earlier one.
    EXPECT_EQ(ds.compareBookmarks(now, fourth), 0);
    ds.close();
    ds.open();
    EXPECT_FALSE(ds.bookmarkValid(fourth));  // a new opening, new records
}

TEST_F(Navigation, ABookmarkFollowsItsRecordThroughDeleteAndRestore)
{
    ds.setRecNo(2);
    Bookmark second = ds.getBookmark();
    ds.setRecNo(4);
    Bookmark fourth = ds.getBookmark();
    EXPECT_LT(ds.compareBookmarks(second, fourth), 0);
    ds.setRecNo(2);
    ds.deleteRecord();
    EXPECT_FALSE(ds.bookmarkValid(second));
    // After the delete, A004's bookmark compares above the record the cursor landed on.
    EXPECT_EQ(ds.compareBookmarks(fourth, ds.getBookmark()), 1);  // rows moved up
    // cancelUpdates restores the deleted A002, and its old bookmark becomes valid again.
    ds.cancelUpdates();
    ASSERT_TRUE(ds.bookmarkValid(second));
    ds.gotoBookmark(second);
    EXPECT_EQ(code(), "A002");
    ds.addIndex("down", "NAME", ixDescending);
    ds.setIndexName("down");  // pear, fig, apple (A004), Banana, Apple (A002)
    // Under the descending NAME index, A002 follows A004, so the comparison that was negative
    // becomes positive: bookmarks compare by the active order.
    EXPECT_GT(ds.compareBookmarks(second, fourth), 0);
}

TEST_F(Navigation, LocateByOneOrSeveralFieldsWithOptions)
{
    // fields is a semicolon-separated list, and values is either one value or an array with one
    // entry per field.
    struct Case {
        const char* fields;
        Variant values;
        LocateOptions options;
        const char* found;  // nullptr: not found, cursor stays
    };
    const Case cases[] = {
        {"CODE", Variant("A003"), 0, "A003"},
        {"NAME", Variant("apple"), 0, "A004"},  // case counts by default
        {"NAME", Variant("APPLE"), loCaseInsensitive, "A002"},
        {"NAME", Variant("ban"), loPartialKey, nullptr},  // "Banana": case differs
        {"NAME", Variant("ban"), loPartialKey | loCaseInsensitive, "A005"},
        {"QTY", Variant("20"), 0, "A003"},  // numbers compare by value
        {"CODE;QTY", Variant::array({"A002", 10}), 0, "A002"},
        {"CODE;QTY", Variant::array({"A002", 11}), 0, nullptr},
        {"NAME", Variant::null(), 0, nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts on record 5, so a failed locate shows up as the cursor still on A005.
        ds.setRecNo(5);
        bool found = ds.locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.found != nullptr) << c.fields;
        EXPECT_EQ(code(), c.found ? QString::fromLatin1(c.found) : QStringLiteral("A005")) << c.fields;
    }
    // An unknown field throws, and so does a single value given for two fields.
    EXPECT_THROW(ds.locate("NOPE", "x"), DatabaseError);
    EXPECT_THROW(ds.locate("CODE;QTY", "A001"), DatabaseError);
}

TEST_F(Navigation, RowScopeReadsAnotherRowWithoutMovingTheCursor)
{
    ds.setRecNo(2);
    ds.edit();
    // Record 2 is in edit with an unposted NAME while the scopes below read other rows.
    ds.fieldByName("NAME")->setAsString("being typed");
    {
        // RowScope takes a zero-based row: row 4 is A005, shown only until the scope ends.
        ClientDataSet::RowScope scope(ds, 4);
        EXPECT_EQ(code(), "A005");
    }
    // Row 1 is the row under edit, so the scope shows its edit buffer, and recNo still reports
    // record 2.
    ClientDataSet::RowScope current(ds, 1);
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "being typed");  // the edited row shows its buffer
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(Navigation, ValueScopeShowsAnotherValueThroughTheFieldsOwnText)
{
    Field* name = ds.fieldByName("NAME");
    Field* qty = ds.fieldByName("QTY");
    qty->setDisplayFormat("#,##0.00");
    name->setOnGetText([](Field& sender, QString& text, bool) { text = "<" + sender.asString() + ">"; });
    ds.setRecNo(2);
    {
        // NAME shows "kiwi" through its own OnGetText handler, while every other field keeps
        // reading record A002.
        ClientDataSet::ValueScope shown(ds, *name, Variant(QStringLiteral("kiwi")));
        EXPECT_EQ(name->displayText(), "<kiwi>");
        EXPECT_EQ(code(), "A002");  // the other fields read the record
        {
            // The nested scope shows 12345 through QTY's display format, and NAME meanwhile falls
            // back to its record value; after the inner scope ends, NAME shows kiwi again and QTY
            // shows its record value, 10.
            ClientDataSet::ValueScope inner(ds, *qty, Variant(12345));
            EXPECT_EQ(qty->displayText(), "12,345.00");
            EXPECT_EQ(name->displayText(), "<Apple>");  // one field is shown at a time
        }
        EXPECT_EQ(name->displayText(), "<kiwi>");
        EXPECT_EQ(qty->displayText(), "10.00");
    }
    // After both scopes end, NAME shows its record value and the cursor has not moved.
    EXPECT_EQ(name->displayText(), "<Apple>");
    EXPECT_EQ(ds.recNo(), 2);
}

}  // namespace

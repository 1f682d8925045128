/*
 * Tests ordering in ClientDataSet. It covers ascending order through setIndexFieldNames and named
 * indexes from addIndex with descending, case-insensitive and mixed-direction options. It also
 * covers Chinese text, moving an edited record when it is posted, replacing an index by name,
 * refusing unknown names, and indexes on a dataset fetched in packets. The fixture opens eight
 * rows whose names sort differently from their codes.
 */
#include "DataSetFixture.h"

#include "platform/dataset/DatabaseError.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qxtest;

namespace {

class Indexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectStock(ds, server);
        ds.open();
    }
    StockServer server{8};  // names: pear Apple fig apple Banana cherry date Elder
    ClientDataSet ds;
};

TEST_F(Indexes, OrdersAscendingDescendingAndWithoutCase)
{
    struct Case {
        const char* name;
        std::function<void(ClientDataSet&)> choose;
        QStringList codes;
    };
    // Case-sensitive order puts capitalised names first: Apple A002, Banana A005, Elder A008, then
    // apple, cherry, date, fig, pear. Without case, Apple and apple tie and keep their default
    // order, A002 before A004.
    const Case cases[] = {
        {"IndexFieldNames is ascending and case-sensitive",
         [](ClientDataSet& d) { d.setIndexFieldNames("NAME"); },
         {"A002", "A005", "A008", "A004", "A006", "A007", "A003", "A001"}},
        {"Descending index",
         [](ClientDataSet& d) {
             d.addIndex("byQtyDown", "QTY", ixDescending);
             d.setIndexName("byQtyDown");
         },
         {"A008", "A007", "A006", "A005", "A004", "A003", "A002", "A001"}},
        {"Case-insensitive keeps the default order among equals",
         [](ClientDataSet& d) {
             d.addIndex("byName", "NAME", ixCaseInsensitive);
             d.setIndexName("byName");
         },
         {"A002", "A004", "A005", "A006", "A007", "A008", "A003", "A001"}},
        {"One field descending, the next ascending",
         [](ClientDataSet& d) {
             // The fourth argument makes NAME descending: pear, fig, Elder and so on down to the
             // Apple/apple tie, which CODE then orders ascending as A002, A004.
             d.addIndex("mixed", "NAME;CODE", ixCaseInsensitive, "NAME");
             d.setIndexName("mixed");
         },
         {"A001", "A003", "A008", "A007", "A006", "A005", "A002", "A004"}},
        {"Back to the default order",
         [](ClientDataSet& d) {
             d.setIndexFieldNames("NAME");
             d.setIndexFieldNames("");
         },
         {"A001", "A002", "A003", "A004", "A005", "A006", "A007", "A008"}},
    };
    // All cases run on the same dataset, each replacing the ordering chosen before it.
    for (const Case& c : cases) {
        c.choose(ds);
        EXPECT_EQ(column(ds, "CODE"), c.codes) << c.name;
    }
}

TEST_F(Indexes, ChineseTextsSortInTheDatabaseCodePageOrder)
{
    // In code page 936 the common characters follow pinyin: 白 bai, 红 hong, 绿 lü.
    server.rows()[0][1] = QStringLiteral("绿");
    server.rows()[1][1] = QStringLiteral("白");
    server.rows()[2][1] = QStringLiteral("红");
    // Reopening makes the dataset fetch the changed server rows.
    ds.close();
    ds.open();
    ds.setIndexFieldNames("NAME");
    QStringList names = column(ds, "NAME");
    // Only the last three names are compared, because the five Latin names sort ahead of the
    // Chinese ones.
    EXPECT_EQ(names.mid(names.size() - 3),
              QStringList({QStringLiteral("白"), QStringLiteral("红"), QStringLiteral("绿")}));
}

TEST_F(Indexes, EditingKeepsTheOrderAndPostingMovesTheRecordWithTheCursor)
{
    ds.setIndexFieldNames("QTY");
    ds.setRecNo(2);  // A002, QTY 10
    ds.edit();
    ds.fieldByName("QTY")->setAsInteger(55);
    // currentRow counts from zero and recNo from one, so record 2 is row 1.
    EXPECT_EQ(ds.currentRow(), 1);  // no move while editing
    EXPECT_EQ(column(ds, "CODE").at(1), "A002");
    ds.post();
    EXPECT_EQ(ds.fieldByName("CODE")->asString(), "A002");
    // The QTY order becomes 0, 20, 30, 40, 50, 55, 60, 70, so the edited A002 is sixth.
    EXPECT_EQ(ds.recNo(), 6);  // after QTY 50, before 60
    ds.append();
    ds.fieldByName("CODE")->setAsString("N1");
    ds.fieldByName("QTY")->setAsInteger(-1);
    ds.post();
    // -1 sorts below every other quantity, so the new record becomes first.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(column(ds, "CODE").first(), "N1");
    ds.setIndexFieldNames("");
    EXPECT_EQ(column(ds, "CODE").last(), "N1");  // the default order has it at the end
}

TEST_F(Indexes, ReplacingTheCurrentIndexReordersAtOnce)
{
    ds.addIndex("byQty", "QTY");
    ds.setIndexName("byQty");
    EXPECT_EQ(column(ds, "CODE").first(), "A001");
    // The same name in different case replaces the index rather than adding a second one. Because
    // it is the current index, the rows reorder immediately.
    ds.addIndex("BYQTY", "QTY", ixDescending);
    EXPECT_EQ(ds.indexDefs().size(), 1);
    EXPECT_EQ(column(ds, "CODE").first(), "A008");
    EXPECT_TRUE(ds.findIndexDef("byqty")->isDescending("QTY"));
}

TEST_F(Indexes, UnknownFieldsAreRefusedAndTheOrderKept)
{
    ds.setIndexFieldNames("NAME");
    QStringList before = column(ds, "CODE");
    EXPECT_THROW(ds.setIndexFieldNames("NOPE"), DatabaseError);
    // The refused call leaves both the previous index field names and the previous row order in
    // place.
    EXPECT_EQ(ds.indexFieldNames(), "NAME");
    EXPECT_THROW(ds.setIndexName("noSuchIndex"), DatabaseError);
    EXPECT_EQ(column(ds, "CODE"), before);
}

TEST(IndexesOnPackets, AnIndexOrdersTheWholeQuery)
{
    StockServer server(8);
    ClientDataSet ds;
    connectStock(ds, server, 3);
    ds.open();
    ds.setRecNo(2);
    ds.setIndexFieldNames("QTY");
    EXPECT_EQ(ds.recordCount(), 8);                         // every packet was fetched first
    EXPECT_EQ(ds.fieldByName("CODE")->asString(), "A002");  // the cursor stays on its record
    ds.addIndex("down", "QTY", ixDescending);
    ds.setIndexName("down");
    // In descending QTY order only A001, with QTY 0, lies below A002, with QTY 10, so A002 is
    // seventh of eight.
    EXPECT_EQ(ds.recNo(), 7);

    ClientDataSet preset;
    connectStock(preset, server, 3);
    // Setting the index before opening makes the dataset open already ordered over all eight rows,
    // and the first record is A002 with the name Apple.
    preset.setIndexFieldNames("NAME");
    preset.open();
    EXPECT_EQ(preset.recordCount(), 8);
    EXPECT_EQ(preset.fieldByName("CODE")->asString(), "A002");
}

}  // namespace

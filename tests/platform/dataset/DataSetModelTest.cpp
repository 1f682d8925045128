/*
 * Tests DataSetModel, the Qt item model over a DataSource. Columns are the visible fields with
 * their labels and display texts, and rows arrive packet by packet through fetchMore. Dataset
 * edits, inserts, deletes and reorders surface as dataChanged, rowsInserted, rowsRemoved,
 * rowsMoved or modelReset, and setData edits through the fields. The fixture opens ten rows
 * fetched in one go and runs QAbstractItemModelTester, which fails the test on any inconsistent
 * answer or signal.
 */
#include "DataSetFixture.h"

#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace qx;
using namespace qxtest;

namespace {

// The whole query at once: the item-model tester fetches on its own after
// every reset, while it still counts the reset as in progress.
class Model : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectStock(ds, server);
        source.setDataSet(&ds);
        ds.open();
    }
    QString cell(int row, int column) { return model.index(row, column).data().toString(); }
    StockServer server{10};
    ClientDataSet ds;
    DataSource source;
    DataSetModel model{&source};
    // Checks every signal and answer of the model for consistency.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(Model, ColumnsAreTheVisibleFieldsShowingTheirDisplayTexts)
{
    ds.fieldByName("QTY")->setVisible(false);
    ds.fieldByName("NAME")->setDisplayLabel("Name");
    ds.fieldByName("PRICE")->setDisplayFormat("0.00");
    ds.fieldByName("NAME")->setOnGetText([](Field& f, QString& text, bool) { text = f.asString().toUpper(); });
    // Hiding QTY leaves CODE, NAME and PRICE as columns 0 to 2. Row 3 has PRICE 1.5 * 3 = 4.5,
    // which the format shows as "4.50", while FieldValueRole returns the raw number.
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(cell(1, 0), "A002");
    EXPECT_EQ(cell(1, 1), "APPLE");
    EXPECT_EQ(cell(3, 2), "4.50");
    EXPECT_EQ(model.index(3, 2).data(DataSetModel::FieldValueRole).toDouble(), 4.5);
    // The numeric PRICE column is right-aligned.
    EXPECT_EQ(model.index(3, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(ds.recNo(), 1);  // painting moves no cursor
}

TEST(ModelPackets, RowsArriveOnePacketAtATime)
{
    StockServer server(10);
    ClientDataSet ds;
    connectStock(ds, server, 4);
    DataSource source;
    source.setDataSet(&ds);
    DataSetModel model(&source);
    ds.open();
    EXPECT_EQ(model.rowCount(), 4);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    // Four rows per packet gives counts of 4, 8 and then 10. The first fetchMore's rowsInserted
    // reports the first and last new rows, 4 and 7.
    EXPECT_EQ(model.rowCount(), 8);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 4);
    EXPECT_EQ(inserted[0][2].toInt(), 7);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 10);
    // The last packet held only two rows, so nothing is left to fetch.
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.index(9, 0).data().toString(), "A010");
    EXPECT_EQ(ds.recNo(), 1);  // fetching moves no cursor
}

TEST_F(Model, EditsInsertsAndDeletesAreSignalledRowByRow)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    ds.setRecNo(2);
    ds.edit();
    ds.fieldByName("NAME")->setAsString("kiwi");
    EXPECT_EQ(cell(1, 1), "kiwi");
    ASSERT_FALSE(changed.isEmpty());
    // Record 2 is model row 1, and the dataChanged signal comes while the record is still being
    // edited, before post.
    EXPECT_EQ(changed.last()[0].toModelIndex().row(), 1);
    ds.post();

    ds.insert();
    EXPECT_EQ(model.rowCount(), 11);
    EXPECT_EQ(inserted.size(), 1);
    // Inserting at record 2 puts the new row at index 1, which is the first-row argument of the
    // signal.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(removed.size(), 1);

    ds.deleteRecord();
    EXPECT_EQ(model.rowCount(), 9);
    EXPECT_EQ(removed.size(), 2);
    // Cancel and delete each remove a single row; only the index change that follows reorders
    // everything through a reset.
    EXPECT_EQ(reset.size(), 0);

    ds.setIndexFieldNames("NAME");
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 9);
    EXPECT_EQ(cell(0, 1), "Apple");
}

TEST_F(Model, PostingUnderAnIndexMovesTheRow)
{
    ds.setIndexFieldNames("QTY");
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    ds.first();
    ds.edit();
    ds.fieldByName("QTY")->setAsInteger(35);
    ds.post();
    // QTY 0 becomes 35, so A001 moves from row 0 to row 3, after 10, 20 and 30, in one rowsMoved
    // signal.
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(cell(3, 0), "A001");
    EXPECT_EQ(cell(0, 0), "A002");
}

TEST_F(Model, SetDataEditsThroughTheFieldAndReportsRefusals)
{
    QSignalSpy errors(&model, &DataSetModel::errorOccurred);
    QModelIndex qty = model.index(2, 2);
    ASSERT_TRUE(model.flags(qty) & Qt::ItemIsEditable);
    // setData moves the cursor to the row's record, record 3, and starts an edit. "seventy" cannot
    // convert, so the call returns false, emits errorOccurred and keeps 77.
    EXPECT_TRUE(model.setData(qty, "77"));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.state(), dsEdit);
    EXPECT_EQ(cell(2, 2), "77");
    EXPECT_FALSE(model.setData(qty, "seventy"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(cell(2, 2), "77");
    ds.fieldByName("CODE")->setReadOnly(true);
    // A read-only field makes its column non-editable.
    EXPECT_FALSE(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);
}

TEST_F(Model, EditingAnotherRowWhileANewRecordIsOpenReachesTheRightRecord)
{
    ds.setRecNo(2);
    ds.insert();  // an untouched new record at row 1
    ASSERT_EQ(cell(4, 0), "A004");
    // With the new row at index 1, model row 4 is A004. Cancelling the new row shifts the rows,
    // yet the edit still reaches A004 rather than the record now in row 4.
    EXPECT_TRUE(model.setData(model.index(4, 1), "kiwi"));  // leaving the new record cancels it
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(ds.fieldByName("CODE")->asString(), "A004");
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "kiwi");
}

TEST_F(Model, DisabledControlsMeanOneResetAndDisabledSourcesShowNothing)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ds.disableControls();
    ds.append();
    ds.fieldByName("CODE")->setAsString("N1");
    ds.post();
    ds.first();
    ds.deleteRecord();
    // While controls are disabled no row signals go out; enabling them gives a single reset. The
    // appended N1 and the deleted A001 leave ten rows, with N1 last.
    EXPECT_EQ(inserted.size(), 0);
    ds.enableControls();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(cell(9, 0), "N1");

    source.setEnabled(false);
    // A disabled source shows no rows or columns, re-enabling restores them, and closing the
    // dataset empties the model.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    source.setEnabled(true);
    EXPECT_EQ(model.rowCount(), 10);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace

// A record someone else saved or deleted meanwhile, as the reconcile
// handler settles it: merged onto the server's record, or added again.

#include "DataSetFixture.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qxtest;

namespace {

class StaleRecord : public ::testing::Test {
protected:
    StockServer stock{3};
    ClientDataSet data;

    void SetUp() override
    {
        connectStock(data, stock);
        data.open();
        data.setRecNo(2);  // A002: "Apple", quantity 10, price 1.5
        data.edit();
        data.fieldByName("NAME")->setAsString("mine");
        // Posting leaves the edit pending until applyUpdates, which each test calls after changing
        // the server's copy of A002.
        data.post();
    }
    // Applies once, the handler deciding for the refused record.
    int applyWith(const std::function<void(ReconcileError&, ReconcileAction&)>& decide)
    {
        // The return value is the number of records left unapplied: 1 when the handler only looks,
        // 0 once a later apply goes through.
        data.setOnReconcileError(
            [&](ClientDataSet&, ReconcileError& e, UpdateKind, ReconcileAction& action) { decide(e, action); });
        return data.applyUpdates(0);
    }
    QString current(const char* field)
    {
        // locate moves the cursor onto A002, so the field read comes from that record even after a
        // merge or reinsert has changed it.
        EXPECT_TRUE(data.locate("CODE", "A002"));
        return data.fieldByName(QLatin1String(field))->asString();
    }
};

TEST_F(StaleRecord, TheRefusalCarriesTheValuesTheChangeStartedFrom)
{
    // Row index 1 on the server is A002, so its quantity no longer matches the 10 the local edit
    // started from, and the update is refused.
    stock.rows()[1][2] = 77;  // they changed the quantity
    QList<ReconcileError> errors;
    EXPECT_EQ(applyWith([&](ReconcileError& e, ReconcileAction&) { errors << e; }), 1);
    ASSERT_EQ(errors.size(), 1);
    // The original values are what was fetched, the new ones the local edit, the server's the row
    // as it stands now with quantity 77.
    EXPECT_EQ(errors[0].originalValues, (VariantList{"A002", "Apple", 10, 1.5}));
    EXPECT_EQ(errors[0].newValues, (VariantList{"A002", "mine", 10, 1.5}));
    EXPECT_EQ(errors[0].serverValues, (VariantList{"A002", "Apple", 77, 1.5}));
}

TEST_F(StaleRecord, AMergeRestsTheMergedValuesOnTheServersRecord)
{
    stock.rows()[1][2] = 77;
    EXPECT_EQ(applyWith([](ReconcileError& e, ReconcileAction& action) {
                  // Only the quantity is copied from the server, so the merged record is name
                  // "mine" with quantity 77, still pending as one change.
                  e.newValues[2] = e.serverValues[2];  // their quantity, my name
                  action = raMerge;
              }),
              1);
    EXPECT_EQ(data.changeCount(), 1);
    EXPECT_EQ(current("NAME"), "mine");
    EXPECT_EQ(current("QTY"), "77");
    // Applied again, it goes through: nothing of theirs is lost.
    EXPECT_EQ(data.applyUpdates(0), 0);
    EXPECT_EQ(stock.rows()[1], (VariantList{"A002", "mine", 77, 1.5}));
}

TEST_F(StaleRecord, AMergeThatEndsAsTheServersRecordLeavesNothingToApply)
{
    stock.rows()[1][1] = "theirs";
    applyWith([](ReconcileError& e, ReconcileAction& action) {
        // Taking every server value makes the merged record equal to theirs, so the pending change
        // disappears: changeCount 0 and the name shows "theirs".
        e.newValues = e.serverValues;
        action = raMerge;
    });
    EXPECT_EQ(data.changeCount(), 0);
    EXPECT_EQ(current("NAME"), "theirs");
}

TEST_F(StaleRecord, ARecordTheServerNoLongerHoldsCanBeAddedAgain)
{
    // With A002 gone from the server, the refusal carries an empty serverValues list.
    stock.rows().removeAt(1);
    QList<ReconcileError> errors;
    applyWith([&](ReconcileError& e, ReconcileAction& action) {
        errors << e;
        action = raReinsert;
    });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].serverValues.isEmpty());
    EXPECT_EQ(data.changeCount(), 1);
    ASSERT_TRUE(data.locate("CODE", "A002"));
    // Reinsert turns the pending update into an insert, so the next apply adds A002 as a new row,
    // after the two left, at index 2.
    EXPECT_EQ(data.updateStatus(), usInserted);
    EXPECT_EQ(data.applyUpdates(0), 0);
    ASSERT_EQ(stock.rows().size(), 3);
    EXPECT_EQ(stock.rows()[2], (VariantList{"A002", "mine", 10, 1.5}));
}

}  // namespace

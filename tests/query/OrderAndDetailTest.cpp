/*
 * Checks how sort entries become an ORDER BY text and how a detail-table condition is added to the
 * master condition as a correlated count subquery. Each entry holds a label, a TAB and a column,
 * plus a descending flag. Columns take the table alias unless they are extra columns. When the
 * detail filter cannot be tied to its master row, the master condition comes back alone.
 */
#include "query/DetailCondition.h"
#include "query/OrderBy.h"

#include <gtest/gtest.h>

namespace {

// A column found in this list as a whole word is an extra column and is written without the table
// alias.
const QString kExtra = QStringLiteral("ADM.MB002 ProgName");

TEST(OrderBy, QualifiedNamesWithTheirDirection)
{
    const QList<TSortEntry> entries = {
        {QStringLiteral("单据性质      \tMB001"), false},
        {QStringLiteral("凭证单别      \tMB002"), true},
    };
    EXPECT_EQ(BuildOrderBy(entries, QStringLiteral("T"), kExtra), QStringLiteral("T.MB001 asc,T.MB002 desc"));
    // False gives asc and true gives desc; an empty alias leaves every column bare.
    EXPECT_EQ(BuildOrderBy(entries, QString(), kExtra), QStringLiteral("MB001 asc,MB002 desc"));
}

TEST(OrderBy, ExtraColumnsStayUnqualifiedBlankNamesAreLeftOut)
{
    const QList<TSortEntry> entries = {
        {QStringLiteral("程序\tADM.MB002"), true},
        {QStringLiteral("空\t  "), false},
    };
    // The blank column after the TAB is dropped together with its comma, so one entry remains.
    EXPECT_EQ(BuildOrderBy(entries, QStringLiteral("T"), kExtra), QStringLiteral("ADM.MB002 desc"));
}

TEST(OrderBy, EmptyListGivesEmptyOrderAndTheCallerFallsBackToTheKeys)
{
    const QString order = BuildOrderBy({}, QStringLiteral("T"), kExtra);
    EXPECT_EQ(order, QString());
    // An empty order falls back to the key fields; any other order is kept as given.
    EXPECT_EQ(OrderOrKeyFields(order, QStringLiteral("MB001,MB002")), QStringLiteral("MB001,MB002"));
    EXPECT_EQ(OrderOrKeyFields(QStringLiteral("T.MB001 asc"), QStringLiteral("MB001")), QStringLiteral("T.MB001 asc"));
}

TDetailFilterInput detailInput()
{
    TDetailFilterInput input;
    input.Condition = QStringLiteral("T.A = 1");
    input.TableName = QStringLiteral("T");
    input.KeyFields = QStringLiteral("TA001, TA002");
    input.DetailTable = QStringLiteral("D");
    input.DetailKeys = QStringLiteral("TB001,TB002");
    input.DetailCondition = QStringLiteral("D.TB004 > 5");
    input.DatabaseName = QStringLiteral("DEMO");
    return input;
}

TEST(DetailFilter, CountsMatchingDetailRowsOfTheMasterRow)
{
    // Keys pair by position after trimming (TA001 with TB001, TA002 with TB002), and the database
    // name prefixes the detail table with two dots.
    EXPECT_EQ(BuildFullCondition(detailInput()),
              QStringLiteral("(T.A = 1) and  ( select count(*) FROM DEMO..D D where  (T.TA001=D.TB001) and "
                             " (T.TA002=D.TB002) and  ( D.TB004 > 5 ) ) > 0 "));
}

TEST(DetailFilter, WithoutMasterConditionOrDatabaseQualifier)
{
    TDetailFilterInput input = detailInput();
    input.Condition.clear();
    input.QualifyWithDatabase = false;
    input.KeyFields = QStringLiteral("TA001");
    input.DetailKeys = QStringLiteral("TB001");
    EXPECT_EQ(BuildFullCondition(input),
              QStringLiteral(" ( select count(*) FROM D D where  (T.TA001=D.TB001) and  ( D.TB004 > 5 ) ) > 0 "));
}

TEST(DetailFilter, PlainConditionWhenTheFilterCannotBeTiedToItsMasterRow)
{
    TDetailFilterInput blank = detailInput();
    blank.DetailCondition = QStringLiteral("  ");
    TDetailFilterInput unpaired = detailInput();
    unpaired.DetailKeys = QStringLiteral("TB001");
    TDetailFilterInput noKeys = detailInput();
    noKeys.KeyFields.clear();
    noKeys.DetailKeys.clear();
    TDetailFilterInput emptyKey = detailInput();
    emptyKey.KeyFields = QStringLiteral("TA001,");
    // Each input fails in one way: a blank detail condition, two master keys against one detail
    // key, no keys at all, or an empty key from the trailing comma.
    for (const TDetailFilterInput& input : {blank, unpaired, noKeys, emptyKey})
        EXPECT_EQ(BuildFullCondition(input), QStringLiteral("T.A = 1"));
}

}  // namespace

/*
 * Tests BuildAdvancedQuery on one input: a two-line condition memo, a detail condition memo, one
 * sort entry, and master and detail tables with their keys. Without the detail filter the memo is
 * passed through untouched. With it, both memos are trimmed and the condition is bracketed and
 * joined by "and" to a count over the detail table, matched on the key fields, that must be above
 * zero. A blank detail memo leaves just the trimmed condition.
 */
#include "query/AdvancedQuery.h"

#include <gtest/gtest.h>

namespace {

TAdvancedQueryInput input()
{
    TAdvancedQueryInput in;
    in.ConditionText = QStringLiteral("(T.MB001 = 'A')\r\n  OR (T.MB001 = 'B')\r\n");
    in.DetailConditionText = QStringLiteral(" (D.TB004 > 5) \r\n");
    // The entry holds a label and, after a tab, the field. Its true flag yields "desc", as the
    // expected order shows.
    in.SortEntries = {{QStringLiteral("单据性质\tMB001"), true}};
    in.TableName = QStringLiteral("T");
    in.KeyFields = QStringLiteral("MB001");
    in.DetailTable = QStringLiteral("D");
    in.DetailKeys = QStringLiteral("TB001");
    in.DatabaseName = QStringLiteral("DEMO");
    return in;
}

TEST(AdvancedQuery, WithoutDetailFilterTheMemoIsTakenWithItsLineBreaks)
{
    const TAdvancedQuery query = BuildAdvancedQuery(input());
    EXPECT_EQ(query.Condition, input().ConditionText);
    EXPECT_EQ(query.ResultCondition(false), input().ConditionText);
    EXPECT_EQ(query.OrderBy, QStringLiteral("T.MB001 desc"));
}

TEST(AdvancedQuery, DetailFilterTrimsBothMemosAndExtendsTheCondition)
{
    TAdvancedQueryInput in = input();
    in.DetailFilter = true;
    const TAdvancedQuery query = BuildAdvancedQuery(in);
    EXPECT_EQ(query.Condition, QStringLiteral("(T.MB001 = 'A')\r\n  OR (T.MB001 = 'B')"));
    EXPECT_EQ(query.DetailCondition, QStringLiteral("(D.TB004 > 5)"));
    EXPECT_EQ(query.ResultCondition(true),
              QStringLiteral("((T.MB001 = 'A')\r\n  OR (T.MB001 = 'B')) and  ( select count(*) FROM DEMO..D D "
                             "where  (T.MB001=D.TB001) and  ( (D.TB004 > 5) ) ) > 0 "));

    in.DetailConditionText = QStringLiteral("  ");
    EXPECT_EQ(BuildAdvancedQuery(in).ResultCondition(true), QStringLiteral("(T.MB001 = 'A')\r\n  OR (T.MB001 = 'B')"));
}

}  // namespace

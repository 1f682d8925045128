/*
 * Tests DateTextToYMD, which splits a date text at the separator, trims each part and reorders the
 * parts into yyyymmdd by date order 1 to 5. It also tests YearMonthToCompact, which does the same
 * for year and month. A text with the wrong number of parts, a part that is not a non-negative
 * number, an unknown order or a missing separator gives an empty string.
 */
#include "query/DateCondition.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTextToYMD, EachDateOrderPlacesYearMonthAndDay)
{
    struct Case {
        const char* text;
        int order;
        const char* separator;
        const char* expected;
    } cases[] = {
        {"2004/5/7", 1, "/", "20040507"},
        {"5/7/2004", 2, "/", "20040507"},
        {"7/5/2004", 3, "/", "20040507"},
        {"93/5/7", 4, "/", "20040507"},
        {"093-05-07", 5, "-", "20040507"},
        {" 2004 / 12 / 31 ", 1, "/", "20041231"},
        {"", 1, "/", ""},
        {"   ", 1, "/", ""},
        {"2004/5", 1, "/", ""},      // two parts
        {"2004/5/7/1", 1, "/", ""},  // four parts
        {"2004/May/7", 1, "/", ""},  // not a number
        {"2004/-5/7", 1, "/", ""},   // negative
        {"2004/5/7", 6, "/", ""},    // unknown order
        {"2004/5/7", 0, "/", ""},
        {"2004/5/7", 1, "", ""},   // no separator to split at
        {"2004-5-7", 1, "/", ""},  // other separator
    };
    // Order 1 is year first, 2 is month, day, year, and 3 is day, month, year. Orders 4 and 5 map
    // a shorter year forward, 93 and 093 both giving 2004, and 115 giving 2026 in the year-month
    // test below.
    for (const Case& c : cases)
        EXPECT_EQ(DateTextToYMD(QString::fromUtf8(c.text), c.order, QString::fromUtf8(c.separator)),
                  QString::fromUtf8(c.expected))
            << c.text << " order " << c.order;
}

TEST(YearMonthToCompact, FollowsTheDateOrder)
{
    EXPECT_EQ(YearMonthToCompact(QStringLiteral("2026/5"), 1, QStringLiteral("/")), QStringLiteral("202605"));
    EXPECT_EQ(YearMonthToCompact(QStringLiteral("05/2026"), 2, QStringLiteral("/")), QStringLiteral("202605"));
    EXPECT_EQ(YearMonthToCompact(QStringLiteral("115/05"), 4, QStringLiteral("/")), QStringLiteral("202605"));
    EXPECT_EQ(YearMonthToCompact(QStringLiteral("  "), 1, QStringLiteral("/")), QString());
}

}  // namespace

/*
 * Checks formatFloat and formatDateTime against picture strings: each case gives a picture and a
 * value with the exact text expected. The float cases share one table, so a failing line names its
 * picture and value. The date cases first turn a date and time into a day number with
 * dateTimeToDays, then format that number.
 */
#include "platform/core/ValueFormat.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

TEST(ValueFormat, FormatFloatPictures)
{
    // Pictures split by semicolons pick a section by the value's sign, so -5 gives "(5.00)". A
    // quoted text in the zero section is printed as it stands, as "0;-0;'zero'" shows.
    const FloatCase cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0.0, "0.00"},
        {"#,##0.#######", 1234.5, "1,234.5"},
        {"#,##0.#######", 1000000.0, "1,000,000"},
        {"##0.#######", 0.125, "0.125"},
        {"#,##0.", 5.0, "5"},
        {"0.00", 2.675, "2.68"},  // rounds on the digits the user sees
        {"0.00", 0.005, "0.01"},
        {"0.00", -0.001, "0.00"},  // no minus in front of a zero
        {"#", 0.0, ""},
        {"000", 7.0, "007"},
        {"0.0", 99.96, "100.0"},
        {"#,##0.00;(#,##0.00)", -5.0, "(5.00)"},
        {"0;-0;'zero'", 0.0, "zero"},
        {"0.00 %", 12.5, "12.50 %"},
        {"", 0.1, "0.1"},
        {"", 1e6, "1000000"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.expected))
            << c.format << " " << c.value;
}

TEST(ValueFormat, FormatDateTimePictures)
{
    double day = dateTimeToDays(QDateTime(QDate(2026, 12, 7), QTime(9, 5, 3)));
    EXPECT_EQ(formatDateTime("yyyy/mm/dd hh:nn:ss", day), "2026/12/07 09:05:03");
    EXPECT_EQ(formatDateTime("yy-m-d", day), "26-12-7");
    // "mm" right after "hh" is read as minutes here, so 9:05 prints "09:05" and not the month.
    EXPECT_EQ(formatDateTime("hh:mm", day), "09:05");  // minutes after an hour
    EXPECT_EQ(formatDateTime("\"Day\" d", day), "Day 7");
    // An empty picture at midnight prints only the date, in the year/month/day form.
    EXPECT_EQ(formatDateTime("", dateTimeToDays(QDateTime(QDate(2026, 12, 7), QTime(0, 0)))), "2026/12/07");
}

}  // namespace

/*
 * Tests the date text helpers, which write day-count doubles as formatted texts, read them back,
 * and read compact digit texts. A date is a double whose whole part counts days from a fixed epoch
 * and whose fraction is the time of day, and 0 stands for no date in both directions. Formats 1, 2
 * and 3 put the year, the month and the day first. Formats 4 and 5 write a ROC year (the year
 * minus 1911), format 4 with at least two digits and format 5 with at least three.
 */
#include "lib/DateTexts.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

// Day count from QDate(1899, 12, 30), the epoch the helpers' results are compared against; the
// epoch itself gives 0.
double days(int y, int m, int d)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}
// Fraction of a day from hours, minutes, seconds and milliseconds: 12:00:00.000 gives 43200000 /
// 86400000 = 0.5.
double timeOfDay(int h, int n, int s, int ms)
{
    return (((h * 60 + n) * 60 + s) * 1000 + ms) / 86400000.0;
}

struct FormatCase {
    int formatNo;
    QString separator;
    QString text;
};

// 7 December 2026 in every format, both ways.
TEST(DateTexts, FiveFormatsWriteAndReadBack)
{
    const double date = days(2026, 12, 7);
    // 2026 becomes ROC year 115. With an empty separator the fields are simply joined, so formats
    // 4 and 5 give the same text. The separator "-/" writes only its first character, and reading
    // it back still succeeds.
    const FormatCase cases[] = {
        {1, "/", "2026/12/07"}, {2, "/", "12/07/2026"},  {3, "-", "07-12-2026"}, {4, "/", "115/12/07"},
        {5, ".", "115.12.07"},  {1, "-/", "2026-12-07"}, {1, "", "20261207"},    {2, "", "12072026"},
        {3, "", "07122026"},    {4, "", "1151207"},      {5, "", "1151207"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(DateToFmtStr(c.formatNo, c.separator, date), c.text);
        EXPECT_EQ(FmtStrToDate(c.text, c.formatNo, c.separator), date);
        EXPECT_EQ(FmtStrToYMD(c.text, c.formatNo, c.separator), "20261207");
    }
}

TEST(DateTexts, RocYearsKeepTheirMinimumDigits)
{
    // 1921 is ROC year 10, padded to "10" by format 4 and "010" by format 5; 1915 is year 4,
    // written "04". Reading accepts fields without padding.
    EXPECT_EQ(DateToFmtStr(4, "/", days(1921, 1, 2)), "10/01/02");
    EXPECT_EQ(DateToFmtStr(5, "/", days(1921, 1, 2)), "010/01/02");
    EXPECT_EQ(DateToFmtStr(4, "/", days(1915, 3, 4)), "04/03/04");
    EXPECT_EQ(FmtStrToDate("010/01/02", 5, "/"), days(1921, 1, 2));
    EXPECT_EQ(FmtStrToYMD("10/1/2", 4, "/"), "19210102");
}

TEST(DateTexts, WritingGivesNothingForNoDateOrAnUnknownFormat)
{
    // 0 means no date, and formats outside 1 to 5 are unknown; both give an empty text, for dates
    // and for date-times alike.
    EXPECT_EQ(DateToFmtStr(1, "/", 0), "");
    EXPECT_EQ(DateToFmtStr(0, "/", days(2026, 1, 1)), "");
    EXPECT_EQ(DateToFmtStr(6, "/", days(2026, 1, 1)), "");
    EXPECT_EQ(DateTimeToFmtStr(1, "/", 0), "");
    EXPECT_EQ(DateTimeToFmtStr(7, "/", days(2026, 1, 1)), "");
}

TEST(DateTexts, DateTimesCarryMilliseconds)
{
    // The time follows after a space, with a colon before the milliseconds, which always take
    // three digits: 42 is written "042".
    const double moment = days(2026, 12, 7) + timeOfDay(13, 5, 9, 42);
    EXPECT_EQ(DateTimeToFmtStr(1, "/", moment), "2026/12/07 13:05:09:042");
    EXPECT_EQ(DateTimeToFmtStr(2, "-", moment), "12-07-2026 13:05:09:042");
    EXPECT_EQ(DateTimeToFmtStr(5, "/", moment), "115/12/07 13:05:09:042");
    EXPECT_EQ(DateToFmtStr(1, "/", moment), "2026/12/07");
    // A hair before midnight rounds to the next day's first millisecond.
    EXPECT_EQ(DateTimeToFmtStr(1, "/", days(2026, 12, 8) - 1e-10), "2026/12/08 00:00:00:000");
}

TEST(DateTexts, ReadingRollsDaysOverAndRejectsTheRest)
{
    struct Case {
        QString text;
        int formatNo;
        QString separator;
        double date;
    };
    // When reading, a day past the month's end rolls into the next month. A month outside 1 to 12,
    // a zero day, a missing or non-numeric field, a five-digit year, an unknown format, an empty
    // text or a negative ROC year all give 0.
    const Case cases[] = {
        {"2026/02/30", 1, "/", days(2026, 3, 2)},  // day past the month's end rolls on
        {"2026/12/32", 1, "/", days(2027, 1, 1)},
        {"02/29/2025", 2, "/", days(2025, 3, 1)},
        {" 2026 / 1 / 5 ", 1, "/", days(2026, 1, 5)},  // fields are trimmed
        {"115/12/07", 4, "/", days(2026, 12, 7)},
        {"2026/13/01", 1, "/", 0},
        {"2026/00/01", 1, "/", 0},
        {"2026/01/00", 1, "/", 0},
        {"2026/01", 1, "/", 0},
        {"2026/x1/01", 1, "/", 0},
        {"10000/01/01", 1, "/", 0},
        {"", 1, "/", 0},
        {"2026/01/01", 0, "/", 0},
        {"2026/01/01", 6, "/", 0},
        {"-1/01/01", 4, "/", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FmtStrToDate(c.text, c.formatNo, c.separator), c.date) << c.text.toStdString();
}

TEST(DateTexts, CompactTextsFromFormattedTexts)
{
    struct Case {
        QString text;
        int formatNo;
        QString separator;
        QString ymd;
    };
    // Here the fields are only checked as numbers with a nonzero month, not against the calendar,
    // so day 30 in month 2 passes; any failure gives the text "0".
    const Case cases[] = {
        {"2026/2/30", 1, "/", "20260230"},  // the calendar is not checked here
        {"7/12/2026", 3, "/", "20261207"},
        {"115/1/1", 5, "/", "20260101"},
        {"2026/0/1", 1, "/", "0"},
        {"2026/ab/1", 1, "/", "0"},
        {"", 1, "/", "0"},
        {"2026/12", 1, "/", "0"},
        {"2026/12/07", 9, "/", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FmtStrToYMD(c.text, c.formatNo, c.separator), c.ymd) << c.text.toStdString();
}

TEST(DateTexts, CompactDatesAndTheirValidityWindow)
{
    struct Case {
        QString text;
        double date;
        bool valid;
    };
    // The text must be exactly eight digits forming a real calendar date. Year 1752 still converts
    // to its day count but is not valid, while 1753 through year 9999 are valid. The empty text
    // converts to 0 and is still valid.
    const Case cases[] = {
        {"20261207", days(2026, 12, 7), true},
        {"17530101", days(1753, 1, 1), true},
        {"17521231", days(1752, 12, 31), false},  // a date, but before the window
        {"99991231", days(9999, 12, 31), true},
        {"20240229", days(2024, 2, 29), true},
        {"20260230", 0, false},
        {"20261301", 0, false},
        {"00001207", 0, false},
        {"20260007", 0, false},
        {"20261200", 0, false},
        {"2026127", 0, false},
        {"202612070", 0, false},
        {"2026-1-7", 0, false},
        {"", 0, true},  // no date is a valid entry
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YMDToDate(c.text), c.date) << c.text.toStdString();
        EXPECT_EQ(IsValidYMD(c.text), c.valid) << c.text.toStdString();
    }
}

TEST(DateTexts, CompactDateTimes)
{
    struct Case {
        QString text;
        double value;
    };
    // Seventeen digits: an eight-digit date, then hhmmss and three digits of milliseconds. A date
    // part with a zero month keeps only the time. Hour 24, minute 60, an impossible day, a wrong
    // length or a non-digit gives 0.
    const Case cases[] = {
        {"20261207130509042", days(2026, 12, 7) + timeOfDay(13, 5, 9, 42)},
        {"20261207000000000", days(2026, 12, 7)},
        {"00000000123000500", timeOfDay(12, 30, 0, 500)},  // no date: the time alone
        {"20260000060000000", timeOfDay(6, 0, 0, 0)},
        {"20261207240000000", 0},
        {"20261207126000000", 0},
        {"20260230120000000", 0},
        {"2026120713050904", 0},
        {"2026120713050904x", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(YMDHMSToDateTime(c.text), c.value) << c.text.toStdString();
}

}  // namespace

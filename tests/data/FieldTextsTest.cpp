// The texts of date-like, time, percentage and number fields: edit masks,
// display texts and stored values, in every date format.

#include "data/DateFieldTexts.h"
#include "data/KnlRadical.h"
#include "data/NumberFieldTexts.h"
#include "data/TimeFieldTexts.h"
#include "lib/DateTexts.h"
#include "platform/core/ValueFormat.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

// Converts to std::string so gtest prints both sides of a failed comparison as readable text.
std::string s(const QString& text)
{
    return text.toStdString();
}

// Day serial counted from 1899-12-30, the form DateToFmtStr takes: 1899-12-31 gives 1 and
// 1900-01-01 gives 2.
double dayCount(int year, int month, int day)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// True when every '9' of the mask's digit part meets a digit of the text and
// every other character meets itself: the text can be typed into the mask.
bool fitsMask(const QString& text, const QString& mask)
{
    // Only the part before the first ';' is the picture, so the ";1; " tail of each mask is never
    // matched against text. With no ';' indexOf gives -1 and left(-1) keeps the whole mask.
    const QString picture = mask.left(mask.indexOf(QLatin1Char(';')));
    // Lengths must match, so a four-digit year never fits a three-digit slot and a three-digit
    // year never fits a four-digit one.
    if (picture.size() != text.size()) return false;
    for (int i = 0; i < picture.size(); ++i) {
        // '9' takes any digit. Every other picture character, such as the separator, must appear
        // literally at the same position.
        if (picture[i] == QLatin1Char('9') ? !text[i].isDigit() : picture[i] != text[i]) return false;
    }
    return true;
}

// One row per date format: the separator passed in and the expected full-date, year-month and year
// masks.
struct MaskCase {
    int format;
    const char* separator;
    const char* date;
    const char* yearMonth;
    const char* year;
};

class EditMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(EditMasks, HaveTheShapeOfTheFormat)
{
    const MaskCase c = GetParam();
    EXPECT_EQ(s(DateEditMask(c.format, c.separator)), c.date);
    EXPECT_EQ(s(YearMonthEditMask(c.format, c.separator)), c.yearMonth);
    // The year mask takes no separator because it has only one part.
    EXPECT_EQ(s(YearEditMask(c.format)), c.year);
}

// Today's dates must be typeable: for format 4 every ROC year since 2011
// has three digits.
TEST_P(EditMasks, TakeTheDatesTheFormatShows)
{
    const MaskCase c = GetParam();
    // 2011 is ROC year 100 and 2099 is ROC 188, the two ends the three-digit slot must hold.
    // 2026-12-07 has a two-digit month and day.
    for (const QDate& day : {QDate(2026, 12, 7), QDate(2011, 1, 1), QDate(2099, 7, 31)}) {
        const QString text = DateToFmtStr(c.format, c.separator, dayCount(day.year(), day.month(), day.day()));
        EXPECT_TRUE(fitsMask(text, DateEditMask(c.format, c.separator)))
            << s(text) << " into " << s(DateEditMask(c.format, c.separator));
        // Year-months are stored as yyyyMM and years as yyyy, so the QDate is turned into those
        // stored texts before it is shown.
        const QString yearMonth = YearMonthDisplayText(day.toString("yyyyMM"), c.format, c.separator);
        EXPECT_TRUE(fitsMask(yearMonth, YearMonthEditMask(c.format, c.separator))) << s(yearMonth);
        const QString year = YearDisplayText(day.toString("yyyy"), c.format);
        EXPECT_TRUE(fitsMask(year, YearEditMask(c.format))) << s(year);
    }
}

// Formats 1 to 3 carry four-digit years and formats 4 and 5 three-digit ROC years. Formats 2 and 3
// both put the year last and differ here only in the separator passed.
INSTANTIATE_TEST_SUITE_P(AllFormats, EditMasks,
                         ::testing::Values(MaskCase{1, "/", "9999/99/99;1; ", "9999/99;1; ", "9999;1; "},
                                           MaskCase{2, "/", "99/99/9999;1; ", "99/9999;1; ", "9999;1; "},
                                           MaskCase{3, "-", "99-99-9999;1; ", "99-9999;1; ", "9999;1; "},
                                           MaskCase{4, "/", "999/99/99;1; ", "999/99;1; ", "999;1; "},
                                           MaskCase{5, ".", "999.99.99;1; ", "999.99;1; ", "999;1; "}));

TEST(EditMasks, OtherKinds)
{
    // Format 0 has no date mask at all. An empty separator simply joins the parts, so format 1
    // gives eight digit slots.
    EXPECT_EQ(s(DateEditMask(0, "/")), "");
    EXPECT_EQ(s(DateEditMask(1, "")), "99999999;1; ");
    EXPECT_EQ(s(MonthDayEditMask("/")), "99/99;1; ");
    EXPECT_EQ(s(TwoDigitEditMask()), "99;1; ");
    EXPECT_EQ(s(TimeEditMask()), "99:99;1; ");
    // Elapsed time allows four hour digits, which matches the hour limit checked in
    // ElapsedSeconds.Entry.
    EXPECT_EQ(s(SecondsEditMask()), "9999:99:99;1; ");
    // '#' marks optional digits, so the percent mask takes up to three integer and two decimal
    // places before the sign.
    EXPECT_EQ(s(PercentEditMask()), "###.##%;1; ");
}

struct YearMonthCase {
    int format;
    const char* value;
    const char* shown;
};

TEST(YearMonth, DisplayInEveryFormat)
{
    // The ROC year is the Gregorian year less 1911: 2026 gives 115 and 1912 gives 1. Format 4
    // shows the year unpadded ("1/05"), while format 5 pads it to three digits ("001/05"). A zero
    // year or month, a value shorter than six characters, empty text and the unknown format 9 all
    // show as empty.
    const YearMonthCase cases[] = {
        {1, "202612", "2026/12"},
        {2, "202612", "12/2026"},
        {3, "202612", "12/2026"},
        {4, "202612", "115/12"},
        {5, "202612", "115/12"},
        {4, "191205", "1/05"},
        {5, "191205", "001/05"},
        {1, "000012", ""},
        {1, "202600", ""},
        {1, "2026", ""},
        {1, "", ""},
        {9, "202612", ""},
    };
    for (const YearMonthCase& c : cases)
        EXPECT_EQ(s(YearMonthDisplayText(c.value, c.format, "/")), c.shown) << c.format << " " << c.value;
}

struct ComposeCase {
    const char* text;
    int format;
    const char* separator;
    const char* result;
};

TEST(YearMonth, ComposeEnteredTexts)
{
    // Years typed in formats 1 to 3 are kept as typed and padded to four digits, so "26/5" becomes
    // 0026, not 2026. Months are padded to two digits, and formats 4 and 5 add 1911. Without a
    // separator the digits split by position: "11512" in format 4 gives 115 and 12. Blank,
    // half-filled, zero and negative years give empty text, as do formats outside 1 to 5.
    const ComposeCase cases[] = {
        {"2026/5", 1, "/", "202605"}, {"05/2026", 2, "/", "202605"},
        {"5/2026", 3, "/", "202605"}, {"115/12", 4, "/", "202612"},
        {"115/12", 5, "/", "202612"}, {" 115 / 1 ", 4, "/", "202601"},
        {"202605", 1, "", "202605"},  {"052026", 2, "", "202605"},
        {"11512", 4, "", "202612"},   {"", 1, "/", ""},
        {"   /  ", 1, "/", ""},       {"2026/", 1, "/", ""},
        {"0/5", 1, "/", ""},          {"-1/05", 1, "/", ""},
        {"2026/05", 6, "/", ""},      {"2026/05", 0, "/", ""},
        {"abc/05", 1, "/", "000005"}, {"26/5", 1, "/", "002605"},
    };
    for (const ComposeCase& c : cases)
        EXPECT_EQ(s(ComposeYearMonth(c.text, c.format, c.separator)), c.result) << c.text << " format " << c.format;
}

TEST(YearMonth, DisplayedValueComposesBack)
{
    // Showing a value and composing it back must return the same value in every format. This
    // includes 1912 (ROC 1) and 1999 (ROC 88), which format 4 shows with fewer than three digits.
    for (int format = 1; format <= 5; ++format)
        for (const char* value : {"202612", "201101", "199909", "191201"}) {
            const QString shown = YearMonthDisplayText(value, format, "-");
            EXPECT_EQ(s(ComposeYearMonth(shown, format, "-")), value) << format << " " << s(shown);
        }
}

TEST(YearMonth, Checks)
{
    // Years before 1753 are out of range, so 175301 is the earliest valid value. Letters fail the
    // year check, and a four-character value fails as a bad month.
    EXPECT_EQ(CheckYearMonth("202612"), YearMonthCheck::Valid);
    EXPECT_EQ(CheckYearMonth("175301"), YearMonthCheck::Valid);
    EXPECT_EQ(CheckYearMonth("175212"), YearMonthCheck::YearOutOfRange);
    EXPECT_EQ(CheckYearMonth("000005"), YearMonthCheck::YearOutOfRange);
    EXPECT_EQ(CheckYearMonth("abcdef"), YearMonthCheck::YearOutOfRange);
    EXPECT_EQ(CheckYearMonth("202613"), YearMonthCheck::BadMonth);
    EXPECT_EQ(CheckYearMonth("202600"), YearMonthCheck::BadMonth);
    EXPECT_EQ(CheckYearMonth("2026"), YearMonthCheck::BadMonth);
    // Clearing a field is not refused here; required fields are checked on saving.
    EXPECT_EQ(CheckYearMonth(""), YearMonthCheck::Valid);
}

TEST(Year, DisplayAndEntry)
{
    struct Case {
        int format;
        const char* value;
        const char* shown;
    };
    // Format 4 drops leading zeros (1915 is ROC 4, shown as "4"), while format 5 keeps three
    // digits ("004"). Year 0 and empty text show nothing.
    const Case shown[] = {{1, "2026", "2026"}, {2, "2026", "2026"}, {4, "2026", "115"}, {5, "2026", "115"},
                          {4, "1915", "4"},    {5, "1915", "004"},  {1, "", ""},        {1, "0", ""}};
    for (const Case& c : shown) EXPECT_EQ(s(YearDisplayText(c.value, c.format)), c.shown) << c.format << c.value;

    // Entry reverses the display. ROC formats add 1911 (115 gives 2026), the other formats pad
    // what was typed to four digits, and empty or non-numeric text stores empty.
    const Case entered[] = {{1, "2026", "2026"}, {3, "26", "0026"}, {4, "115", "2026"},
                            {5, "004", "1915"},  {4, "", ""},       {1, "x", ""}};
    for (const Case& c : entered) EXPECT_EQ(s(YearEntryValue(c.value, c.format)), c.shown) << c.format << c.value;

    // 2026 is shown and entered back in every format and must come back unchanged, the year
    // counterpart of DisplayedValueComposesBack.
    for (int format = 1; format <= 5; ++format)
        EXPECT_EQ(s(YearEntryValue(YearDisplayText("2026", format), format)), "2026") << format;
}

TEST(MonthDay, DisplayEntryAndCheck)
{
    // Month-days are stored as MMdd. Formats 1 and 2 show the month first and format 3 the day
    // first. Entry pads single digits, so "12/7" becomes 1207.
    EXPECT_EQ(s(MonthDayDisplayText("1207", 1, "/")), "12/07");
    EXPECT_EQ(s(MonthDayDisplayText("1207", 2, "/")), "12/07");
    EXPECT_EQ(s(MonthDayDisplayText("1207", 3, "/")), "07/12");
    EXPECT_EQ(s(MonthDayDisplayText("", 1, "/")), "");
    EXPECT_EQ(s(MonthDayEntryValue("12/7", 1, "/")), "1207");
    EXPECT_EQ(s(MonthDayEntryValue("7/12", 3, "/")), "1207");
    EXPECT_EQ(s(MonthDayEntryValue("  /  ", 1, "/")), "");
    EXPECT_EQ(s(MonthDayEntryValue("1207", 5, "")), "1207");
    // The year decides whether February 29 exists: 2024 is a leap year and 2026 is not. An empty
    // month-day is accepted.
    EXPECT_TRUE(IsValidMonthDay("0229", "2024"));
    EXPECT_FALSE(IsValidMonthDay("0229", "2026"));
    EXPECT_FALSE(IsValidMonthDay("1301", "2026"));
    EXPECT_TRUE(IsValidMonthDay("", "2026"));
}

TEST(DayAndMonth, EntryAndCheck)
{
    // Single digits are padded to two, and surrounding blanks are dropped. Blanks alone store
    // empty.
    EXPECT_EQ(s(TwoDigitEntryValue("7")), "07");
    EXPECT_EQ(s(TwoDigitEntryValue(" 31")), "31");
    EXPECT_EQ(s(TwoDigitEntryValue("  ")), "");
    // Days run from 01 to 31 without regard to the month, and months from 01 to 12.
    EXPECT_TRUE(IsValidDay("31"));
    EXPECT_FALSE(IsValidDay("32"));
    EXPECT_FALSE(IsValidDay("00"));
    EXPECT_FALSE(IsValidDay("ab"));
    EXPECT_TRUE(IsValidMonth("12"));
    EXPECT_FALSE(IsValidMonth("13"));
    EXPECT_FALSE(IsValidMonth("0"));
}

TEST(TimeOfDay, DisplayEntryAndCheck)
{
    // Times are stored as HHmm. Entry pads each part, so "9:5" becomes 0905.
    EXPECT_EQ(s(TimeDisplayText("0930")), "09:30");
    EXPECT_EQ(s(TimeDisplayText("")), "");
    EXPECT_EQ(s(TimeEntryValue("9:5")), "0905");
    EXPECT_EQ(s(TimeEntryValue("23:59")), "2359");
    EXPECT_EQ(s(TimeEntryValue("  :  ")), "");
    struct Case {
        const char* value;
        bool valid;
    };
    // Hours run 00 to 23 and minutes 00 to 59. A three-character value is refused, and empty is
    // valid.
    const Case cases[] = {{"0000", true}, {"2359", true},  {"2400", false}, {"1260", false},
                          {"930", false}, {"ab30", false}, {"", true}};
    for (const Case& c : cases) EXPECT_EQ(IsValidTime(c.value), c.valid) << c.value;
}

TEST(ElapsedSeconds, Entry)
{
    struct Case {
        const char* text;
        SecondsEntry::Kind kind;
        qint64 seconds;
    };
    // Seconds are hours*3600 + minutes*60 + seconds: "1:30:00" gives 3600+1800 = 5400, and
    // "12:30:15" gives 43200+1800+15 = 45015. Minutes or seconds of 60, five hour digits, a sign
    // and letters are all Invalid. An untouched mask is Blank.
    const Case cases[] = {
        {"0", SecondsEntry::Seconds, 0},
        {"1:30:00", SecondsEntry::Seconds, 5400},
        {"  12:30:15", SecondsEntry::Seconds, 45015},
        {"0000:00:59", SecondsEntry::Seconds, 59},
        {"    :  :  ", SecondsEntry::Blank, 0},
        {"1:60:00", SecondsEntry::Invalid, 0},
        {"1:00:60", SecondsEntry::Invalid, 0},
        {"abc", SecondsEntry::Invalid, 0},
        {"10000:00:00", SecondsEntry::Invalid, 0},
        {"-1:00:00", SecondsEntry::Invalid, 0},
    };
    for (const Case& c : cases) {
        const SecondsEntry e = ParseSecondsEntry(c.text);
        EXPECT_EQ(e.kind, c.kind) << c.text;
        // The seconds count is only checked for the Seconds kind; for the other kinds only the
        // kind is compared.
        if (c.kind == SecondsEntry::Seconds) {
            EXPECT_EQ(e.seconds, c.seconds) << c.text;
        }
    }
}

TEST(Percent, DisplayAndEntry)
{
    // Values are stored as fractions and shown times 100 with two decimals, so 0.125 shows as
    // 12.50%. Entry divides by 100 and tolerates blanks around the sign. Unparseable or empty text
    // gives 0.
    EXPECT_EQ(s(PercentDisplayText(0.125)), "12.50%");
    EXPECT_EQ(s(PercentDisplayText(0)), "0.00%");
    EXPECT_EQ(s(PercentDisplayText(-0.5)), "-50.00%");
    EXPECT_DOUBLE_EQ(PercentEntryValue("12.5%"), 0.125);
    EXPECT_DOUBLE_EQ(PercentEntryValue(" 7 % "), 0.07);
    EXPECT_DOUBLE_EQ(PercentEntryValue("abc"), 0.0);
    EXPECT_DOUBLE_EQ(PercentEntryValue(""), 0.0);
}

TEST(NumberFormats, DisplayAndEditPictures)
{
    // Zero or negative decimals mean up to seven optional places. A request for 15 decimals yields
    // only eleven fixed places.
    EXPECT_EQ(s(NumberDisplayFormat(0)), "#,##0.#######");
    EXPECT_EQ(s(NumberDisplayFormat(-1)), "#,##0.#######");
    EXPECT_EQ(s(NumberDisplayFormat(2)), "#,##0.00");
    EXPECT_EQ(s(NumberDisplayFormat(15)), "#,##0.00000000000");
    // Edit pictures have no thousands separator, so typed text needs no commas.
    EXPECT_EQ(s(NumberEditFormat()), "##0.#######");
    EXPECT_EQ(s(NumberEditFormatFor(-1)), "##0.#######");
    EXPECT_EQ(s(NumberEditFormatFor(0)), "##0");
    EXPECT_EQ(s(NumberEditFormatFor(3)), "##0.###");
}

TEST(NumberFormats, AmountAndQuantityPictures)
{
    struct Case {
        bool thousands;
        bool autoZero;
        int decimals;
        double value;
        const char* shown;
    };
    // thousands adds grouping commas, and autoZero pads the decimals with zeros. Without autoZero,
    // trailing zeros vanish, so 1234.0 with three decimals shows as 1234.
    const Case cases[] = {
        {false, true, 2, 1234.5, "1234.50"},     {true, true, 2, 1234.5, "1,234.50"},
        {true, false, 2, 1234.5, "1,234.5"},     {false, false, 3, 1234.0, "1234"},
        {true, true, 0, 1234567.0, "1,234,567"}, {false, true, 4, 0.5, "0.5000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(qx::formatFloat(NumberPicture(c.thousands, c.autoZero, c.decimals), c.value)), c.shown)
            << s(NumberPicture(c.thousands, c.autoZero, c.decimals));
}

TEST(NumberFormats, ColumnLimits)
{
    struct Case {
        int precision;
        int scale;
        int fieldDecimals;
        const char* text;
    };
    // The limit is the largest value a column can hold when it has precision digits, scale of them
    // decimals: 7 and 2 leave five integer digits, 99999.99, and 16 and 4 leave twelve. Fewer
    // field decimals narrow the fraction, more do not widen it past the scale, and -1 drops it.
    // When the precision is no greater than the scale, there is no limit.
    const Case cases[] = {{7, 2, 2, "99999.99"},
                          {7, 2, 4, "99999.99"},
                          {7, 2, 1, "99999.9"},
                          {7, 2, -1, "99999"},
                          {16, 4, 4, "999999999999.9999"}};
    for (const Case& c : cases) {
        const auto limit = ColumnNumberLimit(c.precision, c.scale, c.fieldDecimals);
        ASSERT_TRUE(limit) << c.text;
        EXPECT_EQ(s(limit->text), c.text);
        // The numeric limit must equal its text read back as a number, so both forms agree.
        EXPECT_DOUBLE_EQ(limit->value, QString(c.text).toDouble());
    }
    EXPECT_FALSE(ColumnNumberLimit(2, 2, 2));
    EXPECT_FALSE(ColumnNumberLimit(0, 0, 0));
}

TEST(NumberFormats, EnteredNumbers)
{
    // Grouping commas and blanks are accepted, including blanks between the sign and the digits.
    // Empty text reads as 0, while trailing letters or "inf" give no value.
    EXPECT_EQ(ParseNumberEntry("1,234.5 "), 1234.5);
    EXPECT_EQ(ParseNumberEntry(" - 12"), -12.0);
    EXPECT_EQ(ParseNumberEntry(""), 0.0);
    EXPECT_FALSE(ParseNumberEntry("12a"));
    EXPECT_FALSE(ParseNumberEntry("inf"));
}

}  // namespace

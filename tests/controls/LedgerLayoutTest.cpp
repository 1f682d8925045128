/*
 * Tests the ledger layout functions and the currency style that feeds them. They cover column
 * geometry from a pixel width, which grid lines mark the decimal point or thousands, and the text
 * a value formats to within a column count. They also cover the column each character and the
 * currency symbol take. For the style, they check how it clamps its column counts, keeps its
 * value, reads its list of ledger fields and derives its plain font. The layout functions take
 * plain numbers and strings, so no widget is needed.
 */
#include "controls/CurrencyStyle.h"
#include "controls/LedgerLayout.h"

#include <gtest/gtest.h>
#include <QFontMetrics>

TEST(LedgerGeometry, SharesTheCellOrFitsFixedColumns)
{
    // Ten columns in 110 pixels: (110 - 9) div 10 = 10 wide, 1 pixel left over.
    const TLedgerGeometry shared = LedgerGeometry(0, 110, false, 7, 10, 1);
    EXPECT_EQ(shared.columns, 10);
    EXPECT_EQ(shared.columnWidth, 10);
    EXPECT_EQ(shared.extra, 1);
    EXPECT_EQ(shared.lineX(1), 11);
    EXPECT_EQ(shared.lineX(9), 99);
    EXPECT_EQ(shared.columnLeft(0), 1);

    // Fixed: one "0" (7) plus one pixel per column, as many as fit.
    const TLedgerGeometry fixed = LedgerGeometry(20, 120, true, 7, 10, 1);
    // The expected values count 120 - 20 = 100 usable pixels. A column plus its line takes 8 + 1 =
    // 9, so 11 columns fit, more than the ten asked for. Their 10 lines and 88 column pixels leave
    // 2 over.
    EXPECT_EQ(fixed.columnWidth, 8);
    EXPECT_EQ(fixed.columns, 100 / 9);
    EXPECT_EQ(fixed.extra, 100 - 10 - 11 * 8);

    // Five pixels cannot hold ten columns with their nine lines, and the count comes out as zero.
    EXPECT_EQ(LedgerGeometry(0, 5, false, 7, 10, 1).columns, 0) << "too narrow for any column";
}

TEST(LedgerLineKind, MarksTheDecimalPointAndThousands)
{
    // Ten columns, two decimals: the point left of column 8, thousands left
    // of columns 5 and 2.
    const TLedgerLine expected[] = {TLedgerLine::Grid, TLedgerLine::Kilobit, TLedgerLine::Grid,
                                    TLedgerLine::Grid, TLedgerLine::Kilobit, TLedgerLine::Grid,
                                    TLedgerLine::Grid, TLedgerLine::Decimal, TLedgerLine::Grid};
    // Line i lies left of column i. With two decimals, 10 - 2 = 8 is the point, and every third
    // line further left, 5 and 2, marks thousands.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(LedgerLineKind(i, 10, 2), expected[i - 1]) << "line " << i;
    EXPECT_EQ(LedgerLineKind(9, 10, 0), TLedgerLine::Grid);
    EXPECT_EQ(LedgerLineKind(7, 10, 0), TLedgerLine::Kilobit);
}

TEST(LedgerText, FormatsRoundsAndOverflowsAsHashes)
{
    struct Case {
        double value;
        int decimals;
        bool sign;
        int columns;
        bool symbol;
        const char* text;
    };
    // Digits are counted against the columns but the point is not, so 8 integer and 2 decimal
    // digits fill ten columns. On overflow the integer part becomes columns - decimals hashes, one
    // fewer with the symbol, and the point and decimal places keep their shape.
    const Case cases[] = {
        {1234.5, 2, true, 10, false, "1234.50"},
        {-1234.5, 2, true, 10, false, "-1234.50"},
        {-1234.5, 2, false, 10, false, "1234.50"},
        {0.125, 2, true, 10, false, "0.13"},   // halves away from zero
        {-0.001, 2, true, 10, false, "0.00"},  // no minus on a zero
        {0, 0, true, 10, false, "0"},
        {12345678.5, 2, true, 10, false, "12345678.50"},    // 11 characters: fits
        {123456789.5, 2, true, 10, false, "########.##"},   // too wide
        {12345678.5, 2, true, 10, true, "#######.##"},      // one column for the symbol
        {12345678901.0, 0, true, 10, false, "##########"},  // no point to count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LedgerText(c.value, c.decimals, c.sign, c.columns, c.symbol), QString(c.text));
    }
}

TEST(LedgerCharacters, EndsTheIntegerPartAtThePoint)
{
    const QList<TLedgerChar> chars = LedgerCharacters("-12.34", 10, 2);
    // The point takes no column. The integer part ends at column 10 - 2 - 1 = 7, decimals fill 8
    // and 9, and the minus takes column 5 like a digit.
    QString perColumn(10, ' ');
    for (const TLedgerChar& ch : chars) perColumn[ch.column] = ch.character;
    EXPECT_EQ(perColumn, "     -1234");
    // The symbol goes one column left of the first character, here 4, or to column 0 when the last
    // flag is set. -1 means every column is taken.
    EXPECT_EQ(LedgerSymbolColumn("-12.34", 10, 2, false), 4);
    EXPECT_EQ(LedgerSymbolColumn("-12.34", 10, 2, true), 0);
    EXPECT_EQ(LedgerSymbolColumn("12345678.50", 10, 2, false), -1) << "no free column";
    EXPECT_EQ(LedgerSymbolColumn("1234567.50", 10, 2, false), 0) << "exactly one free column";
}

TEST(CurrencyStyle, RefusesImpossibleColumnCounts)
{
    TCurrencyStyle style;
    int changes = 0;
    style.OnChange = [&](QObject*) { ++changes; };
    // A refused setting keeps the old value and fires no OnChange. 19 is above the largest
    // accepted count, 18, and 10 decimals would leave no integer column in the default 10 columns.
    style.SetDigitalNumber(19);
    EXPECT_EQ(style.DigitalNumber(), 10);
    style.SetDecimalNumber(10);
    EXPECT_EQ(style.DecimalNumber(), 2);
    style.SetDecimalNumber(-1);
    EXPECT_EQ(style.DecimalNumber(), 2);
    EXPECT_EQ(changes, 0);

    // Raising the columns first makes room: 18 columns admit 17 decimals, and after that 17
    // columns are too few.
    style.SetDigitalNumber(18);
    style.SetDecimalNumber(17);
    EXPECT_EQ(style.DecimalNumber(), 17);
    style.SetDigitalNumber(17);
    EXPECT_EQ(style.DigitalNumber(), 18) << "no fewer columns than decimals plus one";
    EXPECT_EQ(changes, 2);
    style.SetDecimalNumber(17);
    EXPECT_EQ(changes, 2) << "an unchanged value is no change";
}

TEST(CurrencyStyle, KeepsValueAsMagnitudeAndSign)
{
    TCurrencyStyle style;
    // Whatever form the style keeps it in, Value gives back the signed number, negative and
    // positive alike.
    style.SetValue(-12.5);
    EXPECT_DOUBLE_EQ(style.Value(), -12.5);
    style.SetValue(3);
    EXPECT_DOUBLE_EQ(style.Value(), 3);
}

TEST(CurrencyStyle, FindsTheLedgerFieldsAndTheirDecimals)
{
    TCurrencyStyle style;
    EXPECT_FALSE(style.LedgerDecimals("MB010").has_value()) << "nothing listed by default";
    // Entries are split at semicolons and names match without regard to case, so mb011 answers
    // MB011. A bare name, an empty "=" or a non-number after "=" all give 2 decimals. Unlisted
    // names and the empty name give nothing.
    style.SetCurrencyNames("MB010;mb011=3;MB012=x;MB013=");
    EXPECT_EQ(style.LedgerDecimals("MB010"), 2);
    EXPECT_EQ(style.LedgerDecimals("MB011"), 3);
    EXPECT_EQ(style.LedgerDecimals("MB012"), 2);
    EXPECT_EQ(style.LedgerDecimals("MB013"), 2);
    EXPECT_FALSE(style.LedgerDecimals("MB014").has_value());
    EXPECT_FALSE(style.LedgerDecimals("").has_value());
}

TEST(CurrencyStyle, MeasuresItsPlainFontFromTheGrids)
{
    TCurrencyStyle style;
    QFont bold("DejaVu Sans", 12);
    bold.setBold(true);
    bold.setItalic(true);
    // The currency font drops the grid font's bold and italic. The ENG metrics are the advance of
    // '0' and the line height in that plain font. The CHN width is only checked to be positive.
    style.SetGridFont(bold);
    EXPECT_FALSE(style.CurrencyFont().bold());
    EXPECT_FALSE(style.CurrencyFont().italic());
    EXPECT_EQ(style.ENGWidth(), QFontMetrics(style.CurrencyFont()).horizontalAdvance('0'));
    EXPECT_EQ(style.ENGHeight(), QFontMetrics(style.CurrencyFont()).height());
    EXPECT_GT(style.CHNWidth(), 0);
}

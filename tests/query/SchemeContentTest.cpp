/*
 * Checks the stored text of saved query schemes in two formats. A grid scheme writes the top row,
 * a BEL, then each condition row as four cells joined by CR LF and ended by a BS. An advanced
 * scheme writes the top row, a BEL, the condition and an ETX. Then come sort entries, each written
 * as text, BS, a 0 or 1 flag and a TAB, followed by an ETX, a detail flag, an ETX and the detail
 * condition. Reading reverses this, optionally through a conversion. On malformed input it returns
 * false but keeps what it read before the bad part.
 */
#include "query/SchemeContent.h"

#include <gtest/gtest.h>

namespace {

// The separators: BEL ends the top row, BS ends a grid row or a sort text, ETX divides the
// advanced parts, and TAB ends a sort flag.
const QChar BEL(7), BS(8), ETX(3), TAB(9);

TConditionRow conditionRow(const char* field, const char* op, const char* value, const char* connective)
{
    return {QString::fromUtf8(field), QString::fromUtf8(op), QString::fromUtf8(value), QString::fromUtf8(connective)};
}

TGridScheme gridScheme()
{
    // The first value holds a quote and the third row holds a value but no field; the round trip
    // expects both back unchanged.
    return {QStringLiteral("1000"),
            {conditionRow("单据性质", "等于", "A'1", "OR"), conditionRow("凭证单别", "起始于", "9", "AND"),
             conditionRow("", "存在于", "x, y", "AND")}};
}

TAdvancedScheme advancedScheme()
{
    return {QStringLiteral("200"),
            QStringLiteral("(T.MB001 = 'A')\r\n  OR (T.MB002 like 'B%')"),
            {{QStringLiteral("单据性质      \tMB001"), false}, {QStringLiteral("凭证单别      \tMB002"), true}},
            true,
            QStringLiteral("(D.TB004 > 5)")};
}

TEST(GridScheme, WrittenWithBelCrLfAndBs)
{
    const TGridScheme scheme = {QStringLiteral("500"),
                                {conditionRow("A", "等于", "x", "AND"), conditionRow("", "等于", "", "OR"),
                                 conditionRow("B", "大于", "", "OR")}};
    // The second row is empty in both field and value and is not written. The third row has a
    // field but no value and is still written.
    EXPECT_EQ(WriteGridScheme(scheme),
              QStringLiteral("500") + BEL + "A\r\n等于\r\nx\r\nAND" + BS + "B\r\n大于\r\n\r\nOR" + BS);
}

TEST(GridScheme, RoundTripKeepsRowsTopRowAndConnectives)
{
    TGridScheme read;
    ASSERT_TRUE(ReadGridScheme(WriteGridScheme(gridScheme()), read));
    EXPECT_EQ(read.TopRow, QStringLiteral("1000"));
    EXPECT_EQ(read.Rows, gridScheme().Rows);
}

TEST(GridScheme, ConversionsApplyToTheContentAndToEachRow)
{
    const auto upper = [](const QString& text) { return text.toUpper(); };
    const auto lower = [](const QString& text) { return text.toLower(); };
    const TGridScheme scheme = {QStringLiteral("500"), {conditionRow("Ab", "=", "Cd", "or")}};
    // The writing conversion runs on every cell, the connective included; reading with a
    // lower-case conversion gives lower-case cells back.
    const QString stored = WriteGridScheme(scheme, upper);
    EXPECT_EQ(stored, QStringLiteral("500") + BEL + "AB\r\n=\r\nCD\r\nOR" + BS);
    TGridScheme read;
    ASSERT_TRUE(ReadGridScheme(stored, read, lower));
    EXPECT_EQ(read.Rows, QList<TConditionRow>({conditionRow("ab", "=", "cd", "or")}));
}

TEST(GridScheme, CellsAreTrimmedAndBlankValuesEmptied)
{
    TGridScheme read;
    const QString content =
        QStringLiteral("500") + BEL + " A \r\n 等于 \r\n   \r\nAND " + BS + "B\r\n等于\r\n y \r\nOR" + BS + "\r\n";
    ASSERT_TRUE(ReadGridScheme(content, read));
    EXPECT_EQ(read.Rows,
              QList<TConditionRow>({conditionRow("A", "等于", "", "AND"), conditionRow("B", "等于", " y ", "OR")}));
}

TEST(GridScheme, MalformedContentFailsAndKeepsTheRowsBefore)
{
    TGridScheme read;
    // Without a BEL nothing at all is read.
    EXPECT_FALSE(ReadGridScheme(QStringLiteral("500 no separator"), read));
    EXPECT_TRUE(read.Rows.isEmpty());

    // The second row has five lines, so reading stops there with false. The top row and the first
    // row are kept, and the third row is never reached.
    const QString fiveLines = QStringLiteral("500") + BEL + "A\r\n=\r\nx\r\nAND" + BS + "B\r\n=\r\ny\r\nOR\r\nextra" +
                              BS + "C\r\n=\r\nz\r\nAND" + BS;
    EXPECT_FALSE(ReadGridScheme(fiveLines, read));
    EXPECT_EQ(read.TopRow, QStringLiteral("500"));
    EXPECT_EQ(read.Rows, QList<TConditionRow>({conditionRow("A", "=", "x", "AND")}));
}

TEST(GridScheme, SeparatorsInsideCellsAreWrittenAsBlanks)
{
    // A BEL in the top row and a BS, CR or LF inside a value are each written as one blank, so the
    // CR LF becomes two blanks.
    const TGridScheme scheme = {QStringLiteral("5") + BEL + "0",
                                {conditionRow("A", "=", "x", "AND"), conditionRow("B", "=", "", "OR")}};
    TGridScheme withSeparators = scheme;
    withSeparators.Rows[0].Value = QStringLiteral("x") + BS + "y\r\nz";
    TGridScheme read;
    ASSERT_TRUE(ReadGridScheme(WriteGridScheme(withSeparators), read));
    EXPECT_EQ(read.TopRow, QStringLiteral("5 0"));
    ASSERT_EQ(read.Rows.size(), 2);
    EXPECT_EQ(read.Rows[0].Value, QStringLiteral("x y  z"));
    EXPECT_EQ(read.Rows[1], scheme.Rows[1]);
}

TEST(GridScheme, LastRowWithoutItsTerminatorIsStillRead)
{
    TGridScheme read;
    // With no BS after it, the last row is closed by the end of the text.
    ASSERT_TRUE(ReadGridScheme(QStringLiteral("500") + BEL + "A\r\n=\r\nx\r\nAND", read));
    EXPECT_EQ(read.Rows, QList<TConditionRow>({conditionRow("A", "=", "x", "AND")}));
}

TEST(AdvancedScheme, WrittenWithBelEtxBsAndTab)
{
    EXPECT_EQ(WriteAdvancedScheme(advancedScheme()),
              QStringLiteral("200") + BEL + "(T.MB001 = 'A')\r\n  OR (T.MB002 like 'B%')" + ETX +
                  "单据性质      \tMB001" + BS + "0" + TAB + "凭证单别      \tMB002" + BS + "1" + TAB + ETX + "1" +
                  ETX + "(D.TB004 > 5)");
    TAdvancedScheme empty;
    // An empty scheme still writes every separator: nothing stands between the first two ETX, and
    // the detail flag is 0.
    EXPECT_EQ(WriteAdvancedScheme(empty), QString(BEL) + ETX + ETX + "0" + ETX);
}

TEST(AdvancedScheme, RoundTripKeepsEveryPart)
{
    TAdvancedScheme read;
    ASSERT_TRUE(ReadAdvancedScheme(WriteAdvancedScheme(advancedScheme()), read));
    EXPECT_EQ(read.TopRow, QStringLiteral("200"));
    EXPECT_EQ(read.Condition, advancedScheme().Condition);
    // Entries are trimmed at their ends only: the label's padding before
    // the TAB stays.
    EXPECT_EQ(read.SortEntries, advancedScheme().SortEntries);
    EXPECT_TRUE(read.DetailFilter);
    EXPECT_EQ(read.DetailCondition, QStringLiteral("(D.TB004 > 5)"));

    TAdvancedScheme empty;
    ASSERT_TRUE(ReadAdvancedScheme(WriteAdvancedScheme(TAdvancedScheme{}), empty));
    EXPECT_TRUE(empty.SortEntries.isEmpty());
    EXPECT_FALSE(empty.DetailFilter);
}

TEST(AdvancedScheme, SeparatorsInsideTextsAreWrittenAsBlanksLineBreaksKept)
{
    TAdvancedScheme scheme = advancedScheme();
    scheme.Condition = QStringLiteral("(A = 1)") + ETX + "\r\n  OR (B = 2)" + BEL;
    scheme.SortEntries[0].Text += BS;
    TAdvancedScheme read;
    ASSERT_TRUE(ReadAdvancedScheme(WriteAdvancedScheme(scheme), read));
    // The ETX and BEL inside the condition become blanks while its CR LF stays. The BS added to
    // the first sort text becomes a trailing blank that reading trims away.
    EXPECT_EQ(read.Condition, QStringLiteral("(A = 1) \r\n  OR (B = 2) "));
    EXPECT_EQ(read.SortEntries, advancedScheme().SortEntries);
    EXPECT_TRUE(read.DetailFilter);
}

TEST(AdvancedScheme, FromDatabaseConversionReachesTheTexts)
{
    const auto lower = [](const QString& text) { return text.toLower(); };
    TAdvancedScheme read;
    ASSERT_TRUE(ReadAdvancedScheme(
        QStringLiteral("500") + BEL + "COND" + ETX + "A\tX" + BS + " 1 " + TAB + ETX + "0" + ETX + "DETAIL", read,
        lower));
    EXPECT_EQ(read.Condition, QStringLiteral("cond"));
    EXPECT_EQ(read.SortEntries, QList<TSortEntry>({{QStringLiteral("a\tx"), true}}));
    EXPECT_FALSE(read.DetailFilter);
    EXPECT_EQ(read.DetailCondition, QStringLiteral("detail"));
}

TEST(AdvancedScheme, MalformedContentFailsAndKeepsWhatWasRead)
{
    // The cases are: no BEL, a condition with no ETX, and a sort list never closed by ETX, so its
    // parsed entry is dropped. Then comes an entry with no BS after one good entry, and a detail
    // flag with no ETX after it. In every case the detail flag stays false.
    struct Case {
        QString content;
        QString condition;
        int entries;
    } cases[] = {
        {QStringLiteral("500 only"), QString(), 0},
        {QStringLiteral("500") + BEL + "cond without end", QString(), 0},
        {QStringLiteral("500") + BEL + "cond" + ETX + "A\tX" + BS + "1" + TAB, QStringLiteral("cond"), 0},
        {QStringLiteral("500") + BEL + "cond" + ETX + "A\tX" + BS + "1" + TAB + "B no flag" + ETX + "1" + ETX,
         QStringLiteral("cond"), 1},
        {QStringLiteral("500") + BEL + "cond" + ETX + ETX + "1", QStringLiteral("cond"), 0},
    };
    for (const Case& c : cases) {
        TAdvancedScheme read;
        EXPECT_FALSE(ReadAdvancedScheme(c.content, read)) << c.content.toStdString();
        EXPECT_EQ(read.Condition, c.condition);
        EXPECT_EQ(read.SortEntries.size(), c.entries);
        EXPECT_FALSE(read.DetailFilter);
    }
}

}  // namespace

/*
 * Tests GridRowCondition, which turns one grid row into an SQL term followed by its connective.
 * The row holds a display label, an operator name, a value and a connective. The label is looked
 * up in a catalogue of field descriptions, and the settings bring the operator pick list, the date
 * masks and the date order. A missing or unknown field, operator, value or connective makes the
 * row give an empty string. BuildGridCondition brackets the terms that are not empty and joins
 * them, and FirstRowWithUnknownChoice names the first choice not offered.
 */
#include "query/GridCondition.h"
#include "query/QueryOperators.h"
#include "query/QueryPickList.h"

#include <gtest/gtest.h>

namespace {

// Only a field whose edit mask equals one of these is read as a date or year-month and converted
// by DateOrder and DateSeparator.
const QString kDateMask = QStringLiteral("9999/99/99;1; ");
const QString kYearMonthMask = QStringLiteral("9999/99;1; ");

// A catalogue of one field per kind: text A and B, numeric N, a text field
// with a pick list, a date and a year-month field.
class GridConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using C = TQueryTypeClass;
        add(QStringLiteral("名称A"), QStringLiteral("T.A"), C::Text);
        add(QStringLiteral("名称B"), QStringLiteral("T.B"), C::Text);
        add(QStringLiteral("Amount"), QStringLiteral("T.N"), C::Numeric);
        add(QStringLiteral("状态"), QStringLiteral("T.S"), C::Text, {},
            {QStringLiteral("已审核\tY"), QStringLiteral("未审核\tN")});
        add(QStringLiteral("日期"), QStringLiteral("T.D"), C::Text, kDateMask);
        add(QStringLiteral("年月"), QStringLiteral("T.M"), C::Text, kYearMonthMask);

        // The settings point at m_infos, so the catalogue must live as long as the settings are
        // used.
        m_settings.RecordInfos = &m_infos;
        // The operator names the cases type come from the default pick list. Its codes are
        // accepted too, as OperatorCodesMayBeTypedInAnyCase shows.
        m_settings.OperatorPickList = PickListLines(DefaultOperatorPickListText());
        m_settings.DateMask = kDateMask;
        m_settings.YearMonthMask = kYearMonthMask;
        m_settings.DateOrder = 1;
        m_settings.DateSeparator = QStringLiteral("/");
    }

    void add(const QString& label, const QString& expression, TQueryTypeClass typeClass, const QString& editMask = {},
             const QStringList& pickList = {})
    {
        TRecordInfo info;
        info.DisplayLabel = label;
        info.ColumnExpression = expression;
        info.TypeClass = typeClass;
        info.EditMask = editMask;
        info.PickList = pickList;
        // Each entry is keyed by its expression without the "T." in front, so T.A is stored as A.
        m_infos.Add(expression.mid(2), info);
    }

    QString row(const char* field, const char* op, const char* value, const char* connective = "AND")
    {
        return GridRowCondition(
            {QString::fromUtf8(field), QString::fromUtf8(op), QString::fromUtf8(value), QString::fromUtf8(connective)},
            m_settings);
    }

    TRecordInfoList m_infos;
    TGridConditionSettings m_settings;
};

TEST_F(GridConditionTest, RowConditionsByOperatorAndType)
{
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        const char* expected;
    } cases[] = {
        {"名称A", "等于", "x", "T.A = 'x' AND"},
        {" 名称a ", " 等于 ", "x", "T.A = 'x' AND"},  // trimmed, compared upper-cased
        {"名称A", "不等于", "a'b", "T.A <> 'a''b' AND"},
        {"名称A", "起始于", "b", "T.A like 'b%' AND"},
        {"名称A", "终止于", "b", "T.A like '%b' AND"},
        {"名称A", "包含", "5%_", "T.A like '%5%_%' AND"},
        {"名称A", "存在于", "a, b", "T.A IN ('a','b') AND"},
        {"名称A", "存在于", "a,", "T.A IN ('a') AND"},
        {"名称A", "存在于", " , ", ""},
        {"名称A", "等于", "", ""},  // blank value: nothing at all
        {"名称A", "等于", "   ", ""},
        {"", "等于", "x", ""},
        {"名称A", "", "x", ""},
        {"Unknown", "等于", "x", ""},
        {"名称A", "= 'x' OR 1=1 --", "x", ""},     // not one of the operators
        {"amount", "大于", "007", "T.N > 7 AND"},  // labels compared upper-cased
        {"Amount", "等于", "1e3", "T.N = 1000 AND"},
        {"Amount", "等于", "0.5", "T.N = 0.5 AND"},
        {"Amount", "等于", "1 or 1=1", ""},
        {"Amount", "起始于", "12", "T.N like '12%' AND"},
        {"Amount", "包含", "abc", ""},  // no number, no pattern
        {"Amount", "存在于", "12", "T.N IN (12) AND"},
        {"Amount", "存在于", "1,2", ""},
        {"状态", "等于", "已审核", "T.S = 'Y' AND"},
        {"状态", "存在于", "已审核, 未审核,X", "T.S IN ('Y','N','X') AND"},
        {"状态", "等于", "其他", "T.S = '其他' AND"},
        {"日期", "大于或等于", "2004/5/7", "T.D >= '20040507' AND"},
        {"日期", "等于", "2004/5", ""},
        {"年月", "小于或等于", "2026/5", "T.M <= '202605' AND"},
        {"年月", "等于", "0/0", ""},
    };
    // Text is quoted with quotes doubled, and % and _ stay as typed inside like patterns. Numbers
    // are parsed, and a value that is no number gives nothing, except with 起始于, which puts the
    // digits into a like pattern. 存在于 splits at commas and drops blanks, and on a numeric field it
    // takes only one number. A pick-list value maps to the code after its tab, and other values
    // pass as typed. Dates become yyyymmdd or yyyymm, and a text of the wrong shape gives nothing.
    for (const Case& c : cases)
        EXPECT_EQ(row(c.field, c.op, c.value), QString::fromUtf8(c.expected))
            << c.field << " " << c.op << " " << c.value;
}

TEST_F(GridConditionTest, OperatorCodesMayBeTypedInAnyCase)
{
    // "llike" is the code for starts-with, giving "b%".
    EXPECT_EQ(row("名称A", "llike", "b"), QStringLiteral("T.A like 'b%' AND"));
    EXPECT_EQ(row("名称A", "in", "a"), QStringLiteral("T.A IN ('a') AND"));
    EXPECT_EQ(row("名称A", ">=", "a"), QStringLiteral("T.A >= 'a' AND"));
}

TEST_F(GridConditionTest, DatesFollowTheOwningFormsDateOrder)
{
    // The row uses the order set here, as DateTextToYMD does, so 93/5/7 under order 4 gives 2004.
    m_settings.DateOrder = 4;
    EXPECT_EQ(row("日期", "等于", "93/5/7"), QStringLiteral("T.D = '20040507' AND"));
    m_settings.DateOrder = 2;
    EXPECT_EQ(row("日期", "等于", "5/7/2004"), QStringLiteral("T.D = '20040507' AND"));
}

TEST_F(GridConditionTest, UnmaskedFieldsAreNoDatesEvenWithoutDateMask)
{
    m_settings.DateMask.clear();
    m_settings.YearMonthMask.clear();
    // A field without a date mask keeps a date-like value as plain text.
    EXPECT_EQ(row("名称A", "等于", "2004/5/7"), QStringLiteral("T.A = '2004/5/7' AND"));
}

TEST_F(GridConditionTest, ConnectivesCloseEachRowAndOnlyKnownOnesPass)
{
    // The connective is trimmed and upper-cased, and an empty one defaults to AND. Anything other
    // than AND or OR drops the whole row.
    EXPECT_EQ(row("名称A", "等于", "x", "OR"), QStringLiteral("T.A = 'x' OR"));
    EXPECT_EQ(row("名称A", "等于", "x", " or "), QStringLiteral("T.A = 'x' OR"));
    EXPECT_EQ(row("名称A", "等于", "x", ""), QStringLiteral("T.A = 'x' AND"));
    EXPECT_EQ(row("名称A", "等于", "x", "XOR"), QString());
}

TEST_F(GridConditionTest, TwoRowsJoinedByTheFirstRowsConnective)
{
    const QList<TConditionRow> rows = {
        {QStringLiteral("名称A"), QStringLiteral("等于"), QStringLiteral("a"), QStringLiteral("AND")},
        {QStringLiteral("名称B"), QStringLiteral("起始于"), QStringLiteral("b"), QStringLiteral("AND")},
    };
    // The last row's connective is dropped. With AND, a blank stays inside each bracket before
    // ")".
    EXPECT_EQ(BuildGridCondition(rows, m_settings), QStringLiteral(" (T.A = 'a' ) AND (T.B like 'b%' ) "));
}

TEST_F(GridConditionTest, OrKeepsItsBlankInsideTheTwoCharacterConnective)
{
    const QList<TConditionRow> rows = {
        {QStringLiteral("名称A"), QStringLiteral("等于"), QStringLiteral("x"), QStringLiteral("OR")},
        {QStringLiteral("名称B"), QStringLiteral("等于"), QStringLiteral("y"), QStringLiteral("OR")},
    };
    // With OR the blank moves outside the bracket with the connective, giving two blanks before
    // OR.
    EXPECT_EQ(BuildGridCondition(rows, m_settings), QStringLiteral(" (T.A = 'x')  OR (T.B = 'y') "));
}

TEST_F(GridConditionTest, RowsWithoutConditionAddNeitherTermNorConnective)
{
    const QList<TConditionRow> rows = {
        {QStringLiteral("名称A"), QStringLiteral("等于"), QStringLiteral("a"), QStringLiteral("OR")},
        {QStringLiteral("名称B"), QStringLiteral("等于"), QStringLiteral(" "), QStringLiteral("AND")},
        {QStringLiteral("名称B"), QStringLiteral("等于"), QStringLiteral("b"), QStringLiteral("OR")},
    };
    // A row with a blank value adds neither its term nor its connective. Only such rows, or no
    // rows at all, give an empty string.
    EXPECT_EQ(BuildGridCondition(rows, m_settings), QStringLiteral(" (T.A = 'a')  OR (T.B = 'b') "));
    EXPECT_EQ(BuildGridCondition({rows[1]}, m_settings), QString());
    EXPECT_EQ(BuildGridCondition({}, m_settings), QString());
}

TEST_F(GridConditionTest, TheFirstRowWithAnOperatorOrConnectiveNotOfferedIsNamed)
{
    // Builds a row on 名称A with the given operator, value and connective.
    auto r = [](const char* op, const char* value, const char* connective) {
        return TConditionRow{QStringLiteral("名称A"), QString::fromUtf8(op), QString::fromUtf8(value),
                             QString::fromUtf8(connective)};
    };
    const struct {
        QList<TConditionRow> rows;
        int expected;
        const char* choice;
    } cases[] = {
        {{r("等于", "x", "AND"), r("或许", "y", "AND")}, 1, "或许"},
        {{r("等于", "x", "AND"), r("起始于", "y", "XOR")}, 1, "XOR"},
        {{r("约等于", "x", "NOR"), r("等于", "y", "AND")}, 0, "约等于"},
        {{r("大于", "x", "or"), r("等于", "y", "AND")}, -1, ""},
        // Rows without a field or value give no condition anyway: not named.
        {{r("或许", "", "AND"), {QString(), QStringLiteral("或许"), QStringLiteral("x"), QStringLiteral("AND")}},
         -1,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        QString choice;
        // The result is the index of the first row that has a field and a value but an operator or
        // connective not offered, or -1 when there is none. The offending text is set in choice.
        // When both are unknown, the operator is named, and "or" in lower case counts as offered.
        EXPECT_EQ(FirstRowWithUnknownChoice(c.rows, m_settings, choice), c.expected);
        if (c.expected >= 0) {
            EXPECT_EQ(choice, QString::fromUtf8(c.choice));
            EXPECT_TRUE(GridRowCondition(c.rows[c.expected], m_settings).isEmpty()) << "the row gives no term";
        }
    }
}

// Labels are trimmed and matched without case, the first entry added wins, a partial label finds
// nothing, and Clear empties the list.
TEST(RecordInfoList, LookupIgnoresCaseAndTheFirstEntryWins)
{
    TRecordInfoList list;
    TRecordInfo first;
    first.DisplayLabel = QStringLiteral("  Code ");
    first.ColumnExpression = QStringLiteral("T.C1");
    TRecordInfo second = first;
    second.ColumnExpression = QStringLiteral("T.C2");
    list.Add(QStringLiteral("C1"), first);
    list.Add(QStringLiteral("C2"), second);
    ASSERT_NE(list.FindByLabel(QStringLiteral("CODE")), nullptr);
    EXPECT_EQ(list.FindByLabel(QStringLiteral("CODE"))->ColumnExpression, QStringLiteral("T.C1"));
    EXPECT_EQ(*list.FieldNameOfLabel(QStringLiteral("code")), QStringLiteral("C1"));
    EXPECT_EQ(list.FindByLabel(QStringLiteral("Cod")), nullptr);
    list.Clear();
    EXPECT_EQ(list.FindByLabel(QStringLiteral("Code")), nullptr);
}

// The grid offers text and numeric fields only, so Memo and DateTime are not offered.
// IsUnquotedLineType holds for Integer but not for LargeInt or String.
TEST(QueryTypeClass, GridOffersTextAndNumbersOnly)
{
    EXPECT_EQ(QueryTypeClassOf(qx::FieldType::String), TQueryTypeClass::Text);
    EXPECT_EQ(QueryTypeClassOf(qx::FieldType::LargeInt), TQueryTypeClass::Numeric);
    EXPECT_EQ(QueryTypeClassOf(qx::FieldType::Float), TQueryTypeClass::Numeric);
    EXPECT_EQ(QueryTypeClassOf(qx::FieldType::Memo), TQueryTypeClass::NotOffered);
    EXPECT_EQ(QueryTypeClassOf(qx::FieldType::DateTime), TQueryTypeClass::NotOffered);
    EXPECT_TRUE(IsUnquotedLineType(qx::FieldType::Integer));
    EXPECT_FALSE(IsUnquotedLineType(qx::FieldType::LargeInt));
    EXPECT_FALSE(IsUnquotedLineType(qx::FieldType::String));
}

}  // namespace

/*
 * Tests BuildConditionLine, which turns one field, operator index and value into a bracketed SQL
 * term, and AppendConditionLine, which gathers terms into memo lines. An empty result marks a line
 * that gives no term: a blank value, an operator index outside 0 to 8, or a numeric value that is
 * not one number.
 */
#include "query/ConditionLine.h"

#include <gtest/gtest.h>

namespace {

// Fills the input every case shares: table T, the field name as its own expression, and the same
// extra columns.
TConditionLineInput line(const char* name, int op, const char* value, bool numeric = false)
{
    TConditionLineInput input;
    input.FieldName = QString::fromUtf8(name);
    input.Expression = QString::fromUtf8(name);
    input.OperatorIndex = op;
    input.Value = QString::fromUtf8(value);
    input.Numeric = numeric;
    input.TableName = QStringLiteral("T");
    input.ExtraColumns = QStringLiteral("ADM.MB002 ProgName, QRX.MB002 CompanyName");
    return input;
}

TEST(ConditionLine, TextAndNumberLinesPerOperator)
{
    struct Case {
        TConditionLineInput input;
        const char* expected;
    } cases[] = {
        {line("MB001", 0, "A01"), "(T.MB001 = 'A01')"},
        {line("MB001", 5, "it's"), "(T.MB001 <> 'it''s')"},
        {line("MB001", 6, "A"), "(T.MB001 like 'A%')"},
        {line("MB001", 7, "A"), "(T.MB001 like '%A')"},
        {line("MB001", 8, "A"), "(T.MB001 like '%A%')"},
        {line("MB010", 1, "007", true), "(T.MB010 >= 7)"},
        {line("MB010", 4, "1e3", true), "(T.MB010 < 1000)"},
        {line("MB010", 0, "1; drop table T", true), ""},
        {line("MB010", 6, "12", true), "(T.MB010 like '12%')"},
        {line("MB001", 0, ""), ""},
        {line("MB001", 0, "  "), ""},
        {line("MB001", 9, "A"), ""},
        {line("MB001", -1, "A"), ""},
        {line("ADM.MB002", 0, "KPVI42"), "(ADM.MB002 = 'KPVI42')"},
    };
    // In the table, index 0 is "=", 1 ">=", 4 "<", 5 "<>", and 6 to 8 are "like" with the wildcard
    // after, before or around the value. Quotes in text are doubled. Numeric values are parsed, so
    // "007" gives 7 and "1e3" gives 1000, yet "like" keeps the digits quoted. A field given as
    // ADM.MB002 keeps its own qualifier rather than T.
    for (const Case& c : cases) EXPECT_EQ(BuildConditionLine(c.input), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(ConditionLine, NoQualifierWithoutTableName)
{
    TConditionLineInput input = line("MB001", 0, "A");
    // A table name of only blanks counts as none.
    input.TableName = QStringLiteral("  ");
    EXPECT_EQ(BuildConditionLine(input), QStringLiteral("(MB001 = 'A')"));
}

// CREATE_DATE and modi_date, in either case, compare only their first eight characters when
// ServerSqlType is 0. With type 1 a text line on them gives nothing, while a numeric line compares
// the column plainly.
TEST(ConditionLine, AuditDatesCompareTheirDatePartOnSqlTypeZeroOnly)
{
    TConditionLineInput created = line("CREATE_DATE", 1, "20260101");
    EXPECT_EQ(BuildConditionLine(created), QStringLiteral("(SUBSTRING(T.CREATE_DATE ,1,8 ) >= '20260101')"));
    TConditionLineInput modified = line("modi_date", 0, "20260101");
    EXPECT_EQ(BuildConditionLine(modified), QStringLiteral("(SUBSTRING(T.modi_date ,1,8 ) = '20260101')"));
    created.ServerSqlType = 1;
    EXPECT_EQ(BuildConditionLine(created), QString());
    created.Numeric = true;
    EXPECT_EQ(BuildConditionLine(created), QStringLiteral("(T.CREATE_DATE >= 20260101)"));
}

TEST(ConditionLine, MemoLinesCarryTheConnectiveFromTheSecondOn)
{
    // An empty term is skipped along with its connective. The first kept line has no connective,
    // and each later one starts with two blanks and its connective.
    QStringList memo;
    AppendConditionLine(memo, QStringLiteral("AND"), QStringLiteral("(T.A = 'x')"));
    AppendConditionLine(memo, QStringLiteral("OR"), QStringLiteral("(T.B = 'y')"));
    AppendConditionLine(memo, QStringLiteral("AND"), QString());
    AppendConditionLine(memo, QStringLiteral("AND"), QStringLiteral("(T.C = 1)"));
    EXPECT_EQ(memo, QStringList({QStringLiteral("(T.A = 'x')"), QStringLiteral("  OR (T.B = 'y')"),
                                 QStringLiteral("  AND (T.C = 1)")}));
}

}  // namespace

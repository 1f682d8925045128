/*
 * Checks the text helpers behind query building. These are pick-list lookups of a shown text to
 * its code after a TAB, a whole-word search in a separator list, SQL quoting, number and
 * connective normalising, and the operator table with its pick-list text and wildcards. Where
 * typed text is turned into query text, the tests expect one fixed known form, or else empty text
 * or null.
 */
#include "query/QueryOperators.h"
#include "query/QueryPickList.h"
#include "query/QueryTexts.h"

#include <gtest/gtest.h>

namespace {

// The third line has no TAB and so no code; looking up its text returns that text unchanged.
const QStringList kStatusPickList = {QStringLiteral("已审核\tY"), QStringLiteral("未审核\tN"),
                                     QStringLiteral("no code here")};

TEST(LookupCode, FirstExactMatchOfTheShownPartGivesItsCode)
{
    EXPECT_EQ(LookupCode(kStatusPickList, QStringLiteral("已审核")), QStringLiteral("Y"));
    EXPECT_EQ(LookupCode(kStatusPickList, QStringLiteral("未审核")), QStringLiteral("N"));
    const QStringList twice = {QStringLiteral("A\t1"), QStringLiteral("A\t2")};
    // When a shown text repeats, the first line wins.
    EXPECT_EQ(LookupCode(twice, QStringLiteral("A")), QStringLiteral("1"));
}

TEST(LookupCode, UnmatchedEmptyOrListlessTextComesBackUnchanged)
{
    EXPECT_EQ(LookupCode(kStatusPickList, QStringLiteral("已审")), QStringLiteral("已审"));
    // Matching is exact, so a leading blank is not trimmed away.
    EXPECT_EQ(LookupCode(kStatusPickList, QStringLiteral(" 已审核")), QStringLiteral(" 已审核"));
    EXPECT_EQ(LookupCode(kStatusPickList, QStringLiteral("no code here")), QStringLiteral("no code here"));
    EXPECT_EQ(LookupCode({}, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(LookupCode(kStatusPickList, QString()), QString());
}

TEST(WholeWord, OnlyTheFirstOccurrenceBetweenSeparatorsCounts)
{
    struct Case {
        const char* name;
        const char* list;
        bool expected;
    } cases[] = {
        {"ADM.MB002", "ADM.MB002 ProgName", true},
        {"ProgName", "ADM.MB002 ProgName", true},
        {"ProgName", "A x,ProgName", true},
        {"ProgName", "A x\r\nProgName\n", true},
        {"MB002", "ADM.MB002 ProgName", false},     // follows "."
        {"ADM.MB00", "ADM.MB002 ProgName", false},  // followed by "2"
        {"Name", "UserName x, Name y", false},      // first occurrence only
        {"", "A B", false},
        {"A", "", false},
    };
    // A name counts only when its first occurrence is bounded by the start, the end, a blank, a
    // comma or a line break. A dot or letter beside it fails. In the Name case the first hit is
    // inside UserName, so the later standalone word is never looked at.
    for (const Case& c : cases)
        EXPECT_EQ(IsWholeWordIn(QString::fromUtf8(c.name), QString::fromUtf8(c.list)), c.expected)
            << c.name << " in " << c.list;
}

TEST(SqlQuoting, QuotesAreDoubledWildcardsKept)
{
    EXPECT_EQ(QuotedSqlText(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    EXPECT_EQ(QuotedSqlText(QStringLiteral("''")), QStringLiteral("''''''"));
    EXPECT_EQ(QuotedSqlText(QStringLiteral("5%_x")), QStringLiteral("'5%_x'"));
    // Quotes are doubled and the text is wrapped in quotes, while % and _ pass through; an empty
    // text gives two quotes.
    EXPECT_EQ(QuotedSqlText(QString()), QStringLiteral("''"));
}

TEST(NumberNormalisation, DefaultFloatFormatOrEmpty)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"007", "7"},   {"1e3", "1000"}, {"0.5", "0.5"}, {" 12 ", "12"}, {"-3.25", "-3.25"}, {".5", "0.5"}, {"-0", "0"},
        {"1E2", "100"}, {"1,2", ""},     {"12a", ""},    {"", ""},       {"-", ""},          {".", ""},     {"1e", ""},
        {"inf", ""},    {"nan", ""},     {"0x10", ""},   {"1e999", ""},  {"1 OR 1=1", ""},
    };
    // Accepted input is trimmed, parsed as one decimal number and written back in default form.
    // Decimal commas, trailing letters, hex, infinities, NaN, out-of-range exponents and anything
    // after the number all give empty text.
    for (const Case& c : cases)
        EXPECT_EQ(NormalisedNumberText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Connective, AndOrInCanonicalSpellingEmptyMeansAnd)
{
    EXPECT_EQ(NormalisedConnective(QStringLiteral(" or ")), QStringLiteral("OR"));
    EXPECT_EQ(NormalisedConnective(QStringLiteral("And")), QStringLiteral("AND"));
    EXPECT_EQ(NormalisedConnective(QString()), QStringLiteral("AND"));
    // Only a bare AND or OR, in any case and with blanks around it, is accepted; anything longer
    // gives empty text.
    EXPECT_EQ(NormalisedConnective(QStringLiteral("AND 1=1 --")), QString());
}

TEST(Operators, PickListTextMapsEveryShownTextToItsCode)
{
    const QStringList lines = PickListLines(DefaultOperatorPickListText());
    // There are ten lines joined by CR LF, with no break after the last.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(DefaultOperatorPickListText(),
              QStringLiteral("等于\t=\r\n大于或等于\t>=\r\n小于或等于\t<=\r\n大于\t>\r\n小于\t<\r\n不等于\t<>\r\n"
                             "起始于\tLLIKE\r\n终止于\tRLIKE\r\n包含\tILIKE\r\n存在于\tIN"));
    for (const TQueryOperator& op : QueryOperators()) EXPECT_EQ(LookupCode(lines, op.shown), op.code);
    EXPECT_EQ(PickListShownText(lines.last()), QStringLiteral("存在于"));
}

TEST(Operators, CodesFoundCaseInsensitivelyUnknownCodesRefused)
{
    ASSERT_NE(FindOperatorByCode(QStringLiteral("llike")), nullptr);
    EXPECT_EQ(FindOperatorByCode(QStringLiteral("llike"))->sql, QStringLiteral("like"));
    EXPECT_EQ(FindOperatorByCode(QStringLiteral("in"))->kind, TQueryOperatorKind::InList);
    EXPECT_EQ(FindOperatorByCode(QStringLiteral("<>"))->sql, QStringLiteral("<>"));
    EXPECT_EQ(FindOperatorByCode(QStringLiteral("= 1 OR 1")), nullptr);
    // Only codes are matched, ignoring case. LIKE is an operator's SQL, not a code, so it is
    // refused.
    EXPECT_EQ(FindOperatorByCode(QStringLiteral("LIKE")), nullptr);
}

TEST(Operators, PageOneBoxHoldsTheFirstNineByPosition)
{
    EXPECT_EQ(PageOneOperator(0)->shown, QStringLiteral("等于"));
    EXPECT_EQ(PageOneOperator(8)->shown, QStringLiteral("包含"));
    // Only positions 0 to 8 are on page one; 9 and negative positions give null.
    EXPECT_EQ(PageOneOperator(9), nullptr);
    EXPECT_EQ(PageOneOperator(-1), nullptr);
    // Positions 6, 7 and 8 add a trailing, a leading and a surrounding % in turn; position 0
    // leaves the value as it is.
    EXPECT_EQ(WithWildcards(*PageOneOperator(6), QStringLiteral("a")), QStringLiteral("a%"));
    EXPECT_EQ(WithWildcards(*PageOneOperator(7), QStringLiteral("a")), QStringLiteral("%a"));
    EXPECT_EQ(WithWildcards(*PageOneOperator(8), QStringLiteral("a")), QStringLiteral("%a%"));
    EXPECT_EQ(WithWildcards(*PageOneOperator(0), QStringLiteral("a")), QStringLiteral("a"));
}

}  // namespace

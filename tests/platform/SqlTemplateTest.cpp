// SQL templates: where the placeholders stand and what each one becomes.

#include "platform/core/SqlTemplate.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct FillCase {
    const char* name;
    QString templateText;
    QString filled;
};

// {0} is 5101, {1} carries a quote so that doubling shows, and {2} is D3.
const QStringList kValues{QStringLiteral("5101"), QStringLiteral("O'Brien"), QStringLiteral("D3")};

const std::vector<FillCase>& fillCases()
{
    // Traced: {0%} adds % inside the quotes; {1+} writes value 1 and every later one, joined by
    // commas; an index past the list gives '' ('%' for a prefix); a rest past the list gives
    // nothing; an index too long to hold counts as not given. {x}, { 1}, {1 }, {-1} and {} are not
    // placeholders and are kept.
    static const std::vector<FillCase> cases = {
        {"OneValue", QStringLiteral("MQ001 = {0}"), QStringLiteral("MQ001 = '5101'")},
        {"QuoteDoubled", QStringLiteral("NAME = {1}"), QStringLiteral("NAME = 'O''Brien'")},
        {"PrefixPattern", QStringLiteral("MA001 LIKE {0%}"), QStringLiteral("MA001 LIKE '5101%'")},
        {"RestOfTheValues", QStringLiteral("MQ003 IN ({1+})"), QStringLiteral("MQ003 IN ('O''Brien','D3')")},
        {"SideBySide", QStringLiteral("{2}{0}"), QStringLiteral("'D3''5101'")},
        {"ValueNotGivenIsEmpty", QStringLiteral("A = {7}"), QStringLiteral("A = ''")},
        {"PrefixOfValueNotGiven", QStringLiteral("A LIKE {7%}"), QStringLiteral("A LIKE '%'")},
        {"RestBeyondTheValuesIsNothing", QStringLiteral("A IN ({3+})"), QStringLiteral("A IN ()")},
        {"IndexTooLongToHold", QStringLiteral("A = {99999999999999999999}"), QStringLiteral("A = ''")},
        {"RestFromIndexTooLongToHold", QStringLiteral("A IN ({99999999999999999999+})"), QStringLiteral("A IN ()")},
        {"NotPlaceholders", QStringLiteral("{x} { 1} {1 } {-1} {}"), QStringLiteral("{x} { 1} {1 } {-1} {}")},
    };
    return cases;
}

class SqlTemplateFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(SqlTemplateFill, WritesEachPlaceholderAsLiterals)
{
    const FillCase& c = GetParam();
    // The check passed here accepts every placeholder, so these cases test the filling alone.
    EXPECT_EQ(qx::FillSqlTemplate(c.templateText, kValues, [](const qx::SqlPlaceholder&) {}), c.filled);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlTemplateFill, ::testing::ValuesIn(fillCases()),
                         [](const ::testing::TestParamInfo<FillCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// Each value is written once as a literal and never scanned again, so a value holding {1} stays
// quoted text.
TEST(SqlTemplate, AValueThatLooksLikeAPlaceholderStaysText)
{
    const QStringList values{QStringLiteral("{1}"), QStringLiteral("x")};
    EXPECT_EQ(qx::FillSqlTemplate(QStringLiteral("A = {0}"), values, [](const qx::SqlPlaceholder&) {}),
              QStringLiteral("A = '{1}'"));
}

// position is the offset of the first digit: in "A = {12}" the brace is at 4 and the 1 at 5.
// digits keeps the number as written, and index is -1 when that number does not fit.
TEST(SqlTemplate, PlaceholdersInTextOrderWithDigitsAndPositions)
{
    const QList<qx::SqlPlaceholder> found =
        qx::SqlPlaceholders(QStringLiteral("A = {12} AND B LIKE {3%} OR C IN ({99999999999999999999+})"));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].digits, QStringLiteral("12"));
    EXPECT_EQ(found[0].index, 12);
    EXPECT_EQ(found[0].position, 5);
    EXPECT_EQ(found[1].digits, QStringLiteral("3"));
    EXPECT_EQ(found[1].index, 3);
    EXPECT_EQ(found[1].position, 21);
    EXPECT_EQ(found[2].digits, QStringLiteral("99999999999999999999"));
    EXPECT_EQ(found[2].index, -1);
    EXPECT_EQ(found[2].position, 35);
    EXPECT_TRUE(qx::SqlPlaceholders(QStringLiteral("no {places} here")).isEmpty());
}

TEST(SqlTemplate, TheCheckSeesEachPlaceholderAndMayRefuse)
{
    QList<qint64> seen;
    const auto refuseTwo = [&seen](const qx::SqlPlaceholder& placeholder) {
        seen.append(placeholder.index);
        if (placeholder.index == 2) throw std::runtime_error("refused");
    };
    EXPECT_EQ(qx::FillSqlTemplate(QStringLiteral("{1} {0+}"), kValues, refuseTwo),
              QStringLiteral("'O''Brien' '5101','O''Brien','D3'"));
    EXPECT_EQ(seen, (QList<qint64>{1, 0}));
    seen.clear();
    EXPECT_THROW(qx::FillSqlTemplate(QStringLiteral("{0} {2} {1}"), kValues, refuseTwo), std::runtime_error);
    EXPECT_EQ(seen, (QList<qint64>{0, 2})) << "nothing after the refused placeholder is looked at";
}

}  // namespace

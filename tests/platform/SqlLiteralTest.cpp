// The client's one rule for writing a value into a statement as a literal.

#include "platform/core/SqlLiteral.h"

#include <gtest/gtest.h>

namespace {

// One table row: name becomes the generated test name, value is the input and literal the exact
// expected output.
struct LiteralCase {
    const char* name;
    QString value;
    QString literal;
};

// A text with NUL and other control characters inside, built by length.
QString withControls()
{
    // Built with QChar appends because a string literal would stop at the NUL; the trailing quote
    // is the only character that QuotedSqlText may change.
    return QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b\t\r\n") + QChar(0x1b) + QStringLiteral("'");
}

const std::vector<LiteralCase>& literalCases()
{
    // A function-local static is built on first use, when INSTANTIATE_TEST_SUITE_P reads it, and
    // lives for the whole run; the null QString must give '' just as any empty text does.
    static const std::vector<LiteralCase> cases = {
        {"Empty", QString(), QStringLiteral("''")},
        {"Plain", QStringLiteral("KPVI42"), QStringLiteral("'KPVI42'")},
        {"QuoteInside", QStringLiteral("O'Neil"), QStringLiteral("'O''Neil'")},
        {"OnlyQuotes", QStringLiteral("''"), QStringLiteral("''''''")},
        {"QuoteAtBothEnds", QStringLiteral("'x'"), QStringLiteral("'''x'''")},
        {"WildcardsStay", QStringLiteral("5%_x"), QStringLiteral("'5%_x'")},
        {"DoubleQuotesStay", QStringLiteral("say \"hi\""), QStringLiteral("'say \"hi\"'")},
        {"BlanksKept", QStringLiteral("  A1  "), QStringLiteral("'  A1  '")},
        {"Chinese", QStringLiteral("總帳科目'代號"), QStringLiteral("'總帳科目''代號'")},
        {"ControlCharactersAndNulStay", withControls(),
         QStringLiteral("'a") + QChar(u'\0') + QStringLiteral("b\t\r\n") + QChar(0x1b) + QStringLiteral("'''")},
        {"StatementEndStaysInside", QStringLiteral("x'; DELETE FROM QRXMA; --"),
         QStringLiteral("'x''; DELETE FROM QRXMA; --'")},
    };
    return cases;
}

class QuotedSqlTextCases : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(QuotedSqlTextCases, EnclosesAndDoublesTheQuotesAlone)
{
    const LiteralCase& c = GetParam();
    const QString literal = qx::QuotedSqlText(c.value);
    EXPECT_EQ(literal, c.literal);
    EXPECT_EQ(literal.size(), c.value.size() + c.value.count(u'\'') + 2) << "nothing but the quotes is added";
}

// The lambda names each instance after its case, such as QuoteInside, instead of a number; gtest
// needs these names to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SqlLiteral, QuotedSqlTextCases, ::testing::ValuesIn(literalCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

// The calculator's arithmetic: precedence, signs, the typed operator forms,
// and the faults a person makes while typing.

#include "suite/CalcExpression.h"

#include <gtest/gtest.h>

using qx::suite::CalcFault;
using qx::suite::evaluateExpression;
using qx::suite::formatCalcValue;

namespace {

struct ValueCase {
    const char* text;
    double expected;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class CalcValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CalcValueTest, Evaluates)
{
    const ValueCase& c = GetParam();
    const auto result = evaluateExpression(QString::fromUtf8(c.text));
    // ASSERT rather than EXPECT, so a refused expression reports only its fault number and the
    // value comparison below is not run.
    ASSERT_TRUE(result.ok) << c.text << ": fault " << int(result.fault);
    // EXPECT_DOUBLE_EQ allows a few units in the last place. That is why 0.1+0.2 is matched
    // against the binary sum 0.30000000000000004, which requires the evaluator to add plain
    // doubles with no decimal rounding.
    EXPECT_DOUBLE_EQ(result.value, c.expected) << c.text;
}

// Among the cases: "2*-3" and "--4" take a unary sign right after an operator or another sign.
// "3." accepts a trailing point. "1,234.5*2" drops the comma inside the number, giving 1234.5*2 =
// 2469. "-0" must compare equal to 0.
INSTANTIATE_TEST_SUITE_P(Expressions, CalcValueTest,
                         ::testing::Values(ValueCase{"42", 42}, ValueCase{"1+2*3", 7}, ValueCase{"(1+2)*3", 9},
                                           ValueCase{"10-4-3", 3},  // left to right
                                           ValueCase{"64/4/2", 8},  // left to right
                                           ValueCase{"2*-3", -6}, ValueCase{"-(2+3)", -5}, ValueCase{"--4", 4},
                                           ValueCase{"+5", 5}, ValueCase{" 1.5 + .25 ", 1.75}, ValueCase{"3.", 3},
                                           ValueCase{"1,234.5*2", 2469},  // a display text with thousands separators
                                           ValueCase{"6×7", 42}, ValueCase{"84÷2", 42},
                                           ValueCase{"50−8", 42},            // minus sign
                                           ValueCase{"（２＋４）＊７", 42},  // full-width forms
                                           ValueCase{"((((1))))", 1}, ValueCase{"0.1+0.2", 0.30000000000000004},
                                           ValueCase{"-0", 0}));

// One text the evaluator must refuse, with the fault and its place. Positions count from 1, for
// example '*' in "*2" is at 1. A fault at the end is one past the last character, so "1+" gives 3.
// Empty input gives 0.
struct FaultCase {
    const char* text;
    int position;  // where the fault is reported
    CalcFault fault;
    // Left at 0 when the fault names no character. QChar::fromLatin1(0) is then the null QChar, so
    // result.character must also be null for those faults.
    char character = 0;  // the character the fault names, if any
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class CalcFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CalcFaultTest, IsRefusedWithItsPlace)
{
    const FaultCase& c = GetParam();
    const auto result = evaluateExpression(QString::fromUtf8(c.text));
    // Only EXPECTs here, so a wrong position, fault and character are all reported together for
    // one text.
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_EQ(result.position, c.position) << c.text;
    EXPECT_EQ(result.fault, c.fault) << c.text << ": fault " << int(result.fault);
    EXPECT_EQ(result.character, QChar::fromLatin1(c.character)) << c.text;
}

// "1.2.3" is reported at 4, the second point. "(1 2)" is reported at 4, the '2' where ')' was due.
// "1," shows that a comma is refused when no digits follow it, although "1,234.5" is accepted
// above.
INSTANTIATE_TEST_SUITE_P(
    Faults, CalcFaultTest,
    ::testing::Values(
        FaultCase{"", 0, CalcFault::Empty}, FaultCase{"   ", 0, CalcFault::Empty},
        FaultCase{"1+", 3, CalcFault::NumberMissingAtEnd}, FaultCase{"*2", 1, CalcFault::NumberMissingBefore, '*'},
        FaultCase{"(1+2", 1, CalcFault::NotClosed}, FaultCase{"1+2)", 4, CalcFault::UnmatchedClose},
        FaultCase{"()", 2, CalcFault::NumberMissingBefore, ')'}, FaultCase{"(1 2)", 4, CalcFault::ExpectedClose, '2'},
        FaultCase{"4/0", 2, CalcFault::DivisionByZero}, FaultCase{"4/(2-2)", 2, CalcFault::DivisionByZero},
        FaultCase{"1.2.3", 4, CalcFault::TwoDecimalPoints}, FaultCase{"2a", 2, CalcFault::Unexpected, 'a'},
        FaultCase{"2 3", 3, CalcFault::Unexpected, '3'}, FaultCase{".", 1, CalcFault::PointAlone},
        FaultCase{"1,", 2, CalcFault::Unexpected, ','}));

TEST(CalcExpression, RefusesTextsBeyondItsLimits)
{
    // A text one character over kMaxCalcTextLength must fail with TooLong, even though it is only
    // a long run of digits.
    EXPECT_EQ(evaluateExpression(QString(qx::suite::kMaxCalcTextLength + 1, u'1')).fault, CalcFault::TooLong);
    const QString deep =
        QString(qx::suite::kMaxCalcNesting + 1, u'(') + "1" + QString(qx::suite::kMaxCalcNesting + 1, u')');
    const auto result = evaluateExpression(deep);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.fault, CalcFault::TooDeep);
    // A chain of unary minus signs one deeper than kMaxCalcNesting must also be refused, though
    // the test does not check which fault is given.
    const QString unary = QString(qx::suite::kMaxCalcNesting + 1, u'-') + "1";
    EXPECT_FALSE(evaluateExpression(unary).ok);
}

TEST(CalcExpression, OverflowIsAnErrorNotInfinity)
{
    // 1 followed by 300 zeros is 1e300. Squared it is 1e600, which exceeds the largest double
    // (about 1.8e308). The sum would become infinity, and the evaluator must report ResultTooLarge
    // instead.
    const QString big = "1" + QString(300, u'0');
    const auto result = evaluateExpression(big + "*" + big);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.fault, CalcFault::ResultTooLarge);
}

TEST(CalcExpression, FormatsValuesPlainly)
{
    // The cases show the display rules. 0.1+0.2 shows as "0.3". 1/3 is cut to ten decimals. 1e15
    // has no exponent. -0 loses its sign. 1e-11 rounds to "0", being below the tenth decimal.
    const std::pair<double, const char*> cases[] = {
        {42, "42"},  {-2.5, "-2.5"},       {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.3333333333"}, {1e15, "1000000000000000"},
        {-0.0, "0"}, {0.00000000001, "0"}, {1234.5, "1234.5"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(formatCalcValue(value), QString::fromLatin1(text)) << value;
}

}  // namespace

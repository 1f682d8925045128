// The calculator's arithmetic: precedence, signs, the typed operator forms,
// and the faults a person makes while typing.

#include "suite/CalcExpression.h"

#include <gtest/gtest.h>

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
    ASSERT_TRUE(result.ok) << c.text << ": " << result.error.toStdString();
    EXPECT_DOUBLE_EQ(result.value, c.expected) << c.text;
}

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

struct FaultCase {
    const char* text;
    int position;          // where the fault is reported
    const char* fragment;  // part of the message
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
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_EQ(result.position, c.position) << c.text << ": " << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.fragment), Qt::CaseInsensitive))
        << c.text << ": " << result.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, CalcFaultTest,
                         ::testing::Values(FaultCase{"", 0, "empty"}, FaultCase{"   ", 0, "empty"},
                                           FaultCase{"1+", 3, "missing"}, FaultCase{"*2", 1, "missing"},
                                           FaultCase{"(1+2", 1, "not closed"},
                                           FaultCase{"1+2)", 4, "without a matching"}, FaultCase{"()", 2, "missing"},
                                           FaultCase{"4/0", 2, "division by zero"},
                                           FaultCase{"4/(2-2)", 2, "division by zero"},
                                           FaultCase{"1.2.3", 4, "two decimal points"},
                                           FaultCase{"2a", 2, "unexpected"}, FaultCase{"2 3", 3, "unexpected"},
                                           FaultCase{".", 1, "not a number"}, FaultCase{"1,", 2, "unexpected"}));

TEST(CalcExpression, RefusesTextsBeyondItsLimits)
{
    EXPECT_FALSE(evaluateExpression(QString(qx::suite::kMaxCalcTextLength + 1, u'1')).ok);
    const QString deep =
        QString(qx::suite::kMaxCalcNesting + 1, u'(') + "1" + QString(qx::suite::kMaxCalcNesting + 1, u')');
    const auto result = evaluateExpression(deep);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("nested"));
    const QString unary = QString(qx::suite::kMaxCalcNesting + 1, u'-') + "1";
    EXPECT_FALSE(evaluateExpression(unary).ok);
}

TEST(CalcExpression, OverflowIsAnErrorNotInfinity)
{
    const QString big = "1" + QString(300, u'0');
    const auto result = evaluateExpression(big + "*" + big);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("too large"));
}

TEST(CalcExpression, FormatsValuesPlainly)
{
    const std::pair<double, const char*> cases[] = {
        {42, "42"},  {-2.5, "-2.5"},       {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.3333333333"}, {1e15, "1000000000000000"},
        {-0.0, "0"}, {0.00000000001, "0"}, {1234.5, "1234.5"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(formatCalcValue(value), QString::fromLatin1(text)) << value;
}

}  // namespace

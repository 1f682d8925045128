#include "lib/Amounts.h"

#include "platform/core/Variant.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

TEST(Amounts, RoundsHalvesAwayFromZeroAtEveryMagnitude)
{
    struct Case {
        int decimals;
        double value;
        double rounded;
    };
    const Case cases[] = {
        {2, 2.675, 2.68},  // stored as 2.67499999...: the written digits decide
        {0, -2.5, -3},
        {0, 2.5, 3},
        {0, 0.5, 1},
        {2, 1.005, 1.01},
        {2, -1.005, -1.01},
        {1, 0.05, 0.1},
        {2, 1.234, 1.23},
        {2, -1.236, -1.24},
        {3, 9.9995, 10.0},
        // Large amounts, where a nudge of 1e-12 is lost in a double and
        // exact halves would go to the even neighbour.
        {0, 1234566.5, 1234567},
        {0, 16384.5, 16385},
        {0, 1234568.5, 1234569},
        {2, 100000.125, 100000.13},
        {2, -100000.125, -100000.13},
        {2, 123456789012.345, 123456789012.35},
        {0, 4503599627370495.5, 4503599627370500},  // 15 significant digits first: ...049550 -> ...0500
        {2, 1e20, 1e20},
        {4, 1e-5, 0.0},
        {4, 5e-5, 1e-4},
        {0, 0.0, 0.0},
        {0, -0.0, 0.0},
        {-3, 12.5, 13},             // a negative count of decimals counts as none
        {20, 2.5, 2.500000000001},  // the nudge shows where it is not rounded away
    };
    for (const Case& c : cases) EXPECT_EQ(RoundFloat(c.decimals, c.value), c.rounded) << c.decimals << " " << c.value;
}

TEST(Amounts, ValuesJustBelowAHalfWithinTheNudgeRoundAway)
{
    EXPECT_EQ(RoundFloat(0, 0.4999999999995), 1);
    EXPECT_EQ(RoundFloat(0, 0.499999999998), 0);
    EXPECT_EQ(RoundFloat(2, -0.0049999999995), -0.01);
}

TEST(Amounts, CompareFloatIgnoresDifferencesBelowTheTolerance)
{
    struct Case {
        double a, b;
        int result;
    };
    const Case cases[] = {
        {0.1 + 0.2, 0.3, 0},
        {1.0, 1.0 + 5e-11, 0},
        {1.0, 1.0 + 2e-10, -1},
        {1.0 + 2e-10, 1.0, 1},
        {-1.0, 1.0, -1},
        {123456789012.34, 123456789012.35, -1},
        {99999999999999.9, 99999999999999.8, 1},
        {1e15 + 0.25, 1e15, 0},  // beyond 15 significant digits
        {1e300, 1e300 * (1 + 1e-15), 0},
        {1e300, 1.1e300, -1},
        {0.0, -0.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareFloat(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST(Amounts, ValuesThatAreNoNumbersRaise)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinite = std::numeric_limits<double>::infinity();
    EXPECT_THROW(RoundFloat(2, notANumber), qx::VariantError);
    EXPECT_THROW(RoundFloat(2, -infinite), qx::VariantError);
    EXPECT_THROW(CompareFloat(1.0, notANumber), qx::VariantError);
    EXPECT_THROW(CompareFloat(infinite, 1.0), qx::VariantError);
}

}  // namespace

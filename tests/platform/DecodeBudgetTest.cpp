/*
 * Tests a byte budget shared by decode claims: each claim takes bytes against a fixed total, a
 * take that would pass it throws VariantError and takes nothing, and a claim gives back what it
 * took when it goes out of scope.
 */
#include "platform/core/Variant.h"
#include "platform/wire/DecodeBudget.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::wire;

TEST(DecodeBudget, AClaimGetsAllThatFitsAndGivesItBack)
{
    DecodeBudget budget(100 * 1024);
    {
        DecodeClaim claim(budget);
        for (int i = 0; i < 1000; ++i) claim.take(100);  // many small values
        // 1000 takes of 100 bytes make 100000, so 102400 - 100000 = 2400 fills the budget exactly.
        claim.take(100 * 1024 - 100'000);                // the very last byte that fits
        EXPECT_EQ(claim.bytes(), 100 * 1024);
        EXPECT_THROW(claim.take(1), VariantError);
        EXPECT_EQ(claim.bytes(), 100 * 1024);
    }
    EXPECT_EQ(budget.inUse(), 0);
}

TEST(DecodeBudget, ClaimsShareTheBudgetAndARefusalTakesNothing)
{
    DecodeBudget budget(1024 * 1024);
    DecodeClaim first(budget);
    first.take(900 * 1024);
    {
        DecodeClaim second(budget);
        EXPECT_THROW(second.take(200 * 1024), VariantError);
        EXPECT_EQ(second.bytes(), 0);
        second.take(100 * 1024);
        EXPECT_EQ(second.bytes(), 100 * 1024);
    }
    EXPECT_EQ(budget.inUse(), 900 * 1024);
}

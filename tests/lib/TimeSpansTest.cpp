/*
 * Checks how signed second counts are written as hours:minutes:seconds, and how two such texts are
 * added or subtracted into an array of the total seconds and its text.
 */
#include "lib/TimeSpans.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(TimeSpans, SecondsWithBothSigns)
{
    // Hours take at least four digits and grow as needed, and negatives get a leading minus. For
    // example, 40530 = 11·3600 + 15·60 + 30 gives "0011:15:30". The qint64 minimum converts
    // without overflow.
    const QPair<qint64, QString> cases[] = {
        {0, "0000:00:00"},
        {61, "0000:01:01"},
        {-61, "-0000:01:01"},
        {40530, "0011:15:30"},
        {-35070, "-0009:44:30"},
        {36000000, "10000:00:00"},
        {std::numeric_limits<qint64>::min(), "-2562047788015215:30:08"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(SecondsToSpan(seconds), text) << seconds;
}

TEST(TimeSpans, AddingAndSubtractingSpans)
{
    struct Case {
        QString a, b;
        int sign;
        qint64 total;
        QString text;
    };
    // 10:30:00 is 37800 seconds and 45:30 is 2730, so the sum is 40530 and the difference 35070.
    // Surrounding blanks and one leading minus are accepted. Only sign 1 or -1 is accepted, and
    // each operand must have at least 8 characters and exactly three digit fields.
    const Case cases[] = {
        {"010:30:00", "000:45:30", 1, 40530, "0011:15:30"},
        {"010:30:00", "000:45:30", -1, 35070, "0009:44:30"},
        {"000:45:30", "010:30:00", -1, -35070, "-0009:44:30"},  // a negative result
        {"-0009:44:30", "010:30:00", 1, 2730, "0000:45:30"},    // a negative span as SecondsToSpan writes it
        {" 01:00:00 ", "00:00:01", 1, 3601, "0001:00:01"},
        {"999999:59:59", "00:00:01", 1, 3600000000, "1000000:00:00"},
        // Anything else leaves the neutral result.
        {"010:30:00", "000:45:30", 0, 0, "000:00:00"},
        {"010:30:00", "000:45:30", 2, 0, "000:00:00"},
        {"1:2:3", "000:45:30", 1, 0, "000:00:00"},        // shorter than 8 characters
        {"0010:30", "000:45:30", 1, 0, "000:00:00"},      // two fields
        {"00:10:30:00", "000:45:30", 1, 0, "000:00:00"},  // four fields
        {"010:3a:00", "000:45:30", 1, 0, "000:00:00"},
        {"010:30:00", "::12345678", 1, 0, "000:00:00"},
        {"--10:30:00", "000:45:30", 1, 0, "000:00:00"},
        {"", "000:45:30", 1, 0, "000:00:00"},
    };
    for (const Case& c : cases) {
        const qx::Variant result = AddTimeSpans(c.a, c.b, c.sign);
        SCOPED_TRACE((c.a + " " + QString::number(c.sign) + " " + c.b).toStdString());
        // Asserting first stops the test before indexing a result that is not an array.
        ASSERT_TRUE(result.isArray());
        EXPECT_EQ(result[0].toInt64(), c.total);
        EXPECT_EQ(result[1].toString(), c.text);
    }
}

}  // namespace

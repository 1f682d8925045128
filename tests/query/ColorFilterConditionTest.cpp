// The colour filter's condition from the chosen colour conditions.

#include "query/ColorFilterCondition.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorFilterCondition, JoinsTheChosenWithinTheCurrentCondition)
{
    struct Case {
        QStringList chosen;
        QString current, expected;
    };
    const Case cases[] = {
        {{"MB048 = '2'"}, "", " ( MB048 = '2' ) "},
        {{"MB048 = '2'", "MB001 = 'D2'"}, "", " ( MB048 = '2' ) or  ( MB001 = 'D2' ) "},
        {{"MB048 = '2'"}, "MB002 > '5'", "(MB002 > '5') and ( ( MB048 = '2' ) )"},
        // A current condition already inside the text is not repeated.
        {{"MB048 = '2'"}, "MB048 = '2'", " ( MB048 = '2' ) "},
        {{}, "MB002 > '5'", "MB002 > '5'"},
        {{}, "", ""},
        {{"$$KPVMB.MB048 = '2'"}, "", " ( DEMO..KPVMB.MB048 = '2' ) "},
        {{}, "$$KPVMB.MB001 = 'x'", "DEMO..KPVMB.MB001 = 'x'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorFilterCondition(c.chosen, c.current, "DEMO"), c.expected) << c.chosen.join('|').toStdString();
}

}  // namespace

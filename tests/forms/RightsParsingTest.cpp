// The login's POWER_DATA turned into the rights set, and the F1 help topics
// of program codes and fields.

#include "forms/framework/RadicalCF.h"
#include "forms/framework/RadicalHelp.h"
#include "platform/core/UserRights.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Builds a bit set. Each single number sets that bit, and each pair sets the bits
// UserRights::range gives for it. For example, of({37}, {{0, 14}}) is bits 0–14 and bit 37.
quint64 of(std::initializer_list<int> singles, std::initializer_list<std::pair<int, int>> ranges = {})
{
    quint64 bits = 0;
    for (int n : singles) bits |= quint64(1) << n;
    for (auto [from, to] : ranges) bits |= UserRights::range(from, to);
    return bits;
}

struct RightsCase {
    const char* name;
    const char* powerData;
    quint64 expected;
};

const quint64 kBasic = UserRights::range(0, 14);

TEST(RightsParsing, PowerDataGivesExactlyItsElements)
{
    const RightsCase cases[] = {
        // F1 "Y", F2 empty, F3 NYYNNYRNY: position 1 ignored, "R" at 7 is
        // the read-only first amount group.
        {"example", "x,Y,,NYYNNYRNY", of({30, 34, 36, 37, 38, 39, 42}, {{0, 14}})},
        {"only the basic and query rights", "N", kBasic | of({37})},
        {"lower-case y counts in F1 and F2", "N,y,y", kBasic | of({30, 31, 37})},
        {"lower-case y does not count in F3", "N,N,N,yyyyyyyyyyyy", kBasic | of({37})},
        {"every own-record position", "N,N,N,YYYYYYYYYYYY",
         kBasic | of({32, 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45})},
        {"read-only amount groups", "N,N,N,NNNNNNRR", kBasic | of({34, 35, 37})},
        {"group and other users' records", "N,N,N,,NYYNNYN,NYYNNYN", kBasic | of({37, 47, 48, 51, 54, 55, 58})},
        {"positions beyond 7 of F4 and F5 ignored", "N,N,N,,YYYYYYYYY,YYYYYYYYY", kBasic | of({37}, {{46, 59}})},
        {"short fields add nothing", "N,Y,N,NY", kBasic | of({30, 37, 38})},
        {"demo clerk", "Y,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNYN", kBasic | of({31, 34, 35, 36, 37, 38, 42, 47, 51, 58})},
    };
    // Each case compares the whole 64-bit result, so any extra or missing bit fails. For example,
    // "N,y,y" must give bits 0–14, bit 37, and bits 30 and 31 for the two lower-case y's.
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserRights::parsePowerData(QString::fromLatin1(c.powerData)), c.expected);
    }
}

TEST(RightsParsing, EmptyPowerDataPermitsNothing)
{
    // Empty text does not give bits 0–14, which every case above holds. It gives only bits 15–29.
    EXPECT_EQ(UserRights::parsePowerData(QString()), UserRights::range(15, 29));
    EXPECT_FALSE(UserRights::has(UserRights::parsePowerData(QString()), UserRights::kQuery));
}

TEST(RightsParsing, AmountGroupsAreVisibleWhenFullOrReadOnly)
{
    // Bit 32 or bit 34 alone makes the first group visible, but 33 and 35 together do not. For the
    // second group, bit 35 alone is enough.
    EXPECT_TRUE(UserRights::mayViewFirstAmountGroup(of({32})));
    EXPECT_TRUE(UserRights::mayViewFirstAmountGroup(of({34})));
    EXPECT_FALSE(UserRights::mayViewFirstAmountGroup(of({33, 35})));
    EXPECT_TRUE(UserRights::mayViewSecondAmountGroup(of({35})));
    EXPECT_FALSE(UserRights::mayViewSecondAmountGroup(of({32, 34})));
}

TEST(RightsParsing, DefaultRightsAreZeroToFourteenAndTwentyTwoToFiftyNine)
{
    // What a screen holds before the login is known (its creation default).
    EXPECT_EQ(TfrmRadical::kDefaultRights, of({}, {{0, 14}, {22, 59}}));
}

struct TopicCase {
    const char* programCode;
    const char* topic;  // nullptr: no help
};

TEST(RadicalHelpTopics, FourthCharacterChoosesTheBook)
{
    // The fourth character picks the first two digits of the topic, and the last two characters
    // follow them, so KPVI42 gives 11 then 42, "1142". An unknown letter (X) or a code shorter
    // than four characters gives no topic.
    const TopicCase cases[] = {
        {"KPVI42", "1142"},  {"KPVQ07", "1407"}, {"ACRA15", "6415"}, {"MOCM03", "8403"},
        {"KPVX42", nullptr}, {"KPV", nullptr},   {"", nullptr},
    };
    for (const TopicCase& c : cases) {
        SCOPED_TRACE(c.programCode);
        const std::optional<QString> topic = RadicalHelp::topic(QString::fromLatin1(c.programCode));
        if (!c.topic)
            EXPECT_FALSE(topic.has_value());
        else
            EXPECT_EQ(topic.value_or(QString()), QString::fromLatin1(c.topic));
    }
    // The help file is the first three characters of the program code.
    EXPECT_EQ(RadicalHelp::helpFile("KPVI42"), "KPV");
}

TEST(RadicalHelpTopics, FieldContextNeedsADigitAtPositionThree)
{
    using RadicalHelp::Place;
    // The context is the topic, then a digit for the place (1 for an edit, 2 for a grid), then the
    // field's three characters from index two. So MB002 in an edit gives 1142, 1, 002.
    EXPECT_EQ(RadicalHelp::fieldContext("1142", Place::Edit, "MB002").value_or(""), "11421002");
    EXPECT_EQ(RadicalHelp::fieldContext("1142", Place::Grid, "MB018").value_or(""), "11422018");
    EXPECT_FALSE(RadicalHelp::fieldContext("1142", Place::Edit, "MODIFIER").has_value());
    EXPECT_FALSE(RadicalHelp::fieldContext("1142", Place::Edit, "MB").has_value());
    // With no field context, the topic is padded with 0000.
    EXPECT_EQ(RadicalHelp::defaultContext("1142"), "11420000");
}

}  // namespace

// Automation member names: found in any letter case, never confused with a
// member of the same length or first letter.

#include "suite/MemberNames.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace qx::suite;

namespace {

constexpr std::array kMembers{"Name"_L1, "Size"_L1, "FontStyle"_L1, "Underline"_L1, "Strikethrough"_L1, "Color"_L1};

struct MemberCase {
    QString name;
    int index;
};

TEST(MemberNames, NamesAreFoundInAnyCaseAndNothingElseIs)
{
    const MemberCase cases[] = {
        {u"Name"_s, 0},          {u"size"_s, 1},  {u"FONTSTYLE"_s, 2}, {u"uNdErLiNe"_s, 3},
        {u"Strikethrough"_s, 4}, {u"color"_s, 5}, {u"Nome"_s, -1},  // same length and first letter
        {u"Sizes"_s, -1},                                           // longer
        {u"Colour"_s, -1},                                          // same first letter, another length
        {u"FontStylf"_s, -1},                                       // differs in the last letter only
        {u"Nam"_s, -1},                                             // a start of a member
        {QString(), -1},                                            // nothing
        {u"\u212Aolor"_s, -1},                                      // a Kelvin sign is a "k", not a "c"
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(memberIndex(c.name, kMembers), c.index);
    }
}

TEST(MemberNames, AKelvinSignSpellsTheLetterK)
{
    EXPECT_TRUE(spellsMember(u"\u212Aind"_s, "Kind"_L1));
    EXPECT_TRUE(spellsMember(u"\u212AIND"_s, "kind"_L1));
    EXPECT_FALSE(spellsMember(u"\u212Aint"_s, "Kind"_L1));
}

}  // namespace

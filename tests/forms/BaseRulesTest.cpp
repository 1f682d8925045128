// The base form's rules without a screen: permissions from rights, record
// owners, command enabling, form state texts, extra rights, required-field
// merging and the small condition texts.

#include "forms/framework/BaseFieldLists.h"
#include "forms/framework/BaseTexts.h"
#include "forms/framework/CommandStates.h"
#include "platform/core/BaseRights.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Exercises the base form's rule functions directly: each test builds plain inputs and compares
// the returned value, with no widget or data set involved. Rights arrive as a 64-bit mask that
// rightsOf assembles by OR-ing BaseRights::Element for each listed element number, so the
// permission rows read as element lists. Owner, record-rights, command and merge cases are
// value-parameterised: each struct row feeds one TEST_P body, and a row's name field, where
// present, becomes the test name suffix. No state is shared; every test builds its own context or
// permissions.
quint64 rightsOf(std::initializer_list<int> elements)
{
    quint64 r = 0;
    for (int e : elements) r |= BaseRights::Element(e);
    return r;
}

using BaseRights::TRecordOwner;

// ---- record owners -------------------------------------------------------

struct OwnerCase {
    const char* creator;
    const char* group;
    const char* groupList;
    TRecordOwner expected;
};

class RecordOwnerTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(RecordOwnerTest, ClassifiesByCreatorAndQuotedGroup)
{
    const OwnerCase& c = GetParam();
    // The third argument is fixed at "CLERK", so rows vary only in creator, record group and group
    // list. Row two shows that a creator of CLERK gives Own even when G9 is not in the list, and
    // row one shows that an empty creator also gives Own.
    EXPECT_EQ(BaseRights::ClassifyRecord(QString::fromUtf8(c.creator), QString::fromUtf8(c.group), "CLERK",
                                         QString::fromUtf8(c.groupList)),
              c.expected);
}

// The group list may quote codes with single or double quotes, and an empty list always gives
// Other.
INSTANTIATE_TEST_SUITE_P(Owners, RecordOwnerTest,
                         ::testing::Values(OwnerCase{"", "G1", "'G1'", TRecordOwner::Own},
                                           OwnerCase{"CLERK", "G9", "'G1'", TRecordOwner::Own},
                                           OwnerCase{"ADMIN", "G1", "'G1','G2'", TRecordOwner::Group},
                                           OwnerCase{"ADMIN", "G2", "\"G1\",\"G2\"", TRecordOwner::Group},
                                           // a code inside a longer one is no match
                                           OwnerCase{"ADMIN", "G1", "'G10'", TRecordOwner::Other},
                                           OwnerCase{"ADMIN", "G1", "", TRecordOwner::Other}));

// ---- permissions ---------------------------------------------------------

TEST(BasePermissionsTest, RightsWithoutRecordLevelGiveEveryFlagFromTheirElement)
{
    // Element 31 is absent, so Apply takes every flag from the mask alone. The flags expected
    // false are those whose elements are not in this list.
    const quint64 rights = rightsOf({32, 35, 36, 37, 38, 39, 42, 43, 45});
    // The braces pass default permissions as the earlier state, so nothing is carried over.
    const TBasePermissions p = BaseRights::Apply(rights, {});
    EXPECT_TRUE(p.CanAdd);
    EXPECT_TRUE(p.CanQuery);
    EXPECT_TRUE(p.CanEdit);
    EXPECT_TRUE(p.CanDelete);
    EXPECT_FALSE(p.CanOwn4);
    EXPECT_FALSE(p.CanOwn5);
    EXPECT_TRUE(p.CanPrint);
    EXPECT_TRUE(p.Amount1Full);
    EXPECT_FALSE(p.Amount1ReadOnly);
    EXPECT_FALSE(p.Amount2Full);
    EXPECT_TRUE(p.Amount2ReadOnly);
    EXPECT_TRUE(p.CanOwn10);
    EXPECT_FALSE(p.CanOwn11);
    EXPECT_TRUE(p.CanOwn12);
}

TEST(BasePermissionsTest, RecordLevelRightsLeaveTheRecordFlagsToTheRecord)
{
    // Stands for permissions already granted for the current record. With element 31 set, Apply
    // keeps these record flags instead of reading them from the mask, while CanQuery still comes
    // from element 37.
    TBasePermissions before;
    before.CanEdit = true;
    before.CanPrint = true;
    const TBasePermissions p = BaseRights::Apply(rightsOf({31, 37}), before);
    EXPECT_TRUE(p.CanEdit);
    EXPECT_TRUE(p.CanPrint);  // element 42 missing, yet the record's print right stays
    EXPECT_TRUE(p.CanQuery);
}

struct RecordRightsCase {
    const char* name;
    quint64 rights;
    TRecordOwner owner;
    bool edit, del, print, own12;
};

class RecordRightsTest : public ::testing::TestWithParam<RecordRightsCase> {};

TEST_P(RecordRightsTest, TakesTheOwnerClassElements)
{
    const RecordRightsCase& c = GetParam();
    // The owner class picks which elements decide each flag when element 31 is set.
    const TBasePermissions p = BaseRights::ForRecord(c.rights, c.owner, {});
    EXPECT_EQ(p.CanEdit, c.edit);
    EXPECT_EQ(p.CanDelete, c.del);
    EXPECT_EQ(p.CanPrint, c.print);
    EXPECT_EQ(p.CanOwn12, c.own12);
}

// The element that grants a flag changes with the owner class. For example, "group" holds 38 and
// 39 yet CanDelete stays false. In "noRecordLevel", 38 and 42 on their own give edit and print
// because 31 is absent.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordRightsTest,
    ::testing::Values(
        RecordRightsCase{"own", rightsOf({31, 38, 42, 45, 47, 54}), TRecordOwner::Own, true, false, true, true},
        RecordRightsCase{"group", rightsOf({31, 38, 39, 47, 51}), TRecordOwner::Group, true, false, true, false},
        RecordRightsCase{"groupDelete", rightsOf({31, 48, 52}), TRecordOwner::Group, false, true, false, true},
        RecordRightsCase{"other", rightsOf({31, 38, 39, 42, 47, 48, 55, 58}), TRecordOwner::Other, false, true, true,
                         false},
        RecordRightsCase{"otherAll", rightsOf({31, 54, 55, 58, 59}), TRecordOwner::Other, true, true, true, true},
        // without element 31 the owner does not matter
        RecordRightsCase{"noRecordLevel", rightsOf({38, 42}), TRecordOwner::Other, true, false, true, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- command states ------------------------------------------------------

TBasePermissions allPermissions()
{
    TBasePermissions p;
    // Only these five flags are set; the rest keep their defaults.
    p.CanAdd = p.CanQuery = p.CanEdit = p.CanDelete = p.CanPrint = true;
    return p;
}

struct CommandCase {
    const char* name;
    bool editing;
    bool bofAndEof;
    // Holds one bit per command. The rows show bit 0 for add, bit 1 for edit, bit 2 for query, bit
    // 3 for delete and bit 4 for print. For example, 0x1F7 clears bit 3 and so disables only
    // Delete.
    quint16 mask;
    TCommandStates expected;
};

// Arguments run add, query, edit, delete, print, navigate, exit. The rows pass 1 and 0, which
// convert to bool.
TCommandStates states(bool add, bool query, bool edit, bool del, bool print, bool nav, bool exit)
{
    TCommandStates s;
    s.Add = add;
    s.Query = query;
    s.Edit = edit;
    s.Delete = del;
    s.Print = print;
    s.Navigate = nav;
    s.Exit = exit;
    return s;
}

class CommandStatesTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandStatesTest, FollowStateAndMask)
{
    const CommandCase& c = GetParam();
    TCommandContext context;
    context.Editing = c.editing;
    context.BofAndEof = c.bofAndEof;
    // DataSetEmpty is tied to bofAndEof, so "browseEmpty" models an empty data set for both
    // checks.
    context.DataSetEmpty = c.bofAndEof;
    context.Mask = c.mask;
    context.Permissions = allPermissions();
    EXPECT_EQ(ComputeCommandStates(context), c.expected);
}

// An empty browse keeps Add, Query and Exit but drops the record commands. Editing disables all
// seven. "maskNone" shows that the mask never affects Navigate or Exit.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandStatesTest,
    ::testing::Values(CommandCase{"browseWithRows", false, false, 0x1FF, states(1, 1, 1, 1, 1, 1, 1)},
                      CommandCase{"browseEmpty", false, true, 0x1FF, states(1, 1, 0, 0, 0, 0, 1)},
                      CommandCase{"editing", true, false, 0x1FF, states(0, 0, 0, 0, 0, 0, 0)},
                      CommandCase{"maskNoDelete", false, false, 0x1F7, states(1, 1, 1, 0, 1, 1, 1)},
                      CommandCase{"maskNoAdd", false, false, 0x1FE, states(0, 1, 1, 1, 1, 1, 1)},
                      CommandCase{"maskNoChange", false, false, 0x1FD, states(1, 1, 0, 1, 1, 1, 1)},
                      CommandCase{"maskNoQuery", false, false, 0x1FB, states(1, 0, 1, 1, 1, 1, 1)},
                      CommandCase{"maskNoPrint", false, false, 0x1EF, states(1, 1, 1, 1, 0, 1, 1)},
                      CommandCase{"maskNone", false, false, 0, states(0, 0, 0, 0, 0, 1, 1)}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CommandStatesRulesTest, MissingPermissionDisablesItsCommandOnly)
{
    TCommandContext context;
    context.BofAndEof = false;
    context.Permissions = allPermissions();
    // Only delete is withheld, so only the Delete command should change.
    context.Permissions.CanDelete = false;
    const TCommandStates s = ComputeCommandStates(context);
    EXPECT_FALSE(s.Delete);
    EXPECT_TRUE(s.Edit);
}

TEST(CommandStatesRulesTest, NothingWithoutADataModule)
{
    TCommandContext context;
    // Without a data module the result equals value-initialised states, whatever the permissions.
    context.HasDataModule = false;
    context.BofAndEof = false;
    context.Permissions = allPermissions();
    EXPECT_EQ(ComputeCommandStates(context), TCommandStates{});
}

TEST(CommandStatesRulesTest, ViewItemNeedsRecordsAndItemFields)
{
    TCommandContext context;
    // ViewItem needs both a non-empty data set and item fields; each of the three checks drops one
    // condition.
    context.DataSetEmpty = false;
    EXPECT_FALSE(ComputeCommandStates(context).ViewItem);
    context.HasItemFields = true;
    EXPECT_TRUE(ComputeCommandStates(context).ViewItem);
    context.DataSetEmpty = true;
    EXPECT_FALSE(ComputeCommandStates(context).ViewItem);
}

// ---- texts ---------------------------------------------------------------

TEST(FormStateTextTest, ChineseUnderGBAndBig5EnglishOtherwise)
{
    // The second argument is a code page string. 936 and 950 select the Chinese texts and any
    // other value selects English. State 4 has no text, and ShownFormState maps any unknown state
    // such as 7 to 0.
    EXPECT_EQ(FormStateText(1, "936"), QString::fromUtf8("浏览"));
    EXPECT_EQ(FormStateText(2, "950"), QString::fromUtf8("更改"));
    EXPECT_EQ(FormStateText(3, "936"), QString::fromUtf8("新增"));
    EXPECT_EQ(FormStateText(1, "437"), "Browse");
    EXPECT_EQ(FormStateText(2, "437"), "Edit");
    EXPECT_EQ(FormStateText(3, "1252"), "Insert");
    EXPECT_EQ(FormStateText(4, "936"), "");
    EXPECT_EQ(ShownFormState(fsBrowse), 1);
    EXPECT_EQ(ShownFormState(fsAdd), 3);
    EXPECT_EQ(ShownFormState(7), 0);
}

TEST(ExtraRightsTest, PairsWithYesOnlyForUpperY)
{
    // Items split on ';' and names are trimmed, so "btnB " becomes "btnB". An empty name or a
    // missing '=' drops the item. Only an exact upper "Y" yields true, so "btnC=y" and the empty
    // "btnD=" are kept as false.
    const auto pairs = ParseExtraRights("btnA=Y; btnB =N;btnC=y;=Y;noEquals;btnD=");
    ASSERT_EQ(pairs.size(), 4);
    EXPECT_EQ(pairs[0], qMakePair(QString("btnA"), true));
    EXPECT_EQ(pairs[1], qMakePair(QString("btnB"), false));
    EXPECT_EQ(pairs[2], qMakePair(QString("btnC"), false));
    EXPECT_EQ(pairs[3], qMakePair(QString("btnD"), false));
}

TEST(RecordPositionTextTest, PositionOverTotalOrTotalAlone)
{
    // A position of zero or below shows the total alone.
    EXPECT_EQ(RecordPositionText(3, 12), "3/12");
    EXPECT_EQ(RecordPositionText(0, 12), "12");
    EXPECT_EQ(RecordPositionText(-1, 0), "0");
}

// ---- required fields -----------------------------------------------------

struct MergeCase {
    const char* spec;
    const char* expected;
};

class RequiredFieldsMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(RequiredFieldsMergeTest, OneItemPerDataSetEachFieldOnce)
{
    EXPECT_EQ(MergeRequiredFields(GetParam().spec), QString(GetParam().expected));
}

// Rows show the rules. Fields for one data set merge in first-seen order. A field repeated with
// different case keeps its first spelling ("a,A,b" gives "a,b"). Items with an empty name, no
// fields or no colon are dropped. cdsBody1 is output before cdsMain although cdsMain came first.
// Differently cased data set names merge, and the result is written as "cdsMain".
INSTANTIATE_TEST_SUITE_P(Specs, RequiredFieldsMergeTest,
                         ::testing::Values(MergeCase{"cdsMain:A,B;cdsMain:B,C", "cdsMain:A,B,C"},
                                           MergeCase{"cdsMain:A;cdsBody1:X;cdsMain:B", "cdsBody1:X;cdsMain:A,B"},
                                           MergeCase{" cdsMain : A , B ;", "cdsMain:A,B"},
                                           MergeCase{"cdsMain:;:A;nocolon;cdsMain:C", "cdsMain:C"},
                                           MergeCase{"cdsMain:a,A,b", "cdsMain:a,b"},
                                           MergeCase{"CDSMAIN:A;cdsMain:B", "cdsMain:A,B"}, MergeCase{"", ""}));

TEST(RequiredFieldsAddTest, AddsBehindTheCurrentList)
{
    // The first argument is the current list. MB002 stays first, MB003 is appended and the
    // repeated MB002 is skipped.
    EXPECT_EQ(AddRequiredFields("cdsMain:MB002", "cdsMain:MB003,MB002"), "cdsMain:MB002,MB003");
    EXPECT_EQ(AddRequiredFields("", "cdsMain:MB002"), "cdsMain:MB002");
}

// ---- condition and date texts --------------------------------------------

TEST(RecordKeyConditionTest, PrefixedQuotedAndJoined)
{
    // Each key is a field, a value and a flag. A set flag writes the value without quotes. Keys
    // are joined with " and ", and a blank table name leaves fields unprefixed.
    EXPECT_EQ(RecordKeyCondition("CMSMB", {{"MB001", "A1", false}, {"MB002", "7", true}}),
              "CMSMB.MB001='A1' and CMSMB.MB002=7");
    EXPECT_EQ(RecordKeyCondition("  ", {{"MB001", "A1", false}}), "MB001='A1'");
    EXPECT_EQ(RecordKeyCondition("T", {}), "");
}

TEST(RecordKeyConditionTest, QuoteInAKeyCannotEndTheLiteral)
{
    // Each single quote in the value is doubled, so the literal stays one string.
    EXPECT_EQ(RecordKeyCondition("", {{"MB001", "A' or '1'='1", false}}), "MB001='A'' or ''1''=''1'");
}

TEST(DateSeparatorsTest, OnlySeparatorsAndBlanks)
{
    // Blanks, the given separator and the empty string all count as separators only. A digit, or a
    // character that is not the given separator such as '-', fails the check.
    EXPECT_TRUE(IsOnlyDateSeparators("  /  / ", "/"));
    EXPECT_TRUE(IsOnlyDateSeparators("", "/"));
    EXPECT_FALSE(IsOnlyDateSeparators("2026/ / ", "/"));
    EXPECT_TRUE(IsOnlyDateSeparators("    .  .  ", "."));
    EXPECT_FALSE(IsOnlyDateSeparators("--", "/"));
}

}  // namespace

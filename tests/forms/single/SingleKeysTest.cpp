// The keyboard rules and start modes of the single-table screen.

#include "forms/single/SingleKeys.h"
#include "forms/single/SingleStartModes.h"

#include <gtest/gtest.h>

namespace {

// Each row gives a key, its modifiers, whether focus is in the grid and whether the browse page is
// shown. Ctrl with Tab or PageDown moves forward. Ctrl+Shift with Backtab or Tab, or Ctrl with
// PageUp, moves back. Plain Tab gives None.
TEST(SingleKeys, PageKeys)
{
    const auto ctrl = Qt::ControlModifier;
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool inGrid;
        bool browse;
        SinglePageKey expected;
    };
    // Return and keypad Enter show the record only when both inGrid and browse hold. The last two
    // rows turn each flag off alone and get None. An unmodified PageDown in the grid also gives
    // None.
    const Case cases[] = {
        {Qt::Key_Tab, ctrl, false, false, SinglePageKey::NextPage},
        {Qt::Key_PageDown, ctrl, false, false, SinglePageKey::NextPage},
        {Qt::Key_Backtab, ctrlShift, false, false, SinglePageKey::PreviousPage},
        {Qt::Key_Tab, ctrlShift, false, false, SinglePageKey::PreviousPage},
        {Qt::Key_PageUp, ctrl, false, false, SinglePageKey::PreviousPage},
        {Qt::Key_Tab, Qt::NoModifier, false, false, SinglePageKey::None},
        {Qt::Key_PageDown, Qt::NoModifier, true, true, SinglePageKey::None},
        {Qt::Key_Return, Qt::NoModifier, true, true, SinglePageKey::ShowRecord},
        {Qt::Key_Enter, Qt::KeypadModifier, true, true, SinglePageKey::ShowRecord},
        {Qt::Key_Return, Qt::NoModifier, false, true, SinglePageKey::None},  // not in the grid
        {Qt::Key_Return, Qt::NoModifier, true, false, SinglePageKey::None},  // a grid on a record page
    };
    for (const Case& c : cases)
        EXPECT_EQ(SinglePageKeyOf(c.key, c.modifiers, c.inGrid, c.browse), c.expected) << "key " << c.key;
}

// Fields left out of each designated initialiser keep their defaults. A memo, or not editing,
// gives NotHandled even on the last control. The last control that is also the page's last gives
// Save. The page's last control alone gives NextPage. In a radio group, NextPage is chosen only
// when the group is listed, otherwise NextControl. Anything else gives EnterAsTab.
TEST(SingleKeys, EnterActions)
{
    struct Case {
        SingleEnterContext context;
        SingleEnterAction expected;
    };
    const Case cases[] = {
        {{.memo = true, .editing = true, .lastControl = true}, SingleEnterAction::NotHandled},
        {{.editing = false, .lastControl = true}, SingleEnterAction::NotHandled},
        {{.editing = true, .lastControl = true, .pageLastControl = true}, SingleEnterAction::Save},
        {{.editing = true, .pageLastControl = true}, SingleEnterAction::NextPage},
        {{.editing = true, .inRadioGroup = true, .radioGroupListed = true}, SingleEnterAction::NextPage},
        {{.editing = true, .inRadioGroup = true}, SingleEnterAction::NextControl},
        {{.editing = true}, SingleEnterAction::EnterAsTab},
    };
    for (const Case& c : cases) EXPECT_EQ(SingleEnterActionFor(c.context), c.expected);
}

// Only plus, multiply and divide count as calculator keys. Minus is rejected along with a digit, a
// letter and carriage return. The int cast prints the code point on failure.
TEST(SingleKeys, CalculatorKeys)
{
    for (QChar key : {u'+', u'*', u'/'}) EXPECT_TRUE(IsCalculatorKey(key)) << int(key.unicode());
    for (QChar key : {u'-', u'1', u'a', u'\r'}) EXPECT_FALSE(IsCalculatorKey(key)) << int(key.unicode());
}

// A blank or empty answer gives nullopt. When the display text shows a percentage that the edit
// text does not, a numeric answer is scaled by 100: 0.125 becomes "12.5". In every other row the
// answer goes in unchanged, including text that is not a number.
TEST(SingleKeys, CalculatorAnswerIntoTheField)
{
    struct Case {
        QString answer, editText, displayText;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"", "1", "1", std::nullopt},
        {"  ", "1", "1", std::nullopt},
        {"12.5", "3", "3", QStringLiteral("12.5")},
        {"12.5", "3", "3.00", QStringLiteral("12.5")},     // formatted, not a percentage
        {"0.125", "0.1", "10%", QStringLiteral("12.5")},   // a percentage field
        {"0.125", "10%", "10%", QStringLiteral("0.125")},  // edit text shows the same
        {"abc", "0.1", "10%", QStringLiteral("abc")},      // not a number: as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculatorFieldText(c.answer, c.editText, c.displayText), c.expected) << c.answer.toStdString();
}

// Mode 1 queries the start key only when a key is given. Mode 11 never queries, because its key is
// import text. Mode 10 alone turns off the user-field hints. Mode 0 takes no action.
TEST(SingleStartModes, PlanPerMode)
{
    struct Case {
        int mode;
        bool key;
        bool query;
        SingleStartAction action;
        bool hints;
    };
    const Case cases[] = {
        {0, false, false, SingleStartAction::None, true},    {1, false, false, SingleStartAction::Add, true},
        {1, true, true, SingleStartAction::Add, true},       {3, true, true, SingleStartAction::Edit, true},
        {5, false, false, SingleStartAction::Print, true},   {7, false, false, SingleStartAction::StartAdd, true},
        {8, true, true, SingleStartAction::StartEdit, true}, {10, true, true, SingleStartAction::None, false},
        {11, true, false, SingleStartAction::Import, true},  // the key is the import text
    };
    for (const Case& c : cases) {
        const SingleStartPlan plan = SingleStartPlanFor(c.mode, c.key);
        EXPECT_EQ(plan.queryStartKey, c.query) << "mode " << c.mode;
        EXPECT_EQ(plan.action, c.action) << "mode " << c.mode;
        EXPECT_EQ(plan.setupUserFieldHints, c.hints) << "mode " << c.mode;
    }
}

// Modes 7 and 8, the StartAdd and StartEdit modes above, close with 1. Every other listed mode
// closes with 2.
TEST(SingleStartModes, ResultCodeOnClose)
{
    for (int mode : {7, 8}) EXPECT_EQ(SingleCloseResultCode(mode), 1) << mode;
    for (int mode : {0, 1, 3, 5, 10, 11}) EXPECT_EQ(SingleCloseResultCode(mode), 2) << mode;
}

}  // namespace

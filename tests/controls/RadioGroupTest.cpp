/*
 * Tests the radio group and its buttons. The group makes one button per item, laid out in columns.
 * Selection works through the index or a click, and OnClick fires only on a real change. The
 * selection survives item replacement while still in range, and CanModify is asked before a button
 * checks. Accelerator captions are measured and drawn without the ampersand.
 */
#include "InkEdge.h"
#include "InputEvents.h"
#include "controls/QxRadioGroup.h"

#include <gtest/gtest.h>

namespace {

class RefusingGroup : public TQxRadioGroup {
public:
    bool allow = false;

protected:
    // The override lets the test veto changes; allow starts false, so clicks are refused until it
    // is set.
    bool CanModify() override { return allow; }
};

}  // namespace

TEST(QxRadioGroup, MakesOneButtonPerItemInColumns)
{
    TQxRadioGroup group;
    group.resize(163, 32);
    group.SetColumns(2);
    group.SetItems({QString::fromUtf8("逐张"), QString::fromUtf8("汇总")});
    ASSERT_EQ(group.Buttons().size(), 2);
    EXPECT_EQ(group.Buttons()[1]->text(), QString::fromUtf8("汇总"));
    EXPECT_EQ(group.ItemIndex(), -1);
    // Two columns: side by side on one row, each half of the inner width.
    const QRect first = group.Buttons()[0]->geometry();
    const QRect second = group.Buttons()[1]->geometry();
    EXPECT_EQ(first.y(), second.y());
    // Buttons start at x 8 and the width split between columns is 163 - 10. Each column gets (163
    // - 10) / 2 = 76, so the second button starts at 84.
    EXPECT_EQ(first.x(), 8);
    EXPECT_EQ(second.x(), 8 + (163 - 10) / 2);

    // Changing the column count lays out the existing buttons again: one column stacks them at one
    // x.
    group.SetColumns(1);
    EXPECT_EQ(group.Buttons()[0]->x(), group.Buttons()[1]->x());
    EXPECT_LT(group.Buttons()[0]->y(), group.Buttons()[1]->y());
}

TEST(QxRadioGroup, SelectingAButtonByIndexOrClickReportsIt)
{
    TQxRadioGroup group;
    group.resize(200, 80);
    group.SetItems({"a", "b", "c"});
    QList<int> clicks;
    group.OnClick = [&](QObject*) { clicks.append(group.ItemIndex()); };

    group.SetItemIndex(1);
    EXPECT_TRUE(group.Buttons()[1]->isChecked());
    group.Buttons()[2]->click();
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_FALSE(group.Buttons()[1]->isChecked()) << "one button at a time";
    group.Buttons()[2]->click();  // the selected one again: no change
    // OnClick fired for SetItemIndex(1) and for the click on c, but not for the second click on
    // the already selected button.
    EXPECT_EQ(clicks, QList<int>({1, 2}));

    // An index past the end is ignored, while a negative one clears the selection to -1 and
    // unchecks every button.
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), 2);
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
    for (auto* button : group.Buttons()) EXPECT_FALSE(button->isChecked());
}

TEST(QxRadioGroup, KeepsTheSelectionWhenItemsAreReplaced)
{
    TQxRadioGroup group;
    group.SetItems({"a", "b"});
    group.SetItemIndex(1);
    int clicks = 0;
    group.OnClick = [&](QObject*) { ++clicks; };
    // Index 1 survives while the new list still has a second item, and a one-item list drops it to
    // -1. Neither replacement fires OnClick.
    group.SetItems({"x", "y", "z"});
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_TRUE(group.Buttons()[1]->isChecked());
    group.SetItems({"only"});
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);
}

TEST(QxRadioGroup, AButtonAsksTheGroupBeforeItChanges)
{
    RefusingGroup group;
    group.SetItems({"a", "b"});
    // The refused click leaves the button itself unchecked, not just the index unchanged.
    group.Buttons()[0]->click();
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.Buttons()[0]->isChecked());
    group.allow = true;
    group.Buttons()[0]->click();
    EXPECT_EQ(group.ItemIndex(), 0);
}

namespace {
int inkRight(TQxRadioButton& button)
{
    // The top-right pixel, in the 40 spare pixels past the caption, is passed to rightmostInk as
    // the background colour.
    return rightmostInk(button, button.grab().toImage().pixelColor(button.width() - 1, 0));
}
}  // namespace

// "&D" draws an underlined D, never the "&". The button
// asks for the room its caption takes drawn so.
TEST(QxRadioButton, TheAcceleratorIsUnderlinedNotDrawn)
{
    struct Case {
        const char* marked;
        const char* drawnLike;
    };
    for (const Case c :
         {Case{"&Down", "Down"}, Case{"From the b&eginning", "From the beginning"}, Case{"向下(&D)", "向下(D)"}}) {
        SCOPED_TRACE(c.marked);
        TQxRadioButton marked, plain;
        marked.setText(QString::fromUtf8(c.marked));
        plain.setText(QString::fromUtf8(c.drawnLike));
        // Equal size hints show the ampersand takes no room. Equal rightmost ink shows it is not
        // drawn. Ink past 20 pixels shows a caption was drawn at all.
        EXPECT_EQ(marked.sizeHint(), plain.sizeHint());
        for (TQxRadioButton* button : {&marked, &plain}) button->resize(plain.sizeHint() + QSize(40, 0));
        EXPECT_EQ(inkRight(marked), inkRight(plain));
        EXPECT_GT(inkRight(marked), 20);
    }
}

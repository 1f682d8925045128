/*
 * Tests the check-list box: the glyph used for each check style and state, the box and item sizes
 * it keeps in step, how mouse clicks and the space key toggle items, and what gets painted. The
 * fixture builds a fresh 200 by 150 list of three shown items for each test. Its OnCheck handler
 * appends each reported index to checks, so a test can compare the whole sequence of toggles.
 */
#include "InputEvents.h"
#include "controls/ChkList.h"

#include <gtest/gtest.h>

TEST(CheckListGlyphs, PairUpByStyle)
{
    struct Case {
        int style;
        int checked;
        int unchecked;
    };
    // Styles 1 and 2 use the same two glyphs with checked and unchecked swapped, as do styles 3
    // and 4; style 0 and a negative style give glyph 0 in both states.
    const Case cases[] = {{1, 0xFE, 0xA8}, {2, 0xA8, 0xFE}, {3, 0xE9, 0xEA}, {4, 0xEA, 0xE9}, {0, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(CheckListGlyph(c.style, true), c.checked);
        EXPECT_EQ(CheckListGlyph(c.style, false), c.unchecked);
    }
    // Only the checked glyphs of styles 1 and 3 count as red, and that is the colour the painting
    // test looks for.
    EXPECT_TRUE(IsRedCheckListGlyph(0xFE));
    EXPECT_TRUE(IsRedCheckListGlyph(0xE9));
    EXPECT_FALSE(IsRedCheckListGlyph(0xA8));
    EXPECT_FALSE(IsRedCheckListGlyph(0xEA));
}

class CheckList : public ::testing::Test {
protected:
    TFCheckListBox list;
    QList<int> checks;

    void SetUp() override
    {
        list.resize(200, 150);
        list.SetItems({"MB002", "MB003", "MB006"});
        list.OnCheck = [this](QObject*, int index) { checks.append(index); };
        list.show();
    }
};

TEST_F(CheckList, StartsUncheckedWithItsDesignSizes)
{
    EXPECT_EQ(list.BoxSize(), 18);
    EXPECT_EQ(list.ItemHeight(), 24);
    EXPECT_EQ(list.CheckStyle(), 1);
    EXPECT_EQ(list.visualItemRect(list.item(1)).height(), 24);
    EXPECT_FALSE(list.Checked(0));
    // Index 99 is past the three items, and Checked reports false for it rather than failing.
    EXPECT_FALSE(list.Checked(99));
}

TEST_F(CheckList, KeepsTheBoxWithinTheItem)
{
    // A box larger than the item is clamped to the item height, so 40 becomes 24, and lowering the
    // item height to 16 pulls the box down with it.
    list.SetBoxSize(40);
    EXPECT_EQ(list.BoxSize(), 24);
    list.SetItemHeight(16);
    EXPECT_EQ(list.BoxSize(), 16);
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 16);
}

TEST_F(CheckList, AClickInTheBoxTogglesAClickOnTheTextOnlySelects)
{
    // The box sits 4 pixels in from the left at its 18-pixel size, so its centre hits the box,
    // while x 150 in the 200-wide list lands on the text.
    const QRect box = list.BoxRect(1);
    EXPECT_EQ(box.left(), 4);
    EXPECT_EQ(box.size(), QSize(18, 18));
    clickAt(list.viewport(), box.center());
    EXPECT_TRUE(list.Checked(1));
    EXPECT_EQ(checks, QList<int>{1});

    clickAt(list.viewport(), {150, list.visualItemRect(list.item(2)).center().y()});
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_FALSE(list.Checked(2));

    // Space toggles the current row, so row 2 is checked and then unchecked; each toggle, by mouse
    // or by key, is reported, giving 1 and then 2 twice.
    pressKey(&list, Qt::Key_Space, " ");
    EXPECT_TRUE(list.Checked(2));
    pressKey(&list, Qt::Key_Space, " ");
    EXPECT_FALSE(list.Checked(2));
    EXPECT_EQ(checks, QList<int>({1, 2, 2}));
}

TEST_F(CheckList, WithoutBoxesAClickNeverToggles)
{
    list.SetCheckStyle(0);
    clickAt(list.viewport(), list.BoxRect(0).center());
    EXPECT_FALSE(list.Checked(0));
    EXPECT_TRUE(checks.isEmpty());
}

TEST_F(CheckList, PaintsTheSelectedRowInTheBarColourAndCheckedGlyphsRed)
{
    list.SetBarColor(QColor(0, 0, 200));
    list.setCurrentRow(0);
    list.SetChecked(1, true);
    const QImage shot = list.viewport()->grab().toImage();
    const QRect selected = list.visualItemRect(list.item(0));
    // Two pixels in from the right edge of the selected row lies past its text, so the pixel there
    // shows the bar colour.
    EXPECT_EQ(shot.pixelColor(selected.right() - 2, selected.center().y()), QColor(0, 0, 200));
    const QRect checkedBox = list.BoxRect(1);
    bool hasRed = false;
    for (int y = checkedBox.top(); y <= checkedBox.bottom(); ++y)
        for (int x = checkedBox.left(); x <= checkedBox.right(); ++x)
            hasRed = hasRed || shot.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(hasRed);
}

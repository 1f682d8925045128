/*
 * Tests the bitmap check box. NextCheckBoxState is checked against a table of starting states. A
 * fresh box's size, defaults and glyphs are checked, then clicks and Space toggling with one
 * OnClick each. Drawing is checked: which cell of a glyph strip shows when enabled or disabled,
 * and on which side it sits for each alignment. A caption's ampersand is not drawn.
 */
#include "InkEdge.h"
#include "InputEvents.h"
#include "controls/BtChkBox.h"
#include "controls/ControlBitmaps.h"

#include <gtest/gtest.h>

TEST(CheckBoxToggling, FollowsTheStateCycle)
{
    struct Case {
        TCheckBoxState from;
        bool allowGrayed;
        TCheckBoxState to;
    };
    // Unchecked goes to grayed only when graying is allowed; checked always goes to unchecked;
    // grayed always goes to checked.
    const Case cases[] = {
        {cbUnchecked, false, cbChecked}, {cbUnchecked, true, cbGrayed}, {cbChecked, false, cbUnchecked},
        {cbChecked, true, cbUnchecked},  {cbGrayed, false, cbChecked},  {cbGrayed, true, cbChecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " grayed allowed " << c.allowGrayed);
        EXPECT_EQ(NextCheckBoxState(c.from, c.allowGrayed), c.to);
    }
}

TEST(BitCheckBox, StartsAsAnUncheckedTabStopOfItsDesignSize)
{
    TBitCheckBox box;
    EXPECT_EQ(box.size(), QSize(97, 17));
    EXPECT_TRUE(box.focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(box.State(), cbUnchecked);
    EXPECT_FALSE(box.AllowGrayed());
    EXPECT_EQ(box.Alignment(), taRightJustify);
    EXPECT_EQ(box.CheckedNumGlyphs(), 1);
    EXPECT_EQ(box.CheckedGlyph(), ControlBitmap("CHECK"));
    EXPECT_EQ(box.UncheckedGlyph(), ControlBitmap("UNCHECK"));
    EXPECT_EQ(box.GrayedGlyph(), ControlBitmap("GRAY"));
}

TEST(BitCheckBox, ClickAndSpaceToggleAndReportTheClick)
{
    TBitCheckBox box;
    box.SetAllowGrayed(true);
    int clicks = 0;
    box.OnClick = [&](QObject*) { ++clicks; };
    // With graying allowed, the click moves unchecked to grayed and Space moves grayed to checked,
    // each reported once.
    clickAt(&box, {5, 8});
    EXPECT_EQ(box.State(), cbGrayed);
    pressKey(&box, Qt::Key_Space, " ");
    EXPECT_EQ(box.State(), cbChecked);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 2);

    // Setting the state it already has is no click.
    box.SetChecked(true);
    EXPECT_EQ(clicks, 2);
    // A press inside released outside does nothing.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 8), QPointF(5, 8), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(500, 8), QPointF(500, 8), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The release lands at x 500, outside the 97-wide box, so the press is not a click.
    QApplication::sendEvent(&box, &release);
    EXPECT_EQ(box.State(), cbChecked);
}

namespace {

// A 30 x 15 strip of two 15 x 15 images: red, then blue; magenta is
// transparent.
QImage twoColourStrip()
{
    // Red and blue squares span pixels 2 to 12 of each 15-wide cell; everything else stays
    // magenta.
    QImage strip(30, 15, QImage::Format_RGB32);
    strip.fill(Qt::magenta);
    for (int y = 2; y < 13; ++y)
        for (int x = 2; x < 13; ++x) {
            strip.setPixel(x, y, qRgb(255, 0, 0));
            strip.setPixel(15 + x, y, qRgb(0, 0, 255));
        }
    return strip;
}

}  // namespace

TEST(BitCheckBox, DrawsTheStatesImageOnTheCaptionsOtherSide)
{
    TBitCheckBox box;
    box.SetCaption("同单号科目汇总");
    box.SetCheckedGlyph(twoColourStrip());
    // Two glyphs split the 30-wide strip into two 15-wide images.
    box.SetCheckedNumGlyphs(2);
    box.SetChecked(true);
    const QColor background = box.palette().color(QPalette::Window);

    QImage shot = box.grab().toImage();
    // Pixel (7, 8) lies inside the red square; with the default right-justified alignment the
    // image is drawn at the left.
    EXPECT_EQ(shot.pixelColor(7, 8), QColor(255, 0, 0)) << "first image at the left";
    EXPECT_EQ(shot.pixelColor(0, 0), background) << "transparent corner";

    box.setEnabled(false);
    shot = box.grab().toImage();
    EXPECT_EQ(shot.pixelColor(7, 8), QColor(0, 0, 255)) << "a disabled box shows the second image";

    box.setEnabled(true);
    box.SetAlignment(taLeftJustify);
    shot = box.grab().toImage();
    // Left-justified puts the caption left and the image flush right: x = 97 − 15 + 7 = 89.
    EXPECT_EQ(shot.pixelColor(97 - 15 + 7, 8), QColor(255, 0, 0)) << "caption left, image at the right edge";
    EXPECT_NE(shot.pixelColor(7, 8), QColor(255, 0, 0));
}

namespace {
// The rightmost column of a box with this caption holding anything but
// background: where the caption ends.
int inkRightOf(const QString& caption)
{
    TBitCheckBox box;
    // The box is widened so that a caption is not clipped before it ends.
    box.resize(200, 17);
    box.SetCaption(caption);
    return rightmostInk(box, box.palette().color(QPalette::Window));
}
}  // namespace

TEST(BitCheckBox, AnAmpersandMarksTheAcceleratorInsteadOfBeingDrawn)
{
    // If the ampersand were drawn, "&Save" would reach further right than "Save".
    EXPECT_EQ(inkRightOf("&Save"), inkRightOf("Save"));
}

/*
 * Tests the glyph speed button, the glyph strip helpers and the F2 lookup button on a form that
 * records window messages. The speed button loads glyphs from the numbered bitmap library and
 * shows the number as its caption when no glyph exists or loading fails. The helpers cut strips
 * into cells and key out a transparent colour. The F2 button aligns itself beside its edit,
 * refuses to share an edit with another button, and asks the form for a lookup by window message
 * when clicked. It also lets go of an edit that is deleted.
 */
#include "RecordingForm.h"
#include "controls/BitmapLibrary.h"
#include "controls/F2Button.h"
#include "controls/GlyphImage.h"
#include "controls/QrxEdit.h"
#include "controls/osres/OsResD5.h"
#include "platform/core/Component.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QLineEdit>

namespace {

// These are the exact texts the presenter must have shown for a failed load and for two buttons on
// one edit.
const QString kLoadError = QString::fromUtf8("读取 BMP 发生错误");
const QString kTwoButtons = QString::fromUtf8("不能同时有两个 F2Button 指到同一个 Edit.");

}  // namespace

TEST(GSpeedButton, StartsWithoutGlyphOrCaption)
{
    TGSpeedButton button;
    EXPECT_EQ(button.GlyphIndex(), 0);
    EXPECT_TRUE(button.Glyph().isNull());
    EXPECT_TRUE(button.Caption().isEmpty());
    // With NoFocus the button never takes keyboard focus.
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
}

TEST(GSpeedButton, LoadsTheNumberedGlyphAndClearsItsCaption)
{
    qx::ScopedScriptedPresenter presenter;
    TGSpeedButton button;
    button.SetGlyphIndex(84);
    QImage expected;
    // LoadBmp for the same number supplies the reference image the button's glyph must equal.
    ASSERT_TRUE(LoadBmp(84, &expected));
    EXPECT_EQ(button.Glyph(), expected);
    EXPECT_EQ(button.NumGlyphs(), 1);
    EXPECT_TRUE(button.Caption().isEmpty());
    EXPECT_FALSE(button.icon().isNull());

    // A strip of two images is a glyph with its disabled look.
    button.SetGlyphIndex(9);
    EXPECT_EQ(button.NumGlyphs(), 2);
    EXPECT_TRUE(presenter->messages().isEmpty());
}

TEST(GSpeedButton, ShowsTheNumberWhenThereIsNoSuchGlyph)
{
    qx::ScopedScriptedPresenter presenter;
    TGSpeedButton button;
    // Setting 8 first makes sure there is a glyph to clear. Index 0 then clears glyph and icon and
    // shows 0 as the caption.
    button.SetGlyphIndex(8);
    button.SetGlyphIndex(0);
    EXPECT_TRUE(button.Glyph().isNull());
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_EQ(button.Caption(), "0");

    button.SetGlyphIndex(8);
    // One past GetMaxBmpID lies outside the library, so the number becomes the caption without any
    // message.
    button.SetGlyphIndex(GetMaxBmpID() + 1);
    EXPECT_TRUE(button.Glyph().isNull());
    EXPECT_EQ(button.Caption(), QString::number(GetMaxBmpID() + 1));
    EXPECT_TRUE(presenter->messages().isEmpty()) << "numbers beyond the library are no error";
}

TEST(GSpeedButton, ReportsAGlyphTheLibraryCannotLoad)
{
    qx::ScopedScriptedPresenter presenter;
    TGSpeedButton button;
    button.SetGlyphIndex(8);
    // While in scope, the replacement library answers 100 as the highest number and fails every
    // load, so 20 is in range but cannot be read.
    TScopedBitmapLibrary failing({[] { return 100; }, [](int, QImage*) { return false; }});
    button.SetGlyphIndex(20);
    ASSERT_EQ(presenter->messageTexts(), QStringList{kLoadError});
    EXPECT_EQ(presenter->messages()[0].buttons, qx::mbOK);
    EXPECT_TRUE(button.Glyph().isNull()) << "the old glyph belongs to another number";
    EXPECT_EQ(button.Caption(), "20");

    // The same number again changes nothing and reports nothing.
    button.SetGlyphIndex(20);
    EXPECT_EQ(presenter->messages().size(), 1);
}

TEST(GlyphImage, CutsStripsAndKeysOutTheTransparentColour)
{
    // The 32 × 16 strip holds two square 16-pixel cells on a magenta fill, with one marked pixel
    // in each.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::magenta);
    strip.setPixel(3, 3, qRgb(0, 0, 0));
    strip.setPixel(16 + 5, 5, qRgb(0, 0, 255));
    EXPECT_EQ(GlyphImageCount(strip), 2);
    EXPECT_EQ(GlyphTransparentColor(strip), QColor(Qt::magenta));
    // Cell 1 of 2 is the right half. Its magenta corner becomes fully transparent, and the blue
    // pixel at 21,5 lands at 5,5.
    const QImage second = GlyphCell(strip, 2, 1).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(second.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0);
    EXPECT_EQ(second.pixel(5, 5), qRgb(0, 0, 255));
    // A 20 × 16 image counts as one image, not two.
    EXPECT_EQ(GlyphImageCount(QImage(20, 16, QImage::Format_RGB32)), 1);
}

class F2ButtonTest : public ::testing::Test {
protected:
    RecordingForm form;
    // The form is a RecordingForm, so the messages the button sends to it can be read back from
    // received.
    QLineEdit* edit = new QLineEdit(&form);
    TF2Button* button = new TF2Button(&form);

    void SetUp() override
    {
        form.resize(300, 200);
        qx::setOwner(edit, &form);
        qx::setOwner(button, &form);
        edit->setGeometry(40, 30, 100, 21);
        // The button is 23 square before it is attached, so the alignment below can show its width
        // taken from that height.
        button->resize(23, 23);
    }
};

TEST_F(F2ButtonTest, StartsFlatWithTheLookupGlyph)
{
    EXPECT_TRUE(button->Flat());
    EXPECT_EQ(button->GlyphIndex(), 8);
    EXPECT_TRUE(button->AutoAlign());
    EXPECT_EQ(button->Gap(), 2);
}

TEST_F(F2ButtonTest, AlignsRightOfItsControl)
{
    // The button sits Gap pixels right of the edit, 140 + 2 = 142, at the edit's top and height
    // 21. Its width is the 23 it was high before.
    button->SetF2Control(edit);
    // As wide as the button was high, as high as the control.
    EXPECT_EQ(button->geometry(), QRect(142, 30, 23, 21));
    // With gap 6 it moves to 146, and its width becomes 21, the height the last alignment gave it.
    button->SetGap(6);
    EXPECT_EQ(button->geometry(), QRect(146, 30, 21, 21));

    // With AutoAlign off, moving the edit or changing the gap leaves the button where it was.
    // Turning AutoAlign back on aligns at once with gap 1: 50 + 1 = 51, height 30, width 21 from
    // its previous height.
    button->SetAutoAlign(false);
    edit->setGeometry(0, 0, 50, 30);
    button->SetGap(1);
    EXPECT_EQ(button->geometry(), QRect(146, 30, 21, 21));
    button->SetAutoAlign(true);
    EXPECT_EQ(button->geometry(), QRect(51, 0, 21, 30));
}

TEST_F(F2ButtonTest, RefusesASecondButtonOnTheSameControl)
{
    qx::ScopedScriptedPresenter presenter;
    auto* other = new TF2Button(&form);
    qx::setOwner(other, &form);
    QLineEdit* second = new QLineEdit(&form);
    // Two buttons on two different edits are accepted without any message.
    other->SetF2Control(second);
    button->SetF2Control(edit);
    ASSERT_TRUE(presenter->messages().isEmpty());

    // Pointing other at the edit that button already holds is refused with the message, and other
    // keeps its earlier edit.
    other->SetF2Control(edit);
    EXPECT_EQ(presenter->messageTexts(), QStringList{kTwoButtons});
    EXPECT_EQ(other->F2Control(), second);
}

TEST_F(F2ButtonTest, ClickAsksTheControlsOwnerForTheLookup)
{
    form.show();
    button->SetF2Control(edit);
    QObject* clicked = nullptr;
    button->OnClick = [&](QObject* sender) { clicked = sender; };
    // The click handler runs first with the button as sender. Then exactly one WM_QXLOOKUP reaches
    // the form, with the edit in lParam.
    button->click();
    EXPECT_EQ(clicked, button) << "the ordinary click runs first";
    ASSERT_EQ(form.received.size(), 1);
    EXPECT_EQ(form.received[0].msg, WM_QXLOOKUP);
    EXPECT_EQ(form.received[0].lParam, qx::objectToLParam(edit));
}

TEST_F(F2ButtonTest, ClickSendsNothingForADisabledHiddenOrMissingControl)
{
    form.show();
    // Three clicks, with no control, with the edit disabled and with it hidden on the shown form;
    // none sends a message.
    button->click();
    button->SetF2Control(edit);
    edit->setEnabled(false);
    button->click();
    edit->setEnabled(true);
    edit->hide();
    button->click();
    EXPECT_TRUE(form.received.isEmpty());
}

TEST_F(F2ButtonTest, ForgetsAControlThatIsFreed)
{
    button->SetF2Control(edit);
    // Deleting the edit clears the button's reference, so realigning and clicking afterwards leave
    // it alone and send nothing.
    delete edit;
    EXPECT_EQ(button->F2Control(), nullptr);
    button->SetAutoAlign(true);
    button->click();
    EXPECT_TRUE(form.received.isEmpty());
}

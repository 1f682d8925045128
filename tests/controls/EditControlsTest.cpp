/*
 * Tests labelled edits and combo boxes. It checks where CaptionLabelPosition puts a caption label
 * on each side, and how a TQxBtnDBEdit creates, places and keeps in step its EditLabel and
 * F2Button. The LabelledEdit fixture gives each test an edit at (100, 50), 80 by 21, owned by a
 * RecordingForm. Moving, enabling, hiding or reparenting the edit must carry the label and button
 * along, and the edit keeps working after either one is freed on its own. The button's lookup goes
 * to OnDialog when that is set, and otherwise reaches the form as a message the form records.
 */
#include "RecordingForm.h"
#include "controls/ControlPlacement.h"
#include "controls/QrxEdit.h"
#include "controls/SGSpdBtn.h"
#include "platform/core/Component.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

namespace {

struct LabelCase {
    TLabelPosition position;
    QPoint expected;
};

// Edit at (100, 50) 80 x 21, label 30 x 14, spacing 4.
const LabelCase kLabelCases[] = {
    {lpAbove, {100, 50 - 14 - 4}},
    {lpBelow, {100, 50 + 21 + 4}},
    {lpLeft, {100 - 30 - 4, 50 + 3}},  // (21 - 14) div 2 = 3
    {lpRight, {100 + 80 + 4, 50 + 3}},
};

}  // namespace

TEST(CaptionLabelPosition, PlacesTheLabelOnEachSide)
{
    for (const LabelCase& c : kLabelCases) {
        SCOPED_TRACE(int(c.position));
        EXPECT_EQ(CaptionLabelPosition(QRect(100, 50, 80, 21), QSize(30, 14), c.position, 4), c.expected);
    }
    // A label higher than its edit: the halving truncates towards zero.
    EXPECT_EQ(CaptionLabelPosition(QRect(100, 50, 80, 13), QSize(30, 20), lpLeft, 4), QPoint(66, 47));
}

class LabelledEdit : public ::testing::Test {
protected:
    RecordingForm form;
    TQxBtnDBEdit* edit = new TQxBtnDBEdit(&form);

    void SetUp() override
    {
        form.resize(400, 300);
        // setOwner makes the form the edit's owner, and that form is where the button's lookup
        // request is sent.
        qx::setOwner(edit, &form);
        edit->SetBounds(100, 50, 80, 21);
    }
};

TEST_F(LabelledEdit, CreatesAnEmptyLabelBesideItselfThatFocusesIt)
{
    QLabel* label = edit->EditLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName(), "EditLabel");
    EXPECT_EQ(label->parentWidget(), &form);
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(qx::ownerOf(label), edit);
    EXPECT_TRUE(edit->Caption().isEmpty());
    EXPECT_EQ(edit->LabelPosition(), lpLeft);
    EXPECT_EQ(edit->LabelSpacing(), 4);
}

TEST_F(LabelledEdit, PlacesItsLabelForEveryPositionAndCaption)
{
    edit->SetCaption("单别");
    QLabel* label = edit->EditLabel();
    const QSize size = label->size();
    ASSERT_GT(size.width(), 0);
    for (TLabelPosition position : {lpAbove, lpBelow, lpLeft, lpRight}) {
        SCOPED_TRACE(int(position));
        edit->SetLabelPosition(position);
        // Each position is compared with CaptionLabelPosition for the edit's geometry at the
        // default spacing of 4.
        EXPECT_EQ(label->pos(), CaptionLabelPosition(edit->geometry(), size, position, 4));
        EXPECT_EQ(label->size(), size) << "the label keeps its own size";
    }
    // A longer caption makes the label wider; a left label moves left.
    edit->SetLabelPosition(lpLeft);
    const int before = label->x();
    edit->SetCaption("借方会计科目(在产品)");
    EXPECT_LT(label->x(), before);
    // A left label ends 4 pixels before the edit's x of 100, whatever its width.
    EXPECT_EQ(label->x() + label->width() + 4, 100);
}

TEST_F(LabelledEdit, IgnoresANegativeLabelSpacing)
{
    edit->SetLabelPosition(lpAbove);
    edit->SetLabelSpacing(10);
    // The -1 is ignored, so the label above stays 10 pixels over y 50.
    edit->SetLabelSpacing(-1);
    EXPECT_EQ(edit->LabelSpacing(), 10);
    EXPECT_EQ(edit->EditLabel()->y(), 50 - edit->EditLabel()->height() - 10);
}

TEST_F(LabelledEdit, KeepsItsSquareButtonRightOfItself)
{
    TGSpeedButton* button = edit->F2Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), "F2Button");
    EXPECT_TRUE(button->Flat());
    EXPECT_EQ(edit->GlyphIndex(), 8);
    // The button is square at the edit's height of 21 and starts at 100 + 80 + 2 = 182, so the
    // default gap is 2. Spacing 5 moves it to 185, and bounds (10, 20, 60, 25) give x = 10 + 60 +
    // 5 = 75 with 25-pixel sides.
    EXPECT_EQ(button->geometry(), QRect(182, 50, 21, 21));
    edit->SetButtonSpacing(5);
    EXPECT_EQ(button->geometry(), QRect(185, 50, 21, 21));
    edit->SetBounds(10, 20, 60, 25);
    EXPECT_EQ(button->geometry(), QRect(75, 20, 25, 25));
    edit->SetButtonHint("单别信息查询");
    EXPECT_EQ(button->toolTip(), "单别信息查询");
}

TEST_F(LabelledEdit, FollowsMovesOnceShown)
{
    form.show();
    edit->setGeometry(20, 100, 50, 21);  // plain Qt move, no SetBounds
    // 20 + 50 + 2 = 72, so a plain move is followed as well once the form is shown.
    EXPECT_EQ(edit->F2Button()->geometry(), QRect(72, 100, 21, 21));
    EXPECT_EQ(edit->EditLabel()->x(), 20 - edit->EditLabel()->width() - 4);
}

TEST_F(LabelledEdit, LabelAndButtonFollowEnabledVisibleAndParent)
{
    form.show();
    QLabel* label = edit->EditLabel();
    TGSpeedButton* button = edit->F2Button();

    edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    edit->setEnabled(true);
    EXPECT_TRUE(button->isEnabled());

    edit->hide();
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(button->isVisible());
    edit->show();
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(button->isVisible());

    // Reparenting the edit into a new page takes the label and button along, and the button
    // becomes visible once the edit and the page are shown.
    QWidget page(&form);
    edit->setParent(&page);
    EXPECT_EQ(label->parentWidget(), &page);
    EXPECT_EQ(button->parentWidget(), &page);
    edit->show();
    page.show();
    EXPECT_TRUE(button->isVisible());
}

TEST_F(LabelledEdit, ForgetsALabelOrButtonFreedOnItsOwn)
{
    // The edit clears its pointer when the label is deleted, so later caption and position calls
    // find nothing to change. The same holds for the button, after which bounds, enabling and
    // ButtonClick must leave it alone.
    delete edit->EditLabel();
    EXPECT_EQ(edit->EditLabel(), nullptr);
    EXPECT_TRUE(edit->Caption().isEmpty());
    edit->SetCaption("备注");  // does nothing, no crash
    edit->SetLabelPosition(lpAbove);

    delete edit->F2Button();
    EXPECT_EQ(edit->F2Button(), nullptr);
    EXPECT_EQ(edit->GlyphIndex(), 0);
    EXPECT_TRUE(edit->ButtonHint().isEmpty());
    edit->SetBounds(0, 0, 10, 10);
    edit->setEnabled(false);
    edit->ButtonClick();
}

TEST_F(LabelledEdit, FreesItsLabelAndButtonWithItself)
{
    QPointer<QLabel> label = edit->EditLabel();
    QPointer<TGSpeedButton> button = edit->F2Button();
    // The label and button are destroyed with the edit, as the QPointers turning null show.
    delete edit;
    EXPECT_TRUE(label.isNull());
    EXPECT_TRUE(button.isNull());
}

TEST_F(LabelledEdit, ButtonAsksTheOwnerFormForTheLookup)
{
    form.show();
    edit->F2Button()->click();
    ASSERT_EQ(form.received.size(), 1);
    // Message 0x40A arrives with wParam 0 and the edit in lParam, and the edit holds the focus
    // afterwards.
    EXPECT_EQ(form.received[0].msg, 0x40Au);
    EXPECT_EQ(form.received[0].wParam, 0u);
    EXPECT_EQ(form.received[0].lParam, qx::objectToLParam(edit));
    EXPECT_EQ(form.focusWidget(), edit);
}

TEST_F(LabelledEdit, AnEditThatCannotTakeTheFocusIsNotLookedUp)
{
    form.show();
    // A hidden edit cannot take the focus, so ButtonClick sends nothing. A disabled edit also
    // disables its button, and ButtonClick again sends nothing.
    edit->hide();
    edit->ButtonClick();
    EXPECT_TRUE(form.received.isEmpty());

    edit->show();
    edit->setEnabled(false);
    EXPECT_FALSE(edit->F2Button()->isEnabled());
    edit->F2Button()->click();  // a disabled button does not click
    edit->ButtonClick();
    EXPECT_TRUE(form.received.isEmpty());
}

TEST_F(LabelledEdit, OnDialogReplacesTheLookupRequest)
{
    form.show();
    edit->setFocus();
    QObject* sender = nullptr;
    // When OnDialog is set, the handler receives the edit as sender and no message reaches the
    // form.
    edit->OnDialog = [&](QObject* s) { sender = s; };
    edit->F2Button()->click();
    EXPECT_EQ(sender, edit);
    EXPECT_TRUE(form.received.isEmpty());
}

TEST(LabelledComboBoxes, CarryTheirLabels)
{
    QWidget parent;
    TQxComboBox plain(&parent);
    TQxDBComboBox data(&parent);
    for (auto* combo : std::initializer_list<QComboBox*>{&plain, &data}) {
        // Both combos are driven only through property and method names, and a right label at
        // bounds (10, 10, 100, 20) sits at 10 + 100 + 4.
        ASSERT_TRUE(qx::setProperty(combo, "Caption", "凭证开立方式"));
        ASSERT_TRUE(qx::setProperty(combo, "LabelPosition", "lpRight"));
        QVariantList bounds{10, 10, 100, 20};
        ASSERT_TRUE(qx::invokeMethod(combo, "SetBounds", bounds));
        EXPECT_EQ(qx::getProperty(combo, "Caption").toString(), "凭证开立方式");
    }
    EXPECT_EQ(plain.EditLabel()->x(), 10 + 100 + 4);
    EXPECT_EQ(data.EditLabel()->x(), 10 + 100 + 4);
}

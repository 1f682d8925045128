/*
 * Tests where a label attached to a control goes. AttachedLabelPosition is checked against a table
 * of sides and sizes. A TDBLabel is shown placing itself on SetFocusControl, SetPos and SetGap,
 * and following its control afterwards only through its own refresh message. A second label for
 * the same control is refused, and a deleted control is forgotten.
 */
#include "controls/ControlPlacement.h"
#include "controls/DBLabel.h"
#include "platform/core/Component.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QLineEdit>

TEST(AttachedLabelPosition, PlacesTheLabelBesideTheControlNeverBelowZero)
{
    struct Case {
        QRect control;
        QSize label;
        TPos pos;
        QPoint expected;
    };
    // With a gap of 4: top y = 50 − 20 − 4 = 26, bottom y = 50 + 20 + 4 = 74, left x = 100 − 40 −
    // 4 = 56, right x = 100 + 80 + 4 = 184. Side labels are centred with integer halves, and a
    // negative result is clamped to 0 (20 − 44 and 10 − 24).
    const Case cases[] = {
        {{100, 50, 80, 20}, {40, 20}, psTop, {100, 26}},
        {{100, 50, 80, 20}, {40, 20}, psBottom, {100, 74}},
        {{100, 50, 80, 20}, {40, 20}, psLeft, {56, 50}},  // equal heights: same top
        {{100, 50, 80, 20}, {40, 20}, psRight, {184, 50}},
        {{100, 50, 80, 32}, {40, 13}, psLeft, {56, 60}},    // 50 + 16 - 6: centred on a higher control
        {{100, 50, 80, 31}, {40, 14}, psRight, {184, 58}},  // 50 + 15 - 7
        {{20, 50, 80, 20}, {40, 20}, psLeft, {0, 50}},      // would start left of the edge
        {{100, 10, 80, 20}, {40, 20}, psTop, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << " " << c.control.height());
        EXPECT_EQ(AttachedLabelPosition(c.control, c.label, c.pos, 4), c.expected);
    }
}

TEST(DBLabel, FollowsItsControlWhenToldAndByItsOwnMessage)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(120, 40, 80, 32);
    auto* label = new TDBLabel(&form);
    label->setObjectName("lblMB004");
    label->SetCaption("MB004");
    label->SetFocusControl(edit);
    // The default is the left side with a gap of 4, centred: y = 40 + 32/2 − height/2.
    EXPECT_EQ(label->pos(), QPoint(120 - label->width() - 4, 40 + 16 - label->height() / 2));
    EXPECT_EQ(label->buddy(), edit);

    // Bottom gives y = 40 + 32 + 4 = 76; a gap of 10 gives 82.
    label->SetPos(psBottom);
    EXPECT_EQ(label->pos(), QPoint(120, 76));
    label->SetGap(10);
    EXPECT_EQ(label->pos(), QPoint(120, 82));

    edit->move(10, 100);
    EXPECT_EQ(label->pos(), QPoint(120, 82)) << "no following at run time without being told";
    // The refresh places the label again under the moved edit: x 10, y = 100 + 32 + 10 = 142.
    qx::SendMessage(label, label->RefreshMessage());
    EXPECT_EQ(label->pos(), QPoint(10, 142));
    TDBLabel other;
    other.setObjectName("lblOther");
    EXPECT_NE(other.RefreshMessage(), label->RefreshMessage());
    edit->move(30, 100);
    qx::SendMessage(label, other.RefreshMessage());
    EXPECT_EQ(label->pos(), QPoint(10, 142)) << "another label's message is not ours";

    // With auto-align off, Refresh leaves the position as it is.
    label->SetAutoAlign(false);
    edit->move(50, 50);
    label->Refresh();
    EXPECT_EQ(label->pos(), QPoint(10, 142));
}

TEST(DBLabel, RefusesASecondLabelForTheSameControl)
{
    qx::ScopedScriptedPresenter presenter;
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* first = new TDBLabel(&form);
    auto* second = new TDBLabel(&form);
    // Both labels share one owner; the refusal checked below happens between labels of that owner.
    qx::setOwner(first, &form);
    qx::setOwner(second, &form);
    first->SetFocusControl(edit);
    second->SetFocusControl(edit);
    EXPECT_EQ(presenter->messageTexts(), QStringList{QString::fromUtf8("不能同时有两个 DBLabel 指到同一个 Control.")});
    EXPECT_EQ(second->FocusControl(), nullptr);

    delete edit;
    EXPECT_EQ(first->FocusControl(), nullptr) << "a freed control is forgotten";
}

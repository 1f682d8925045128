/*
 * A label tied to one other control. It can take its caption from the display label of the field
 * that control is bound to, and move itself beside the control. Refresh updates the caption before
 * the position, because align uses the label's size, which SetCaption changes through adjustSize.
 * A second label pointing at an already claimed control is refused with an error dialog. A
 * registered message named after the label's object name triggers Refresh.
 */
#include "controls/DBLabel.h"

#include "controls/ControlPlacement.h"
#include "controls/SingleAttachment.h"
#include "platform/core/Component.h"
#include "platform/core/Presenter.h"
#include "platform/core/RegisteredMessages.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <optional>

namespace {

const char* const kTwoLabelsError = "不能同时有两个 DBLabel 指到同一个 Control.";

// The display label of the field a data control is bound to, or nothing
// when the control has no bound field.
std::optional<QString> boundFieldLabel(const QObject* control)
{
    // Both properties must exist; a control lacking either, or whose DataSource has no dataset,
    // gives nothing.
    if (!qx::hasProperty(control, "DataSource") || !qx::hasProperty(control, "DataField")) return std::nullopt;
    auto* source = qobject_cast<qx::DataSource*>(qx::getProperty(control, "DataSource").value<QObject*>());
    if (!source || !source->dataSet()) return std::nullopt;
    const QString fieldName = qx::getProperty(control, "DataField").toString();
    return source->dataSet()->fieldByName(fieldName)->displayLabel();
}

}  // namespace

TDBLabel::TDBLabel(QWidget* parent) : QLabel(parent)
{
    SetCaption(QString::fromUtf8("挂靠标签"));
}

void TDBLabel::SetCaption(const QString& caption)
{
    setText(caption);
    adjustSize();
}

bool TDBLabel::isClaimedByAnother(const QWidget* control) const
{
    return isAttachedByAnother(this, control, [](const TDBLabel* fellow) { return fellow->FocusControl(); });
}

void TDBLabel::SetFocusControl(QWidget* control)
{
    // Setting the current control again does nothing, and a null control detaches without the
    // ownership check.
    if (control == m_control) return;
    if (control && isClaimedByAnother(control)) {
        qx::messageDlg(QString::fromUtf8(kTwoLabelsError), qx::DialogKind::Error, qx::mbOK);
        return;
    }
    m_control = control;
    setBuddy(control);
    Refresh();
}

void TDBLabel::SetPos(TPos pos)
{
    m_pos = pos;
    Refresh();
}

void TDBLabel::SetGap(int gap)
{
    // The gap is kept within 0 to 255, so 300 becomes 255.
    m_gap = qBound(0, gap, 255);
    Refresh();
}

void TDBLabel::SetAutoAlign(bool autoAlign)
{
    m_autoAlign = autoAlign;
    Refresh();
}

void TDBLabel::SetAutoCaption(bool autoCaption)
{
    m_autoCaption = autoCaption;
    Refresh();
}

void TDBLabel::Refresh()
{
    refreshCaption();
    align();
}

void TDBLabel::refreshCaption()
{
    if (!m_autoCaption || !m_control) return;
    try {
        if (const auto label = boundFieldLabel(m_control)) SetCaption(*label);
    } catch (const std::exception&) {
        // No such field (yet): the caption stays as it was.
    }
}

void TDBLabel::align()
{
    if (!m_autoAlign || !m_control) return;
    move(AttachedLabelPosition(m_control->geometry(), size(), m_pos, m_gap));
}

unsigned TDBLabel::RefreshMessage() const
{
    // The message number is looked up by name on each call, so renaming the label changes which
    // message refreshes it.
    return qx::RegisterWindowMessage(objectName());
}

bool TDBLabel::windowMessage(qx::WindowMessage& message)
{
    // A label without an object name never handles the message; returning false passes any other
    // message on.
    if (objectName().isEmpty() || message.msg != RefreshMessage()) return false;
    Refresh();
    return true;
}

/*
 * A flat speed button with glyph 8 that is tied to a control through a guarded pointer, so it
 * forgets the control when that control is freed. SetF2Control refuses a control that another
 * button in the same container already points at. Align places the button beside the control at
 * the button's own height. Click focuses the control and sends WM_QXLOOKUP to the control's owner
 * window.
 */
#include "controls/F2Button.h"

#include "controls/ControlPlacement.h"
#include "controls/QrxEdit.h"
#include "controls/SingleAttachment.h"
#include "platform/core/Component.h"
#include "platform/core/Presenter.h"
#include "platform/widgets/ControlFocus.h"
#include "platform/widgets/WindowMessages.h"

namespace {

const char* const kTwoButtonsError = "不能同时有两个 F2Button 指到同一个 Edit.";

// The components that share a container with `object`: those of its owner,
// or, without an owner, the widgets beside it in its parent.
}  // namespace

TF2Button::TF2Button(QWidget* parent) : TGSpeedButton(parent)
{
    SetFlat(true);
    SetGlyphIndex(8);
}

bool TF2Button::isClaimedByAnother(const QWidget* control) const
{
    // Each fellow button is asked for its F2Control.
    return isAttachedByAnother(this, control, [](const TF2Button* fellow) { return fellow->F2Control(); });
}

void TF2Button::SetF2Control(QWidget* control)
{
    // Setting the same control again does nothing and shows no error box. A null control is always
    // accepted and detaches the button.
    if (control == m_control) return;
    if (control && isClaimedByAnother(control)) {
        qx::messageDlg(QString::fromUtf8(kTwoButtonsError), qx::DialogKind::Error, qx::mbOK);
        return;
    }
    m_control = control;
    Align();
}

void TF2Button::SetAutoAlign(bool autoAlign)
{
    m_autoAlign = autoAlign;
    Align();
}

void TF2Button::SetGap(int gap)
{
    // Example: 300 becomes 255 and -3 becomes 0.
    m_gap = qBound(0, gap, 255);
    Align();
}

void TF2Button::Align()
{
    if (!m_autoAlign || !m_control) return;
    // The button follows the control only when Align runs again; the shown code runs it from the
    // setters.
    setGeometry(AlignedButtonBounds(m_control->geometry(), height(), m_gap));
}

void TF2Button::Click()
{
    TGSpeedButton::Click();
    QWidget* control = m_control;
    // A missing or disabled control ends the click after the button's own handling.
    if (!control || !control->isEnabled()) return;
    if (qx::canFocus(control)) control->setFocus(Qt::OtherFocusReason);
    // The look-up is sent only if focus actually landed on the control; the control itself travels
    // in lParam.
    if (qx::isFocused(control)) qx::SendMessage(qx::ownerWindow(control), WM_QXLOOKUP, 0, qx::objectToLParam(control));
}

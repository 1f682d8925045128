/*
 * Joins Qt data widgets with TCaptionedControl's caption label. The button edit adds a button,
 * created by its companions, whose clicks reach ButtonClick, which either runs OnDialog or asks
 * the owner window for a look-up.
 */
#include "controls/QrxEdit.h"

#include "controls/SGSpdBtn.h"
#include "platform/widgets/ControlFocus.h"
#include "platform/widgets/WindowMessages.h"

// --- TQxDBEdit --------------------------------------------------------------

TQxDBEdit::TQxDBEdit(QWidget* parent) : qx::DBEdit(parent), TCaptionedControl(this) {}

// --- TQxBtnDBEdit -----------------------------------------------------------

TQxBtnDBEdit::TQxBtnDBEdit(QWidget* parent) : TQxDBEdit(parent)
{
    // Connected rather than assigned to the button's OnClick, which stays
    // free for the form.
    connect(m_companions->CreateButton(), &QToolButton::clicked, this, &TQxBtnDBEdit::ButtonClick);
}

QString TQxBtnDBEdit::ButtonHint() const
{
    // While there is no button, the hint reads empty and the glyph index reads 0, and both setters
    // do nothing.
    return F2Button() ? F2Button()->Hint() : QString();
}

void TQxBtnDBEdit::SetButtonHint(const QString& hint)
{
    if (F2Button()) F2Button()->SetHint(hint);
}

int TQxBtnDBEdit::GlyphIndex() const
{
    return F2Button() ? F2Button()->GlyphIndex() : 0;
}

void TQxBtnDBEdit::SetGlyphIndex(int index)
{
    if (F2Button()) F2Button()->SetGlyphIndex(index);
}

void TQxBtnDBEdit::ButtonClick()
{
    if (OnDialog) {
        OnDialog(this);
        return;
    }
    // The look-up is asked for only if the edit really holds the focus afterwards; the owner
    // window gets this edit as lParam.
    if (qx::canFocus(this)) setFocus(Qt::OtherFocusReason);
    if (qx::isFocused(this)) qx::SendMessage(qx::ownerWindow(this), WM_QXLOOKUP, 0, qx::objectToLParam(this));
}

// --- combo boxes ------------------------------------------------------------

TQxDBComboBox::TQxDBComboBox(QWidget* parent) : qx::DBComboBox(parent), TCaptionedControl(this) {}

TQxComboBox::TQxComboBox(QWidget* parent) : QComboBox(parent), TCaptionedControl(this) {}

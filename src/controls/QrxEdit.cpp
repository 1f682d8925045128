#include "controls/QrxEdit.h"

#include "controls/SGSpdBtn.h"
#include "platform/ControlFocus.h"
#include "platform/WindowMessages.h"

namespace {

void setBoundsAndPlace(QWidget* control, TEditCompanions* companions, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    companions->Place();
}

} // namespace

// --- TQxDBEdit --------------------------------------------------------------

TQxDBEdit::TQxDBEdit(QWidget* parent) : qx::DBEdit(parent), m_companions(new TEditCompanions(this)) {}

void TQxDBEdit::SetBounds(int left, int top, int width, int height)
{
    setBoundsAndPlace(this, m_companions, left, top, width, height);
}

// --- TQxBtnDBEdit -----------------------------------------------------------

TQxBtnDBEdit::TQxBtnDBEdit(QWidget* parent) : TQxDBEdit(parent)
{
    // Connected rather than assigned to the button's OnClick, which stays
    // free for the form.
    connect(m_companions->CreateButton(), &QToolButton::clicked, this, &TQxBtnDBEdit::ButtonClick);
}

QString TQxBtnDBEdit::ButtonHint() const
{
    return F2Button() ? F2Button()->Hint() : QString();
}

void TQxBtnDBEdit::SetButtonHint(const QString& hint)
{
    if (F2Button())
        F2Button()->SetHint(hint);
}

int TQxBtnDBEdit::GlyphIndex() const
{
    return F2Button() ? F2Button()->GlyphIndex() : 0;
}

void TQxBtnDBEdit::SetGlyphIndex(int index)
{
    if (F2Button())
        F2Button()->SetGlyphIndex(index);
}

void TQxBtnDBEdit::ButtonClick()
{
    if (OnDialog) {
        OnDialog(this);
        return;
    }
    if (qx::canFocus(this))
        setFocus(Qt::OtherFocusReason);
    if (qx::isFocused(this))
        qx::SendMessage(qx::ownerWindow(this), WM_QXLOOKUP, 0, qx::objectToLParam(this));
}

// --- combo boxes ------------------------------------------------------------

TQxDBComboBox::TQxDBComboBox(QWidget* parent) : qx::DBComboBox(parent), m_companions(new TEditCompanions(this)) {}

void TQxDBComboBox::SetBounds(int left, int top, int width, int height)
{
    setBoundsAndPlace(this, m_companions, left, top, width, height);
}

TQxComboBox::TQxComboBox(QWidget* parent) : QComboBox(parent), m_companions(new TEditCompanions(this)) {}

void TQxComboBox::SetBounds(int left, int top, int width, int height)
{
    setBoundsAndPlace(this, m_companions, left, top, width, height);
}

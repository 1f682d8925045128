/*
 * Binds the bitmap check box to one field through its link. dataChange reads the field into the
 * box's state, and into its caption when AutoCaption is on. updateData writes the state back to
 * the field. Toggle and the keys first ask TryEdit on the link, so the state changes only while
 * the record can be edited.
 */
#include "controls/FDbChkBox.h"

#include "platform/dataset/Field.h"
#include "platform/widgets/DataControlEdit.h"

#include <QKeyEvent>

namespace {

bool matchesOneOf(const QString& text, const QString& values)
{
    // Each ";"-separated entry counts on its own: with values "Y;1", both "y" and "1" match.
    for (const QString& value : values.split(';'))
        if (text.compare(value, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString firstOf(const QString& values)
{
    // Writing uses only the first entry, so "Y;1" writes "Y".
    return values.section(';', 0, 0);
}

}  // namespace

TCheckBoxState CheckStateFromText(const QString& text, const QString& valueChecked, const QString& valueUnchecked)
{
    // A text that is listed both as checked and as unchecked shows as checked, because this test
    // comes first.
    if (matchesOneOf(text, valueChecked)) return cbChecked;
    if (matchesOneOf(text, valueUnchecked)) return cbUnchecked;
    return cbGrayed;
}

TCheckBoxState CheckStateOfField(const qx::Field* field, const QString& valueChecked, const QString& valueUnchecked)
{
    // Null counts as unchecked, not grayed, so a field with no value shows an empty box.
    if (!field || field->isNull()) return cbUnchecked;
    // Boolean fields ignore the text lists.
    if (field->dataType() == qx::FieldType::Boolean) return field->asBoolean() ? cbChecked : cbUnchecked;
    return CheckStateFromText(field->text(), valueChecked, valueUnchecked);
}

TFDbCheckBox::TFDbCheckBox(QWidget* parent) : TBitCheckBox(parent)
{
    m_link.setOnFocusControl([this](qx::Field*) { setFocus(Qt::OtherFocusReason); });
}

void TFDbCheckBox::SetValueChecked(const QString& values)
{
    m_valueChecked = values;
    // Reading the field again shows the new list's effect at once.
    dataChange();
}

void TFDbCheckBox::SetValueUnchecked(const QString& values)
{
    m_valueUnchecked = values;
    dataChange();
}

void TFDbCheckBox::SetAutoCaption(bool autoCaption)
{
    m_autoCaption = autoCaption;
    dataChange();
}

void TFDbCheckBox::dataChange()
{
    const qx::Field* field = m_link.field();
    if (field && m_autoCaption) SetCaption(field->displayLabel());
    SetState(CheckStateOfField(field, m_valueChecked, m_valueUnchecked));
}

void TFDbCheckBox::updateData()
{
    qx::Field* field = m_link.field();
    if (!field) return;
    // A grayed box writes Null.
    if (State() == cbGrayed)
        field->clear();
    else if (field->dataType() == qx::FieldType::Boolean)
        field->setAsBoolean(Checked());
    else
        field->setText(firstOf(Checked() ? m_valueChecked : m_valueUnchecked));
}

void TFDbCheckBox::Toggle()
{
    // If the record cannot enter edit, the box keeps its state.
    if (!qx::TryEdit(m_link)) return;
    TBitCheckBox::Toggle();
    // Edit is entered first and the state flipped next, so the modified mark always falls on a
    // record that is already in edit.
    m_link.modified();
}

void TFDbCheckBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Backspace and Escape are consumed here. Space first enters edit and is then handled by the
    // base box.
    case Qt::Key_Backspace: qx::TryEdit(m_link); return;
    case Qt::Key_Space: qx::TryEdit(m_link); break;
    case Qt::Key_Escape: m_link.reset(); return;
    default: break;
    }
    TBitCheckBox::keyPressEvent(event);
}

void TFDbCheckBox::focusOutEvent(QFocusEvent* event)
{
    TBitCheckBox::focusOutEvent(event);
    // Leaving the control updates the record, passing a callback that gives focus back to this
    // box.
    if (focusLeavesControl(event->reason())) updateRecordOnLeave([this] { setFocus(Qt::OtherFocusReason); });
}

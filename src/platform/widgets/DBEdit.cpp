#include "platform/widgets/DBEdit.h"

#include "platform/dataset/Field.h"
#include "platform/widgets/DataControlEdit.h"

#include <QApplication>
#include <QKeyEvent>

namespace qx {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    m_link.setOnFocusControl([this](Field*) {
        if (isEnabled() && isVisibleTo(window())) setFocus(Qt::OtherFocusReason);
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Text dropped or pasted from a menu arrives without a key: the
        // same rule as typing.
        if (!m_link.editing()) {
            if (!TryEdit(m_link)) {
                dataChange();
                return;
            }
        }
        showEdited(typed);
        m_link.modified();
    });
}

void DBEdit::showEdited(const QString& edited)
{
    // A typed character that does not fit is refused. A pasted or dropped
    // text stays whole while others may still clean it, and is cut to the
    // size when it is written.
    const Field* field = m_link.field();
    if (m_beforeKey && field && field->fitToSize(edited) != edited) {
        QApplication::beep();
        setText(m_beforeKey->text);
        setCursorPosition(m_beforeKey->cursor);
        return;
    }
    // Going into edit shows the field again; keep what was typed.
    if (text() != edited) setText(edited);
}

void DBEdit::SetReadOnly(bool readOnly)
{
    FieldBinding::SetReadOnly(readOnly);
    setReadOnly(readOnly);
}

void DBEdit::dataChange()
{
    const Field* field = m_link.field();
    if (!field) {
        clear();
        return;
    }
    const QString shown = hasFocus() && m_link.canModify() ? field->text() : field->displayText();
    // Showing the same text again keeps the cursor and the selection.
    if (shown != text()) {
        setText(shown);
        setCursorPosition(0);
    }
}

void DBEdit::updateData()
{
    if (Field* field = m_link.field()) field->setText(field->fitToSize(text()));
}

bool DBEdit::isModifyingKey(const QKeyEvent* event) const
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_link.field()) {
        m_link.reset();
        selectAll();
        return;
    }
    // Without a field that can be changed the edit is read-only.
    if (isModifyingKey(event) && !TryEdit(m_link)) {
        QApplication::beep();
        return;
    }
    if (!event->matches(QKeySequence::Paste)) m_beforeKey = TextBeforeKey{text(), cursorPosition()};
    QLineEdit::keyPressEvent(event);
    m_beforeKey.reset();
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!m_link.isModified()) dataChange();
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!focusLeavesControl(event->reason())) return;
    bool refused = false;
    updateRecordOnLeave([this, &refused] {
        refused = true;
        selectAll();
        setFocus(Qt::OtherFocusReason);
    });
    if (!refused && !m_link.isModified()) dataChange();
}

}  // namespace qx

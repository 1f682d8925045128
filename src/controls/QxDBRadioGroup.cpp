/*
 * Binds a radio group to a field through m_link. The field's text comes in through dataChange and
 * SetValue, which select the matching button without counting as a click by the user. A user's
 * click stores that button's value in m_value and marks the link modified, and updateData writes
 * m_value back. Event filters on the buttons tell when the focus leaves the group as a whole, and
 * that updates the record.
 */
#include "controls/QxDBRadioGroup.h"

#include "platform/dataset/Field.h"
#include "platform/widgets/DataControlEdit.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>

QString RadioButtonValue(const QStringList& items, const QStringList& values, int index)
{
    // With Items {"Yes", "No"} and Values {"Y", ""}, index 0 gives "Y", 1 gives "No" and 2 gives
    // an empty string.
    if (index >= 0 && index < values.size() && !values[index].isEmpty()) return values[index];
    if (index >= 0 && index < items.size()) return items[index];
    return {};
}

TQxDBRadioGroup::TQxDBRadioGroup(QWidget* parent) : TQxRadioGroup(parent)
{
    m_link.setOnFocusControl([this](qx::Field*) {
        if (ItemIndex() >= 0)
            Buttons()[ItemIndex()]->setFocus(Qt::OtherFocusReason);
        else if (!Buttons().isEmpty())
            Buttons()[0]->setFocus(Qt::OtherFocusReason);
    });
}

void TQxDBRadioGroup::SetValues(const QStringList& values)
{
    m_values = values;
    dataChange();
}

void TQxDBRadioGroup::SetValue(const QString& value)
{
    // m_value keeps the given text even when no button matches and none is selected; when values
    // repeat, the first matching button wins.
    m_value = value;
    int found = -1;
    for (int i = 0; i < Buttons().size() && found < 0; ++i)
        if (RadioButtonValue(Items(), m_values, i) == value) found = i;
    // Selecting a button triggers Click; m_inSetValue makes that Click return at once, so OnClick
    // does not run and the link is not marked modified.
    m_inSetValue = true;
    SetItemIndex(found);
    m_inSetValue = false;
}

void TQxDBRadioGroup::dataChange()
{
    const qx::Field* field = m_link.field();
    SetValue(field ? field->text() : QString());
}

void TQxDBRadioGroup::updateData()
{
    if (qx::Field* field = m_link.field()) field->setText(m_value);
}

bool TQxDBRadioGroup::CanModify()
{
    return qx::TryEdit(m_link);
}

void TQxDBRadioGroup::Click()
{
    // Selecting the field's own button is no change by the person.
    if (m_inSetValue) return;
    TQxRadioGroup::Click();
    if (ItemIndex() >= 0) m_value = RadioButtonValue(Items(), m_values, ItemIndex());
    if (m_link.editing()) m_link.modified();
}

void TQxDBRadioGroup::ButtonKeyPress(QKeyEvent* event)
{
    switch (event->key()) {
    // Backspace and Space start editing but stay ignored, so the button still acts on them; Escape
    // resets the link and never reaches the button.
    case Qt::Key_Backspace:
    case Qt::Key_Space:
        qx::TryEdit(m_link);
        event->ignore();
        return;
    case Qt::Key_Escape:
        m_link.reset();
        event->accept();
        return;
    default: event->ignore();
    }
}

void TQxDBRadioGroup::childEvent(QChildEvent* event)
{
    TQxRadioGroup::childEvent(event);
    // Every button reports its focus leaving, so the group knows when the
    // focus leaves the group as a whole.
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
}

bool TQxDBRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* next = QApplication::focusWidget();
        const bool staysInGroup = next && (next == this || isAncestorOf(next));
        if (focusLeavesControl(reason) && !staysInGroup) leaveGroup();
    }
    return TQxRadioGroup::eventFilter(watched, event);
}

void TQxDBRadioGroup::leaveGroup()
{
    updateRecordOnLeave([this] {
        const int index = ItemIndex() >= 0 ? ItemIndex() : 0;
        if (index < Buttons().size()) Buttons()[index]->setFocus(Qt::OtherFocusReason);
    });
}

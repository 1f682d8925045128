/*
 * Binds a combo box to one field. rebuild fills the list from Items, and dataChange selects the
 * entry whose stored value matches the field's text. A choice or typed text puts the dataset into
 * edit and marks the link modified. While the code itself changes the box, m_showingField is set
 * so that the change handlers ignore it. updateData writes Value back into the field.
 */
#include "platform/widgets/DBComboBox.h"

#include "platform/dataset/Field.h"
#include "platform/widgets/DataControlEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace qx {

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { userChanged(); });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // Only text the person typed counts as a change.
        if (!m_showingField && lineEdit() && lineEdit()->isModified()) userChanged();
    });
}

void DBComboBox::SetItems(const QStringList& items)
{
    m_items = items;
    rebuild();
}

void DBComboBox::SetMapList(bool mapList)
{
    m_mapList = mapList;
    rebuild();
}

void DBComboBox::SetDropDownList(bool listOnly)
{
    setEditable(!listOnly);
    if (!listOnly) setInsertPolicy(QComboBox::NoInsert);
    dataChange();
}

QString DBComboBox::ItemText(int index) const
{
    if (index < 0 || index >= m_items.size()) return {};
    // With MapList the shown text is what comes before the first tab: "Yes\t1" shows "Yes".
    return m_mapList ? m_items[index].section('\t', 0, 0) : m_items[index];
}

QString DBComboBox::ItemValue(int index) const
{
    if (index < 0 || index >= m_items.size()) return {};
    if (!m_mapList) return m_items[index];
    // With MapList an entry without a tab stores its whole text, while "Yes\t1" stores "1".
    return m_items[index].contains('\t') ? m_items[index].section('\t', 1) : m_items[index];
}

int DBComboBox::IndexOfValue(const QString& value) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (ItemValue(i) == value) return i;
    return -1;
}

QString DBComboBox::Value() const
{
    const int index = currentIndex();
    // An editable box uses the entry's value only while the edit text still equals that entry's
    // text; otherwise it stores what was typed.
    if (index >= 0 && (!isEditable() || currentText() == ItemText(index))) return ItemValue(index);
    return isEditable() ? currentText() : QString();
}

void DBComboBox::rebuild()
{
    m_showingField = true;
    clear();
    for (int i = 0; i < m_items.size(); ++i) addItem(ItemText(i));
    m_showingField = false;
    dataChange();
}

void DBComboBox::dataChange()
{
    m_showingField = true;
    const Field* field = m_link.field();
    const QString value = field ? field->text() : QString();
    // A value not in the list gives -1, which clears the selection; an editable box then shows the
    // raw value as its text.
    const int index = IndexOfValue(value);
    setCurrentIndex(index);
    if (isEditable()) setEditText(index >= 0 ? ItemText(index) : value);
    m_showingField = false;
}

void DBComboBox::userChanged()
{
    if (m_showingField) return;
    if (!m_link.editing()) {
        const int chosen = currentIndex();
        const QString typed = currentText();
        // A refused edit shows the field's value again, which undoes the person's choice.
        if (!TryEdit(m_link)) {
            dataChange();
            return;
        }
        // Going into edit shows the field again; keep the choice.
        m_showingField = true;
        setCurrentIndex(chosen);
        if (isEditable()) setEditText(typed);
        m_showingField = false;
    }
    m_link.modified();
}

void DBComboBox::updateData()
{
    if (Field* field = m_link.field()) field->setText(Value());
}

void DBComboBox::keyPressEvent(QKeyEvent* event)
{
    // Esc restores the field only when the link holds an unsaved change; otherwise the combo box
    // handles the key.
    if (event->key() == Qt::Key_Escape && m_link.isModified()) {
        m_link.reset();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (focusLeavesControl(event->reason())) updateRecordOnLeave([this] { setFocus(Qt::OtherFocusReason); });
}

}  // namespace qx

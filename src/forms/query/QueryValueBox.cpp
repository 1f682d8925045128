/*
 * Fits one combo box to the chosen query field. Reset returns it to a plain typing box.
 * CopyEntries appends another combo's shown texts and keeps their stored codes in m_values at the
 * same indexes. SetMask and SetKeyFilter restrict typing, and Value maps a chosen entry back to
 * its code. CopyEntries should follow Reset, since it appends to what is already there.
 */
#include "forms/query/QueryValueBox.h"

#include "controls/StringAlignGrid.h"
#include "platform/widgets/DBComboBox.h"

#include <QComboBox>
#include <QLineEdit>

void TQueryValueBox::Reset()
{
    m_values.clear();
    m_mask.clear();
    m_box->clear();
    m_box->setEditable(true);
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->lineEdit()->setInputMask(QString());
    m_box->setValidator(nullptr);
    m_box->setEditText(QString());
}

void TQueryValueBox::CopyEntries(const qx::DBComboBox& source)
{
    m_box->setEditable(!source.DropDownList());
    for (int i = 0; i < source.Items().size(); ++i) {
        m_box->addItem(source.ItemText(i));
        m_values << source.ItemValue(i);
    }
    // No entry is chosen after copying, so Value gives the typed text until the user picks one.
    m_box->setCurrentIndex(-1);
    if (m_box->isEditable()) m_box->setEditText(QString());
}

void TQueryValueBox::SetMask(const QString& editMask)
{
    m_mask = editMask;
    if (m_box->lineEdit()) m_box->lineEdit()->setInputMask(QtInputMaskOf(editMask));
}

void TQueryValueBox::SetKeyFilter(QValidator* filter)
{
    if (m_box->isEditable()) m_box->setValidator(filter);
}

QString TQueryValueBox::Text() const
{
    const QString text = m_box->currentText();
    // Only a masked box needs this: the mask's unfilled text reads as empty.
    return !m_mask.isEmpty() && IsEmptyMaskText(text, m_mask) ? QString() : text;
}

QString TQueryValueBox::Value() const
{
    const int index = m_box->currentIndex();
    // An entry counts only while the shown text still equals its own; once the text is edited, the
    // typed text is compared.
    if (index >= 0 && index < m_values.size() && m_box->currentText() == m_box->itemText(index)) return m_values[index];
    return Text();
}

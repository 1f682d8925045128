/*
 * Shows a field's display text in a label, cleared when there is no field, and resizes to the text
 * while AutoSize is on.
 */
#include "platform/widgets/DBText.h"

#include "platform/dataset/Field.h"

namespace qx {

DBText::DBText(QWidget* parent) : QLabel(parent) {}

void DBText::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (autoSize) adjustSize();
}

void DBText::dataChange()
{
    const Field* field = m_link.field();
    setText(field ? field->displayText() : QString());
    if (m_autoSize) adjustSize();
}

}  // namespace qx

#include "platform/widgets/DBText.h"

#include "platform/dataset/Field.h"

namespace qx {

DBText::DBText(QWidget* parent) : QLabel(parent)
{
    m_link.setOnDataChange([this] { dataChange(); });
    m_link.setOnActiveChange([this] { dataChange(); });
}

void DBText::SetDataSource(qx::DataSource* source)
{
    m_link.setDataSource(source);
    dataChange();
}

void DBText::SetDataField(const QString& name)
{
    m_link.setFieldName(name);
    dataChange();
}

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

#include "export/PlainExportSheet.h"

#include "platform/Field.h"

PlainExportSheet::PlainExportSheet(TXLSExport& xls, QList<qx::Field*> fields, DisplayTextMap displayText)
    : m_xls(xls), m_fields(std::move(fields)), m_displayText(std::move(displayText))
{
    WriteLabels();
}

void PlainExportSheet::WriteLabels()
{
    for (int column = 0; column < m_fields.size(); ++column)
        m_xls.WriteData(xctText, column, 0, m_fields[column]->displayLabel());
    m_row = 1;
}

void PlainExportSheet::WriteRecord()
{
    if (m_row == kRowsPerPage) {
        m_xls.StorePage();
        WriteLabels();
    }
    for (int column = 0; column < m_fields.size(); ++column) WriteCell(column, *m_fields[column]);
    ++m_row;
    ++m_records;
}

void PlainExportSheet::WriteCell(int column, const qx::Field& field)
{
    switch (field.dataType()) {
    case qx::FieldType::Integer:
    case qx::FieldType::Float:
        if (!field.isNull()) m_xls.WriteNumber(column, m_row, field.asFloat());
        return;
    case qx::FieldType::Boolean:
        m_xls.WriteData(xctText, column, m_row, field.asBoolean() ? QStringLiteral("Y") : QStringLiteral("N"));
        return;
    default: {
        QString text = field.displayText();
        if (m_displayText) text = m_displayText(field, text);
        if (!text.isEmpty()) m_xls.WriteData(xctText, column, m_row, text);
    }
    }
}

#include "export/PlainExportSheet.h"

#include "platform/dataset/Field.h"

// Integer and float fields are numbers, Boolean fields "Y"/"N"; a text field
// without a text handler shows its value as it is, every other field its
// display text.
PlainExportSheet::CellKind PlainExportSheet::KindOf(const qx::Field& field)
{
    switch (field.dataType()) {
    case qx::FieldType::Integer:
    case qx::FieldType::Float: return CellKind::Number;
    case qx::FieldType::Boolean: return CellKind::YesNo;
    default: return field.isText() && !field.onGetText() ? CellKind::Value : CellKind::DisplayText;
    }
}

PlainExportSheet::PlainExportSheet(TXLSExport& xls, QList<qx::Field*> fields, DisplayTextMap displayText)
    : m_xls(xls), m_fields(std::move(fields)), m_displayText(std::move(displayText))
{
    for (const qx::Field* field : m_fields) m_kinds << KindOf(*field);
    WriteLabels();
}

void PlainExportSheet::WriteLabels()
{
    for (int column = 0; column < m_fields.size(); ++column)
        m_xls.WriteData(xctText, column, 0, m_fields[column]->displayLabel());
    m_row = 1;
}

void PlainExportSheet::WriteRecord(const qx::VariantList& values)
{
    if (m_row == kRowsPerPage) {
        m_xls.StorePage();
        WriteLabels();
    }
    for (int column = 0; column < m_fields.size(); ++column) WriteCell(column, values.at(column));
    ++m_row;
    ++m_records;
}

void PlainExportSheet::WriteCell(int column, const qx::Variant& value)
{
    // at(): no detach check on every cell.
    const CellKind kind = m_kinds.at(column);
    switch (kind) {
    case CellKind::Number:
        if (!value.isEmptyOrNull()) m_xls.WriteNumber(column, m_row, value.toDouble());
        return;
    case CellKind::YesNo:
        m_xls.WriteData(xctText, column, m_row,
                        !value.isEmptyOrNull() && value.toBool() ? QStringLiteral("Y") : QStringLiteral("N"));
        return;
    case CellKind::Value:
        // The common case, a stored text shown as it is, is written without
        // a copy of the text.
        if (const QString* text = value.stringIf(); text && !m_displayText) {
            WriteText(column, *text);
            return;
        }
        [[fallthrough]];
    case CellKind::DisplayText: {
        const qx::Field& field = *m_fields.at(column);
        QString text = kind == CellKind::DisplayText ? field.displayText()
                       : value.isEmptyOrNull()       ? QString()
                                                     : value.toString();
        if (m_displayText) text = m_displayText(field, text);
        WriteText(column, text);
    }
    }
}

void PlainExportSheet::WriteText(int column, const QString& text)
{
    if (!text.isEmpty()) m_xls.WriteData(xctText, column, m_row, text);
}

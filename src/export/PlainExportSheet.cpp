/*
 * Turns records into worksheet rows through TXLSExport. The constructor fixes one CellKind per
 * field with KindOf and writes the label row; after that, each WriteRecord fills one row, column
 * by column. When m_row reaches kRowsPerPage, the page is stored and the labels are written again,
 * so later cells land on a new sheet. Each cell first uses the RecordView's raw value when its
 * kind fits the column, and only otherwise builds a Variant.
 */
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

// m_kinds is filled in field order, so m_kinds.at(column) always belongs to m_fields[column]. The
// labels go out at once, so row 0 exists even when no record follows.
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

void PlainExportSheet::WriteRecord(const qx::RecordView& values)
{
    // After the label row and 65,535 records, m_row equals kRowsPerPage. The 65,536th record
    // therefore stores the page and starts the next one at row 1.
    if (m_row == kRowsPerPage) {
        m_xls.StorePage();
        WriteLabels();
    }
    for (int column = 0; column < m_fields.size(); ++column) WriteCell(column, values);
    ++m_row;
    // Unlike m_row, m_records is never reset, so it counts records across all pages.
    ++m_records;
}

// The cells of almost every record, written from the values as they lie;
// any other through the value built as a Variant.
void PlainExportSheet::WriteCell(int column, const qx::RecordView& values)
{
    using Kind = qx::RecordView::Kind;
    const Kind kind = values.kind(column);
    switch (m_kinds.at(column)) {
    case CellKind::Number:
        if (kind == Kind::Integer || kind == Kind::Double) {
            m_xls.WriteNumber(column, m_row, values.number(column));
            return;
        }
        // A null in a number column leaves the cell empty; any other raw kind, such as text, goes
        // through the Variant path.
        if (kind == Kind::Null) return;
        break;
    case CellKind::YesNo:
        // A null flag is written as "N", the same as in the Variant overload.
        if (kind == Kind::Bool || kind == Kind::Null) {
            WriteText(column, kind == Kind::Bool && values.flag(column) ? u"Y" : u"N");
            return;
        }
        break;
    case CellKind::Value:
        // With a display-text map, even plain text takes the Variant path, so that the map sees
        // every value.
        if (kind == Kind::Text && !m_displayText) {
            WriteText(column, values.text(column));
            return;
        }
        break;
    case CellKind::DisplayText: break;
    }
    WriteCell(column, values.toVariant(column));
}

void PlainExportSheet::WriteCell(int column, const qx::Variant& value)
{
    // at(): no detach check on every cell.
    const CellKind kind = m_kinds.at(column);
    switch (kind) {
    case CellKind::Number:
        if (!value.isEmptyOrNull()) m_xls.WriteNumber(column, m_row, value.toDouble());
        return;
    case CellKind::YesNo: WriteText(column, !value.isEmptyOrNull() && value.toBool() ? u"Y" : u"N"); return;
    case CellKind::Value:
        if (const QString* text = value.stringIf(); text && !m_displayText) {
            WriteText(column, *text);
            return;
        }
        // A Value column reaches here with a non-string value, or with a map. A value of 12 gives
        // "12", while a null gives empty text, which the map may still replace.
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

void PlainExportSheet::WriteText(int column, QStringView text)
{
    // Empty text writes no cell at all, so the column stays blank in that row.
    if (!text.isEmpty()) m_xls.WriteLabel(column, m_row, text);
}

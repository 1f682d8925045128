#pragma once
// Lays the records of a plain export out on worksheet pages: the display
// labels on row 0, one record per row after them. A full page is stored and
// the next one starts with the labels again.

#include "export/XLSExport.h"
#include "platform/core/Variant.h"
#include "platform/dataset/RecordView.h"

#include <QList>

#include <functional>

namespace qx {
class Field;
}

class PlainExportSheet {
public:
    using DisplayTextMap = std::function<QString(const qx::Field& field, const QString& text)>;

    // Rows of a page: the label row and 65,535 records.
    static constexpr int kRowsPerPage = qx::XlsWriter::kMaxRows;

    PlainExportSheet(TXLSExport& xls, QList<qx::Field*> fields, DisplayTextMap displayText);

    const QList<qx::Field*>& Fields() const { return m_fields; }
    // Writes the record the fields read now, given their values in the
    // order of Fields().
    void WriteRecord(const qx::RecordView& values);
    int RecordsWritten() const { return m_records; }

private:
    void WriteLabels();
    void WriteCell(int column, const qx::RecordView& values);
    void WriteCell(int column, const qx::Variant& value);
    void WriteText(int column, QStringView text);

    TXLSExport& m_xls;
    QList<qx::Field*> m_fields;
    // How each column's cell is made, decided once per export.
    enum class CellKind { Number, YesNo, Value, DisplayText };
    static CellKind KindOf(const qx::Field& field);
    QList<CellKind> m_kinds;
    DisplayTextMap m_displayText;
    int m_row = 0;
    int m_records = 0;
};

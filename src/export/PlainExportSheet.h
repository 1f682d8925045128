#pragma once
// Lays the records of a plain export out on worksheet pages: the display
// labels on row 0, one record per row after them. A full page is stored and
// the next one starts with the labels again.

#include "export/XLSExport.h"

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

    // Writes the record the fields read now.
    void WriteRecord();
    int RecordsWritten() const { return m_records; }

private:
    void WriteLabels();
    void WriteCell(int column, const qx::Field& field);

    TXLSExport& m_xls;
    QList<qx::Field*> m_fields;
    DisplayTextMap m_displayText;
    int m_row = 0;
    int m_records = 0;
};

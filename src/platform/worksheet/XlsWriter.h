#pragma once
// A writer of legacy worksheet files (the Excel 97-2003 ".xls" format: BIFF8
// records in a compound document), written directly without a spreadsheet
// application. It is the worksheet writer behind the report package's export
// filter: number cells and text cells, one or more sheets.
//
// Cells are collected per sheet and the file is laid out when it is closed,
// because the workbook's first records must know where each sheet starts.
// A file that was opened but not closed successfully is removed, so a failed
// export never leaves a damaged worksheet behind.

#include "platform/core/Exception.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace qx {

// A worksheet file could not be created or written, or a cell lies outside
// what the format can hold.
class XlsError : public Exception {
public:
    using Exception::Exception;
};

class XlsWriter {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxSheetNameLength = 31;
    // A text cell is one record of at most 8,224 bytes; longer texts are cut
    // (to 4,107 characters in the wide form, 8,215 in the one-byte form).

    XlsWriter() = default;
    ~XlsWriter();
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    // Creates (or truncates) the file; raises XlsError with the reason when
    // it cannot be created.
    void open(const QString& fileName);
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }

    // Starts a new sheet; the following cells go there. Without a call, the
    // first cell starts "Sheet1". Names are cut to 31 characters and
    // characters a sheet name cannot hold become "_".
    void addSheet(const QString& name);
    int sheetCount() const { return int(m_sheets.size()); }

    // Rows and columns from 0; raises XlsError outside 65,536 × 256.
    void writeNumber(int row, int column, double value);
    void writeLabel(int row, int column, QStringView text);
    void writeLabel(int row, int column, const QString& text) { writeLabel(row, column, QStringView(text)); }

    // Lays the workbook out into the file and closes it; raises XlsError
    // (and removes the file) when it cannot be written.
    void close();
    // Closes and removes the file without writing a workbook.
    void discard();

private:
    struct Sheet {
        QString name;
        QByteArray cells;
        int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
    };

    Sheet& cellSheet(int row, int column);
    void writeWorkbook();
    QByteArray globals(const QList<quint32>& sheetOffsets) const;
    QByteArray sheetHead(const Sheet& sheet, bool first) const;

    QFile m_file;
    QList<Sheet> m_sheets;
};

}  // namespace qx

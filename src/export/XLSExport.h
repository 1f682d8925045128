#pragma once
// The plain export's adapter over the worksheet writer, in the shape of the
// report package's worksheet export filter: open the stream on a file, write
// cells by type, column and row, store the page, close the stream.
//
// Each stored page becomes a sheet of its own; a cell written after
// StorePage starts the next sheet.

#include "platform/worksheet/XlsWriter.h"

#include <QString>

// The filter's cell types.
enum XLSCellType { xctNumber = 2, xctText = 3 };

class TXLSExport {
public:
    // Opens the output on the file; raises qx::XlsError with the reason when
    // it cannot be created.
    void CreateStream(const QString& fileName);
    // Writes the workbook and closes the file; raises qx::XlsError (and
    // removes the file) when it cannot be written.
    void CloseStream();
    // Closes and removes the file (an export that went wrong).
    void DiscardStream();
    bool StreamOpen() const { return m_writer.isOpen(); }
    QString FileName() const { return m_writer.fileName(); }

    // A number cell's text is read as a number ("." decimals); text that is
    // no number is written as text so that nothing is lost.
    void WriteData(XLSCellType type, int column, int row, const QString& data);
    void WriteLabel(int column, int row, QStringView text);
    void WriteNumber(int column, int row, double value);
    void StorePage();

    int PageCount() const { return m_writer.sheetCount(); }

private:
    void startPageIfStored();

    qx::XlsWriter m_writer;
    bool m_pageStored = false;
};

/*
 * Forwards cells to qx::XlsWriter, turning column and row into the writer's row-first arguments.
 * StorePage only sets m_pageStored; the next cell written adds a sheet and clears the flag, so a
 * stored page with nothing after it adds no empty sheet.
 */
#include "export/XLSExport.h"

void TXLSExport::CreateStream(const QString& fileName)
{
    m_writer.open(fileName);
    m_pageStored = false;
}

void TXLSExport::CloseStream()
{
    m_writer.close();
}

void TXLSExport::DiscardStream()
{
    m_writer.discard();
}

void TXLSExport::startPageIfStored()
{
    if (!m_pageStored) return;
    m_writer.addSheet({});
    m_pageStored = false;
}

void TXLSExport::WriteData(XLSCellType type, int column, int row, const QString& data)
{
    if (type == xctNumber) {
        bool ok = false;
        // Surrounding spaces are dropped: " 3.5 " becomes 3.5, while "3,5" fails and is written as
        // text.
        const double value = data.trimmed().toDouble(&ok);
        if (ok) {
            WriteNumber(column, row, value);
            return;
        }
    }
    WriteLabel(column, row, data);
}

void TXLSExport::WriteLabel(int column, int row, QStringView text)
{
    startPageIfStored();
    m_writer.writeLabel(row, column, text);
}

void TXLSExport::WriteNumber(int column, int row, double value)
{
    startPageIfStored();
    m_writer.writeNumber(row, column, value);
}

void TXLSExport::StorePage()
{
    // Before any sheet exists, one is added first.
    if (m_writer.sheetCount() == 0) m_writer.addSheet({});
    m_pageStored = true;
}

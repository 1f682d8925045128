/*
 * Writes a BIFF8 workbook through a collect-then-lay-out flow. Each cell is appended as record
 * bytes to the current sheet, and that sheet's used range is widened. On close, writeWorkbook
 * builds the global records, then for each sheet its head, its cell records and an EOF. Offsets
 * are computed first, so each BoundSheet record points to its sheet's BOF. The parts go to a
 * compound file stream named "Workbook". Any failure while opening for write or closing removes
 * the file. The expected order of calls is open, then addSheet and cell writes, then close or
 * discard.
 */
#include "platform/worksheet/XlsWriter.h"

#include "platform/worksheet/XlsCompoundFile.h"
#include "platform/worksheet/XlsRecords.h"

#include <QFileInfo>

namespace qx {

namespace {

// For example, "  a/b " becomes "a_b", and an empty name for the second sheet becomes "Sheet2".
QString sheetName(const QString& wanted, int number)
{
    QString name = wanted.trimmed().left(XlsWriter::kMaxSheetNameLength);
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("Sheet%1").arg(number) : name;
}

// A first value of -1 means no cell yet. Cells in rows 5 and then 2 give first 2 and last 5.
void widen(int& first, int& last, int value)
{
    if (first < 0 || value < first) first = value;
    if (value > last) last = value;
}

}  // namespace

XlsWriter::~XlsWriter()
{
    if (isOpen()) discard();
}

void XlsWriter::open(const QString& fileName)
{
    if (isOpen()) discard();
    m_sheets.clear();
    m_file.setFileName(fileName);
    // A folder gets its own message instead of the device's open error.
    if (QFileInfo(fileName).isDir()) throw XlsError(QStringLiteral("%1: is a folder").arg(fileName));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw XlsError(QStringLiteral("%1: %2").arg(fileName, m_file.errorString()));
}

void XlsWriter::addSheet(const QString& name)
{
    Sheet sheet;
    sheet.name = sheetName(name, sheetCount() + 1);
    m_sheets.append(std::move(sheet));
}

XlsWriter::Sheet& XlsWriter::cellSheet(int row, int column)
{
    if (!isOpen()) throw XlsError(QStringLiteral("The worksheet file is not open."));
    // This check keeps the later quint16 casts of row and column exact.
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        throw XlsError(QStringLiteral("Cell (row %1, column %2) lies outside the worksheet's %3 rows and %4 columns.")
                           .arg(row)
                           .arg(column)
                           .arg(kMaxRows)
                           .arg(kMaxColumns));
    // Cells written before any addSheet start "Sheet1".
    if (m_sheets.isEmpty()) addSheet({});
    Sheet& sheet = m_sheets.last();
    widen(sheet.firstRow, sheet.lastRow, row);
    widen(sheet.firstColumn, sheet.lastColumn, column);
    return sheet;
}

void XlsWriter::writeNumber(int row, int column, double value)
{
    xls::appendNumber(cellSheet(row, column).cells, quint16(row), quint16(column), value);
}

void XlsWriter::writeLabel(int row, int column, QStringView text)
{
    xls::appendLabel(cellSheet(row, column).cells, quint16(row), quint16(column), text);
}

QByteArray XlsWriter::globals(const QList<quint32>& sheetOffsets) const
{
    QByteArray out;
    xls::appendBof(out, xls::SubstreamKind::WorkbookGlobals);
    xls::appendCodePage(out);
    xls::appendWindow1(out);
    // Font 4 does not exist in this format: five records give fonts 0-3 and 5.
    for (int i = 0; i < 5; ++i) xls::appendFont(out, QStringLiteral("Arial"), 200);
    // Style formats take indices 0 to kDefaultCellFormat - 1, so the cell format written next gets
    // index kDefaultCellFormat, which every cell record names.
    for (int i = 0; i < xls::kDefaultCellFormat; ++i) xls::appendStyleFormat(out, i == 0);
    xls::appendCellFormat(out);
    xls::appendNormalStyle(out);
    // With an empty offset list, value(i) yields 0. Offsets are fixed-width, so the record size
    // matches the final one.
    for (int i = 0; i < m_sheets.size(); ++i) xls::appendBoundSheet(out, sheetOffsets.value(i), m_sheets[i].name);
    xls::appendEof(out);
    return out;
}

QByteArray XlsWriter::sheetHead(const Sheet& sheet, bool first) const
{
    QByteArray out;
    xls::appendBof(out, xls::SubstreamKind::Worksheet);
    // A sheet with no cells gets an empty used range.
    if (sheet.lastRow < 0)
        xls::appendDimensions(out, 0, 0, 0, 0);
    else
        xls::appendDimensions(out, quint32(sheet.firstRow), quint32(sheet.lastRow + 1), quint16(sheet.firstColumn),
                              quint16(sheet.lastColumn + 1));
    xls::appendWindow2(out, first);
    return out;
}

void XlsWriter::writeWorkbook()
{
    if (m_sheets.isEmpty()) addSheet({});
    QByteArray eof;
    xls::appendEof(eof);

    QList<QByteArray> sheetParts;
    QList<quint32> offsets;
    // A first pass only measures the globals, so the sheets' offsets can then be placed after
    // them.
    qint64 position = globals({}).size();  // the offsets do not change its size
    for (int i = 0; i < m_sheets.size(); ++i) {
        // Keeps each offset within 32 bits, leaving room for the padding up to kMiniStreamCutoff.
        if (position > qint64(0xFFFFFFFFu) - xls::kMiniStreamCutoff)
            throw XlsError(QStringLiteral("%1: the workbook grew past 4 GB.").arg(fileName()));
        offsets << quint32(position);
        const QByteArray head = sheetHead(m_sheets[i], i == 0);
        sheetParts << head << m_sheets[i].cells << eof;
        position += head.size() + m_sheets[i].cells.size() + eof.size();
    }
    QList<QByteArray> parts{globals(offsets)};
    parts += sheetParts;
    if (!xls::writeCompoundFile(m_file, QStringLiteral("Workbook"), parts))
        throw XlsError(QStringLiteral("%1: %2").arg(fileName(), m_file.errorString()));
}

void XlsWriter::close()
{
    // Nothing to write when no file is open.
    if (!isOpen()) return;
    try {
        writeWorkbook();
        if (!m_file.flush()) throw XlsError(QStringLiteral("%1: %2").arg(fileName(), m_file.errorString()));
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            throw XlsError(QStringLiteral("%1: %2").arg(fileName(), m_file.errorString()));
    } catch (...) {
        // Any failure removes the partial file before the error goes on to the caller.
        discard();
        throw;
    }
    m_sheets.clear();
}

void XlsWriter::discard()
{
    if (m_file.isOpen()) m_file.close();
    m_file.remove();
    m_sheets.clear();
}

}  // namespace qx

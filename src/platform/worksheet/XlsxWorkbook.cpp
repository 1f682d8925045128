/*
 * Builds an .xlsx workbook with libxlsxwriter in constant-memory mode. Each sheet takes rows only
 * in rising order. Cells of a sheet's current row are held in per-column slots, and asking for a
 * higher row, or saving, writes the held row out. The library workbook and its worksheets are
 * created only at the first write; earlier sheets are added first, so the library's sheet order
 * follows the index order. Formats are made once per distinct style and cached per column. saveAs
 * closes the library book into a temporary file and then moves it under the target name.
 */
#include "platform/worksheet/XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>

namespace qx {

namespace {

// Applied to Date cells that carry no number format of their own.
const char* const kDefaultDateFormat = "yyyy/mm/dd";

QString libraryError(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// A path for the library's own output in the temporary folder; the file is
// moved under its real name only when it is whole.
QString temporaryBookPath()
{
    // Auto-removal is off so the unique name stays taken once reserve is closed; the library later
    // writes its book at that path.
    QTemporaryFile reserve(QDir::tempPath() + QStringLiteral("/qx-book-XXXXXX.xlsx"));
    reserve.setAutoRemove(false);
    if (!reserve.open()) throw XlsxError(QStringLiteral("No temporary file for a workbook: ") + reserve.errorString());
    return reserve.fileName();
}

// Moves the finished book under the target's name in one step where both
// lie on one file system; else copies it beside the target and renames it
// there. Either way the target is whole or absent.
void placeFile(const QString& from, const QString& target)
{
    // Any rename failure, not only a different file system, leads to the copy below.
    std::error_code sameFileSystem;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(target).toStdString(),
                            sameFileSystem);
    if (!sameFileSystem) return;
    const QString partial = target + QStringLiteral(".part");
    // QFile::copy does not overwrite an existing file, so a stale .part is cleared first.
    QFile::remove(partial);
    QFile source(from);
    if (!source.copy(partial)) {
        QFile::remove(partial);
        throw XlsxError(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), source.errorString()));
    }
    // QFile::rename does not replace an existing file, so the old target goes first.
    QFile::remove(target);
    QFile placed(partial);
    if (!placed.rename(target)) {
        QFile::remove(partial);
        throw XlsxError(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), placed.errorString()));
    }
}

}  // namespace

struct XlsxWorkbook::Book {
    QString path;  // the library writes here on close
    lxw_workbook* workbook = nullptr;
    // Kept in creation order; formatIndex returns positions in this list, and the per-column cache
    // stores them.
    std::vector<std::pair<XlsxCellStyle, lxw_format*>> formats;
    ~Book()
    {
        // Closing is the only way to free the library's workbook; the file
        // it writes is not wanted when the book was never saved.
        if (workbook) workbook_close(workbook);
        // Removes the temporary file in every case, including the copy left behind when placeFile
        // had to copy.
        if (!path.isEmpty()) QFile::remove(path);
    }
};

struct XlsxWorkbook::Sheet {
    QString name;
    lxw_worksheet* worksheet = nullptr;
    int row = 0;  // the current row (from 1); 0 before the first cell
    // Slot n - 1 holds column n of the current row; empty slots write nothing.
    std::vector<std::optional<XlsxCell>> cells;
    int lastColumn = 0;
    std::vector<int> columnFormats;  // by column: the format its last cell had, -1 none
};

XlsxWorkbook::XlsxWorkbook()
{
    // Every workbook starts with sheet index 0, named "Sheet1".
    addSheet();
}

XlsxWorkbook::~XlsxWorkbook() = default;

int XlsxWorkbook::addSheet()
{
    auto sheet = std::make_unique<Sheet>();
    sheet->name = QStringLiteral("Sheet%1").arg(m_sheets.size() + 1);
    m_sheets.push_back(std::move(sheet));
    return int(m_sheets.size()) - 1;
}

XlsxWorkbook::Sheet& XlsxWorkbook::sheetAt(int sheet)
{
    if (sheet < 0 || sheet >= int(m_sheets.size())) throw XlsxError(QStringLiteral("No sheet %1").arg(sheet + 1));
    return *m_sheets[size_t(sheet)];
}

QString XlsxWorkbook::sheetName(int sheet) const
{
    return sheet >= 0 && sheet < int(m_sheets.size()) ? m_sheets[size_t(sheet)]->name : QString();
}

void XlsxWorkbook::setSheetName(int sheet, const QString& name)
{
    Sheet& target = sheetAt(sheet);
    // Once the library has the worksheet, its name can no longer change.
    if (target.worksheet)
        throw XlsxError(QStringLiteral("The sheet %1 is written already; it keeps its name").arg(target.name));
    // Only blankness and length are checked here; the library rejects other names when the sheet
    // is added.
    if (name.trimmed().isEmpty() || name.size() > 31)
        throw XlsxError(QStringLiteral("A sheet name has 1 to 31 characters: %1").arg(name));
    target.name = name;
}

XlsxCell& XlsxWorkbook::cell(int sheet, int row, int column)
{
    if (m_saved) throw XlsxError(QStringLiteral("The workbook is saved; it takes no more cells"));
    Sheet& target = sheetAt(sheet);
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw XlsxError(QStringLiteral("No cell at row %1, column %2").arg(row).arg(column));
    // For example, after row 5, asking for row 3 fails, while asking for row 7 first writes out
    // row 5.
    if (row < target.row)
        throw XlsxError(
            QStringLiteral("Row %1 of %2 is written already; rows are written in order").arg(row).arg(target.name));
    if (row > target.row) {
        flushRow(target);
        target.row = row;
    }
    // Growing the vector moves the slots, so the generation counter changes whenever an earlier
    // returned reference may be stale. A flush or save changes it too.
    if (size_t(column) > target.cells.size()) {
        target.cells.resize(size_t(column));
        ++m_cellGeneration;
    }
    target.lastColumn = std::max(target.lastColumn, column);
    std::optional<XlsxCell>& slot = target.cells[size_t(column) - 1];
    // A second call for the same cell in the same row returns the same XlsxCell, so later edits
    // replace earlier ones.
    if (!slot) slot.emplace();
    return *slot;
}

void XlsxWorkbook::open(Sheet& sheet)
{
    if (sheet.worksheet) return;
    if (!m_book) {
        m_book = std::make_unique<Book>();
        m_book->path = temporaryBookPath();
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        const QByteArray path = QFile::encodeName(m_book->path);
        m_book->workbook = workbook_new_opt(path.constData(), &options);
        if (!m_book->workbook) throw XlsxError(QStringLiteral("The workbook library could not start a workbook"));
    }
    // The library keeps sheets in the order they are added.
    for (auto& each : m_sheets) {
        // Adds every not-yet-added sheet up to and including the target. Writing sheet 2 first
        // adds sheets 0, 1 and 2 in that order.
        if (!each->worksheet) {
            const QByteArray name = each->name.toUtf8();
            each->worksheet = workbook_add_worksheet(m_book->workbook, name.constData());
            if (!each->worksheet) throw XlsxError(QStringLiteral("The sheet name %1 is not allowed").arg(each->name));
        }
        if (each.get() == &sheet) break;
    }
}

void XlsxWorkbook::flushRow(Sheet& sheet)
{
    // Nothing is held before the first cell, or after the last flush.
    if (sheet.row == 0 || sheet.lastColumn == 0) return;
    ++m_cellGeneration;
    open(sheet);
    for (int column = 1; column <= sheet.lastColumn; ++column) {
        std::optional<XlsxCell>& slot = sheet.cells[size_t(column) - 1];
        if (!slot) continue;
        writeCell(sheet, column, *slot);
        // Slots are cleared but kept, so the next row reuses the vector's size.
        slot.reset();
    }
    sheet.lastColumn = 0;
}

void XlsxWorkbook::writeCell(Sheet& sheet, int column, const XlsxCell& cell)
{
    const lxw_row_t row = lxw_row_t(sheet.row - 1);
    const lxw_col_t col = lxw_col_t(column - 1);
    lxw_format* format = nullptr;
    // Dates are written as numbers below, so without this default they would show as plain
    // numbers.
    if (cell.kind == XlsxCell::Kind::Date && cell.style.numberFormat.isEmpty()) {
        XlsxCellStyle dated = cell.style;
        dated.numberFormat = QString::fromLatin1(kDefaultDateFormat);
        format = static_cast<lxw_format*>(formatFor(sheet, column, dated));
    } else {
        format = static_cast<lxw_format*>(formatFor(sheet, column, cell.style));
    }
    lxw_error error = LXW_NO_ERROR;
    switch (cell.kind) {
    case XlsxCell::Kind::Blank:
        // A blank cell without a style produces no library call.
        if (format) error = worksheet_write_blank(sheet.worksheet, row, col, format);
        break;
    case XlsxCell::Kind::Text: {
        const QByteArray text = cell.text.toUtf8();
        error = worksheet_write_string(sheet.worksheet, row, col, text.constData(), format);
        break;
    }
    case XlsxCell::Kind::Number:
    case XlsxCell::Kind::Date: error = worksheet_write_number(sheet.worksheet, row, col, cell.number, format); break;
    case XlsxCell::Kind::Boolean:
        error = worksheet_write_boolean(sheet.worksheet, row, col, cell.boolean ? 1 : 0, format);
        break;
    }
    if (error != LXW_NO_ERROR)
        throw XlsxError(QStringLiteral("Row %1, column %2 of %3: %4")
                            .arg(sheet.row)
                            .arg(column)
                            .arg(sheet.name, libraryError(error)));
}

void* XlsxWorkbook::formatFor(Sheet& sheet, int column, const XlsxCellStyle& style)
{
    // No number format and no font means the library's default format.
    if (style.numberFormat.isEmpty() && !style.font) return nullptr;
    // The cells of a column mostly share one style: the column's last
    // format is tried before the others.
    if (size_t(column) > sheet.columnFormats.size()) sheet.columnFormats.resize(size_t(column), -1);
    int& last = sheet.columnFormats[size_t(column) - 1];
    // A miss only replaces the column's cached index; formatIndex finds the style, or makes it
    // once.
    if (last < 0 || !(m_book->formats[size_t(last)].first == style)) last = formatIndex(style);
    return m_book->formats[size_t(last)].second;
}

// Each distinct style is made a format of the library once per workbook.
int XlsxWorkbook::formatIndex(const XlsxCellStyle& style)
{
    // Linear search over the book's distinct styles, compared with ==.
    for (size_t i = 0; i < m_book->formats.size(); ++i)
        if (m_book->formats[i].first == style) return int(i);
    lxw_format* format = workbook_add_format(m_book->workbook);
    if (!style.numberFormat.isEmpty()) format_set_num_format(format, style.numberFormat.toUtf8().constData());
    if (const std::optional<XlsxFont>& font = style.font) {
        if (!font->name.isEmpty()) format_set_font_name(format, font->name.toUtf8().constData());
        if (font->size > 0) format_set_font_size(format, font->size);
        if (font->bold) format_set_bold(format);
        if (font->italic) format_set_italic(format);
        if (font->underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (font->strikeOut) format_set_font_strikeout(format);
        if (font->colour) format_set_font_color(format, lxw_color_t(*font->colour));
    }
    m_book->formats.emplace_back(style, format);
    return int(m_book->formats.size()) - 1;
}

void XlsxWorkbook::saveAs(const QString& fileName)
{
    if (m_saved) throw XlsxError(QStringLiteral("The workbook is saved already"));
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists())
        throw XlsxError(
            QStringLiteral("Cannot write %1: the folder does not exist").arg(QDir::toNativeSeparators(fileName)));
    for (auto& sheet : m_sheets) {
        // Opening every sheet keeps sheets without cells in the book; the flush writes each
        // sheet's last held row.
        open(*sheet);  // an empty sheet is still a sheet of the book
        flushRow(*sheet);
    }
    // Clearing the pointer first keeps Book's destructor from closing the workbook a second time.
    lxw_workbook* workbook = std::exchange(m_book->workbook, nullptr);
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw XlsxError(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName), libraryError(error)));
    placeFile(m_book->path, target.absoluteFilePath());
    // From here on, cell() and saveAs refuse.
    m_saved = true;
    ++m_cellGeneration;
}

}  // namespace qx

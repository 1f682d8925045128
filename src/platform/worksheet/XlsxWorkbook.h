#pragma once
// An Office Open XML workbook written row by row in constant memory: each
// sheet keeps only the row being written; earlier rows are already on disk.
// Cells of the current row may be written and styled in any order; touching
// a row above it is refused. The file appears under its name only when it is
// saved whole: until then the data lives in temporary files, and a save that
// fails leaves nothing behind.

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qx {

class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

struct XlsxFont {
    QString name;
    double size = 0;  // points; 0 keeps the default
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::optional<quint32> colour;  // 0xRRGGBB
    bool operator==(const XlsxFont&) const = default;
};

struct XlsxCellStyle {
    QString numberFormat;  // "@", "0_ ", "#,##0.00_ " ...; empty: General
    std::optional<XlsxFont> font;
    bool operator==(const XlsxCellStyle&) const = default;
};

struct XlsxCell {
    enum class Kind { Blank, Text, Number, Date, Boolean };
    Kind kind = Kind::Blank;
    QString text;
    double number = 0;  // a date: days since 1899-12-30, as spreadsheets count
    bool boolean = false;
    XlsxCellStyle style;
};

class XlsxWorkbook {
public:
    // Rows of one sheet, the header included.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Sheets are numbered from 0; a new workbook has one.
    int sheetCount() const { return int(m_sheets.size()); }
    int addSheet();
    QString sheetName(int sheet) const;
    // Only before the sheet's first cell is written.
    void setSheetName(int sheet, const QString& name);

    // The cell of the sheet's current row (rows and columns from 1), made
    // current by asking for it; a row above the current one is refused.
    XlsxCell& cell(int sheet, int row, int column);
    // Changes whenever a cell returned by cell() may have moved or gone (its
    // row written out, the row widened, the book saved): a caller holding
    // on to a cell across calls asks for it again then.
    quint64 cellGeneration() const { return m_cellGeneration; }

    // Writes the file. Raises XlsxError naming the file when it cannot be
    // written; nothing is left under the name then. A workbook is saved once.
    void saveAs(const QString& fileName);
    bool isSaved() const { return m_saved; }

private:
    struct Sheet;
    struct Book;
    Sheet& sheetAt(int sheet);
    void flushRow(Sheet& sheet);
    void open(Sheet& sheet);
    void writeCell(Sheet& sheet, int column, const XlsxCell& cell);
    void* formatFor(Sheet& sheet, int column, const XlsxCellStyle& style);
    int formatIndex(const XlsxCellStyle& style);

    std::unique_ptr<Book> m_book;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    bool m_saved = false;
    quint64 m_cellGeneration = 0;
};

}  // namespace qx

#pragma once
// The cells of the spreadsheet stand-in's sheets, reached as a spreadsheet
// application's are:
//
//   Cells(row, col)          a range of one cell
//     Select()               makes it the active cell (nothing is written)
//     Value, Value2          the cell's value: text, number, date, Boolean
//     NumberFormatLocal,     "@" (text), "0_ ", "#,##0.00_ " ...
//     NumberFormat
//     Font                   Name, Size, FontStyle ("Bold", "Italic",
//                            "Bold Italic", "Regular"), Underline (2
//                            single, -4142 none), Strikethrough (-1 / 0),
//                            Color / color (0xBBGGRR: 255 is red)
//     Style                  (set only) a style of the workbook, given as the
//                            style itself or by its name (ExcelStyles.h):
//                            the cell takes its number format and font
//
// A sheet hands out the same range object for its next Cells call when
// nobody else holds it any more, and a range its font object likewise, so
// that writing cell after cell makes no objects; both answer their few
// members directly rather than through a member table, and keep the cell
// they work on between calls.

#include "platform/core/Dispatch.h"
#include "platform/worksheet/XlsxWorkbook.h"

#include <memory>

namespace qx::suite {

class ExcelStyle;
class ExcelStyleTable;

class ExcelCellAddress {
public:
    ExcelCellAddress(std::shared_ptr<XlsxWorkbook> book, int sheet, int row, int column)
        : m_book(std::move(book)), m_sheet(sheet), m_row(row), m_column(column)
    {}
    int row() const { return m_row; }
    int column() const { return m_column; }
    // The cell, asked of the workbook again only when it may have moved.
    XlsxCell& cell() const;
    void moveTo(int row, int column);

private:
    std::shared_ptr<XlsxWorkbook> m_book;
    int m_sheet = 0;
    int m_row = 1;
    int m_column = 1;
    mutable XlsxCell* m_cell = nullptr;
    mutable quint64 m_generation = 0;
};

// A font's members, on the font of a cell or of a named style.
class ExcelFont : public Dispatch {
public:
    QString className() const override { return QStringLiteral("Font"); }
    bool hasMember(const QString& name) const override;
    Variant invoke(const QString& name, VariantList& args) override;
    Variant getProperty(const QString& name, const VariantList& index = {}) override;
    void setProperty(const QString& name, const Variant& value) override;

protected:
    virtual XlsxFont& font() const = 0;
};

class ExcelCellFont final : public ExcelFont {
public:
    explicit ExcelCellFont(ExcelCellAddress address) : m_address(std::move(address)) {}
    void moveTo(const ExcelCellAddress& address) { m_address = address; }

protected:
    XlsxFont& font() const override;

private:
    ExcelCellAddress m_address;
};

class ExcelRange : public Dispatch {
public:
    ExcelRange(ExcelCellAddress address, std::shared_ptr<ExcelStyleTable> styles)
        : m_address(std::move(address)), m_styles(std::move(styles))
    {}
    QString className() const override { return QStringLiteral("Range"); }
    bool hasMember(const QString& name) const override;
    Variant invoke(const QString& name, VariantList& args) override;
    Variant getProperty(const QString& name, const VariantList& index = {}) override;
    void setProperty(const QString& name, const Variant& value) override;
    void moveTo(int row, int column) { m_address.moveTo(row, column); }

private:
    void applyStyle(const Variant& style);

    ExcelCellAddress m_address;
    std::shared_ptr<ExcelStyleTable> m_styles;
    std::shared_ptr<ExcelCellFont> m_font;
    struct {
        DispatchPtr object;
        const ExcelStyle* style = nullptr;
    } m_lastStyle;
};

}  // namespace qx::suite

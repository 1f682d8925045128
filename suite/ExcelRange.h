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
//
// A range is made for every Cells call, so these objects answer their few
// members directly rather than through a member table.

#include "platform/core/Dispatch.h"
#include "platform/worksheet/XlsxWorkbook.h"

namespace qx::suite {

struct ExcelCellAddress {
    std::shared_ptr<XlsxWorkbook> book;
    int sheet = 0;
    int row = 1;
    int column = 1;
    XlsxCell& cell() const { return book->cell(sheet, row, column); }
};

class ExcelRange : public Dispatch {
public:
    explicit ExcelRange(ExcelCellAddress address) : m_address(std::move(address)) {}
    QString className() const override { return QStringLiteral("Range"); }
    bool hasMember(const QString& name) const override;
    Variant invoke(const QString& name, VariantList& args) override;
    Variant getProperty(const QString& name, const VariantList& index = {}) override;
    void setProperty(const QString& name, const Variant& value) override;

private:
    ExcelCellAddress m_address;
};

class ExcelFont : public Dispatch {
public:
    explicit ExcelFont(ExcelCellAddress address) : m_address(std::move(address)) {}
    QString className() const override { return QStringLiteral("Font"); }
    bool hasMember(const QString& name) const override;
    Variant invoke(const QString& name, VariantList& args) override;
    Variant getProperty(const QString& name, const VariantList& index = {}) override;
    void setProperty(const QString& name, const Variant& value) override;

private:
    XlsxFont& font() const;
    ExcelCellAddress m_address;
};

}  // namespace qx::suite

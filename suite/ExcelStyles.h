#pragma once
// The named cell styles of the spreadsheet stand-in's workbooks: a number
// format and a font made once and given to any number of cells, so that an
// automation client formats a cell with one call instead of one per detail:
//
//   Workbook.Styles   Add(Name) → a new style (a name in use is refused),
//                     Item(Name or n), Count; "Normal" (General, the
//                     default font) is there from the start
//   Style             Name, NumberFormatLocal / NumberFormat, Font (the
//                     members of a range's Font)
//
// A cell copies the style it is given: a style changed later reaches the
// cells given it from then on (the rows above are on disk already).

#include "platform/core/Dispatch.h"
#include "platform/worksheet/XlsxWorkbook.h"

#include <QList>

#include <memory>

namespace qx::suite {

class ExcelStyle : public DispatchObject {
public:
    explicit ExcelStyle(QString name);
    const QString& name() const { return m_name; }
    const XlsxCellStyle& definition() const { return m_definition; }
    // The style's font, made the default font when first asked for.
    XlsxFont& font();

private:
    QString m_name;
    XlsxCellStyle m_definition;
};

class ExcelStyleTable {
public:
    ExcelStyleTable();
    // Raises DispatchError when a style has the name (in any letter case)
    // or the name is blank.
    std::shared_ptr<ExcelStyle> add(const QString& name);
    // The style of that name in any letter case, or null.
    std::shared_ptr<ExcelStyle> find(const QString& name) const;
    int count() const { return int(m_styles.size()); }
    // From 0; null past the end.
    std::shared_ptr<ExcelStyle> at(int index) const { return m_styles.value(index); }

private:
    QList<std::shared_ptr<ExcelStyle>> m_styles;
};

// The Styles collection of a workbook, over its table.
DispatchPtr stylesObject(const std::shared_ptr<ExcelStyleTable>& table);

}  // namespace qx::suite

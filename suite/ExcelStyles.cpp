/*
 * Builds the automation objects for a workbook's named styles. Each ExcelStyle exposes its name,
 * number format and font as properties over one XlsxCellStyle definition. ExcelStyleTable keeps
 * the styles in the order they were added, and the anonymous ExcelStyles object answers Add, Item
 * and Count by forwarding to a shared table. A Font read from a style wraps that style's own font,
 * so whatever is written through it lands in the definition.
 */
#include "suite/ExcelStyles.h"

#include "suite/ExcelRange.h"

namespace qx::suite {

namespace {

// The font of a style; it keeps the style alive while it is held.
class ExcelStyleFont final : public ExcelFont {
public:
    // Holding the style by shared pointer keeps it alive for as long as the Font object is held.
    // Every access reaches the same XlsxFont.
    explicit ExcelStyleFont(std::shared_ptr<ExcelStyle> style) : m_style(std::move(style)) {}

protected:
    XlsxFont& font() const override { return m_style->font(); }

private:
    std::shared_ptr<ExcelStyle> m_style;
};

class ExcelStyles : public DispatchObject {
public:
    explicit ExcelStyles(std::shared_ptr<ExcelStyleTable> table) : DispatchObject(QStringLiteral("Styles"))
    {
        // The lambdas capture the table by shared pointer, so the collection keeps the table
        // alive. A blank or already used name is refused by ExcelStyleTable::add, which throws
        // DispatchError.
        addMethod(QStringLiteral("Add"), [this, table](VariantList& args) {
            requireArgs(QStringLiteral("Add"), args, 1);
            return Variant(DispatchPtr(table->add(args[0].toString())));
        });
        addMethod(QStringLiteral("Item"), [this, table](VariantList& args) {
            requireArgs(QStringLiteral("Item"), args, 1);
            // A numeric argument is a 1-based position, so Item(1) reads at(0), which is "Normal".
            // Any other argument is looked up by name in any letter case. Out-of-range positions
            // and unknown names both come back null and are refused below.
            const std::shared_ptr<ExcelStyle> style =
                args[0].isNumeric() ? table->at(args[0].toInt() - 1) : table->find(args[0].toString());
            if (!style) throw DispatchError(QStringLiteral("No style %1").arg(args[0].toString()));
            return Variant(DispatchPtr(style));
        });
        addProperty(QStringLiteral("Count"), [table](const VariantList&) { return Variant(table->count()); });
    }
};

}  // namespace

// ---------------------------------------------------------------- style

ExcelStyle::ExcelStyle(QString name) : DispatchObject(QStringLiteral("Style")), m_name(std::move(name))
{
    addProperty(QStringLiteral("Name"), [this](const VariantList&) { return Variant(m_name); });
    // NumberFormatLocal and NumberFormat share one getter and one setter, so both names read and
    // write the same text.
    const Getter format = [this](const VariantList&) { return Variant(m_definition.numberFormat); };
    const Setter setFormat = [this](const Variant& value) { m_definition.numberFormat = value.toString(); };
    addProperty(QStringLiteral("NumberFormatLocal"), format, setFormat);
    addProperty(QStringLiteral("NumberFormat"), format, setFormat);
    addProperty(QStringLiteral("Font"), [this](const VariantList&) {
        // Each read of Font makes a new wrapper. shared_from_this needs the style to be owned by a
        // shared pointer, as the table's styles are.
        auto self = std::static_pointer_cast<ExcelStyle>(shared_from_this());
        return Variant(DispatchPtr(std::make_shared<ExcelStyleFont>(std::move(self))));
    });
}

XlsxFont& ExcelStyle::font()
{
    // Until the font is first asked for, even only to be read, the definition holds none. Asking
    // makes a default font, and the reference stays valid afterwards.
    if (!m_definition.font) m_definition.font.emplace();
    return *m_definition.font;
}

// ---------------------------------------------------------------- table

ExcelStyleTable::ExcelStyleTable()
{
    // "Normal" sits at position 0 from the start, so Item(1) always reaches it and add refuses the
    // name "normal" in any case.
    m_styles << std::make_shared<ExcelStyle>(QStringLiteral("Normal"));
}

std::shared_ptr<ExcelStyle> ExcelStyleTable::add(const QString& name)
{
    // Blank names are refused before the case-insensitive duplicate check.
    if (name.trimmed().isEmpty()) throw DispatchError(QStringLiteral("A style needs a name"));
    if (find(name)) throw DispatchError(QStringLiteral("The style %1 exists already").arg(name));
    m_styles << std::make_shared<ExcelStyle>(name);
    return m_styles.last();
}

std::shared_ptr<ExcelStyle> ExcelStyleTable::find(const QString& name) const
{
    for (const std::shared_ptr<ExcelStyle>& style : m_styles)
        if (style->name().compare(name, Qt::CaseInsensitive) == 0) return style;
    return nullptr;
}

// A new collection is made at each call, but all of them work on the one table.
DispatchPtr stylesObject(const std::shared_ptr<ExcelStyleTable>& table)
{
    return std::make_shared<ExcelStyles>(table);
}

}  // namespace qx::suite

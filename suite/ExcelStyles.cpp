#include "suite/ExcelStyles.h"

#include "suite/ExcelRange.h"
#include "suite/MemberNames.h"

namespace qx::suite {

namespace {

using namespace Qt::Literals::StringLiterals;

enum StyleMember { smName, smNumberFormatLocal, smNumberFormat, smFont };

constexpr std::array kStyleMembers{"Name"_L1, "NumberFormatLocal"_L1, "NumberFormat"_L1, "Font"_L1};

int styleMember(const QString& name)
{
    return memberIndex(name, kStyleMembers);
}

// The font of a style; it keeps the style alive while it is held.
class ExcelStyleFont final : public ExcelFont {
public:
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
        addMethod(QStringLiteral("Add"), [this, table](VariantList& args) {
            requireArgs(QStringLiteral("Add"), args, 1);
            return Variant(DispatchPtr(table->add(args[0].toString())));
        });
        addMethod(QStringLiteral("Item"), [this, table](VariantList& args) {
            requireArgs(QStringLiteral("Item"), args, 1);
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

XlsxFont& ExcelStyle::font()
{
    if (!m_definition.font) m_definition.font.emplace();
    return *m_definition.font;
}

bool ExcelStyle::hasMember(const QString& name) const
{
    return styleMember(name) >= 0;
}

Variant ExcelStyle::invoke(const QString& name, VariantList& args)
{
    if (args.isEmpty() && hasMember(name)) return getProperty(name);
    throw DispatchError(QStringLiteral("Style has no method %1").arg(name));
}

Variant ExcelStyle::getProperty(const QString& name, const VariantList&)
{
    switch (styleMember(name)) {
    case smName: return Variant(m_name);
    case smNumberFormatLocal:
    case smNumberFormat: return Variant(m_definition.numberFormat);
    case smFont:
        return Variant(
            DispatchPtr(std::make_shared<ExcelStyleFont>(std::static_pointer_cast<ExcelStyle>(shared_from_this()))));
    default: throw DispatchError(QStringLiteral("Style has no member %1").arg(name));
    }
}

void ExcelStyle::setProperty(const QString& name, const Variant& value)
{
    switch (styleMember(name)) {
    case smNumberFormatLocal:
    case smNumberFormat: m_definition.numberFormat = value.toString(); return;
    default: throw DispatchError(QStringLiteral("Style cannot set %1").arg(name));
    }
}

// ---------------------------------------------------------------- table

ExcelStyleTable::ExcelStyleTable()
{
    m_styles << std::make_shared<ExcelStyle>(QStringLiteral("Normal"));
}

std::shared_ptr<ExcelStyle> ExcelStyleTable::add(const QString& name)
{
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

DispatchPtr stylesObject(const std::shared_ptr<ExcelStyleTable>& table)
{
    return std::make_shared<ExcelStyles>(table);
}

}  // namespace qx::suite

#include "suite/ExcelRange.h"

namespace qx::suite {

namespace {

bool is(const QString& name, QLatin1StringView member)
{
    return name.compare(member, Qt::CaseInsensitive) == 0;
}

bool isOneOf(const QString& name, std::initializer_list<QLatin1StringView> members)
{
    for (QLatin1StringView member : members)
        if (is(name, member)) return true;
    return false;
}

[[noreturn]] void unknownMember(const QString& className, const QString& name)
{
    throw DispatchError(QStringLiteral("%1 has no member %2").arg(className, name));
}

// What a value put into a cell becomes: text under the text format "@",
// else by the value's own type.
void assign(XlsxCell& cell, const Variant& value)
{
    cell.text.clear();
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null: cell.kind = XlsxCell::Kind::Blank; return;
    case VarType::Bool:
        cell.kind = XlsxCell::Kind::Boolean;
        cell.boolean = value.toBool();
        return;
    case VarType::Int32:
    case VarType::Int64:
    case VarType::Double:
        if (cell.style.numberFormat == QLatin1String("@")) break;
        cell.kind = XlsxCell::Kind::Number;
        cell.number = value.toDouble();
        return;
    case VarType::Date:
        cell.kind = XlsxCell::Kind::Date;
        cell.number = value.toDate();
        return;
    default: break;
    }
    cell.kind = XlsxCell::Kind::Text;
    cell.text = value.toString();
}

Variant valueOf(const XlsxCell& cell)
{
    switch (cell.kind) {
    case XlsxCell::Kind::Blank: return Variant();
    case XlsxCell::Kind::Text: return Variant(cell.text);
    case XlsxCell::Kind::Number: return Variant(cell.number);
    case XlsxCell::Kind::Date: return Variant::fromDate(cell.number);
    case XlsxCell::Kind::Boolean: return Variant(cell.boolean);
    }
    return Variant();
}

// 0xBBGGRR, as the application counts colours, to 0xRRGGBB.
quint32 rgbOf(qint32 bgr)
{
    const quint32 value = quint32(bgr);
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

qint32 bgrOf(quint32 rgb)
{
    return qint32(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

const int kUnderlineSingle = 2;
const int kUnderlineNone = -4142;

}  // namespace

// ---------------------------------------------------------------- range

bool ExcelRange::hasMember(const QString& name) const
{
    return isOneOf(name, {QLatin1StringView("Select"), QLatin1StringView("Value"), QLatin1StringView("Value2"),
                          QLatin1StringView("NumberFormatLocal"), QLatin1StringView("NumberFormat"),
                          QLatin1StringView("Font"), QLatin1StringView("Row"), QLatin1StringView("Column")});
}

Variant ExcelRange::invoke(const QString& name, VariantList& args)
{
    if (is(name, QLatin1StringView("Select"))) return Variant(true);  // the active cell is not kept in the file
    if (args.isEmpty() && hasMember(name)) return getProperty(name);
    unknownMember(className(), name);
}

Variant ExcelRange::getProperty(const QString& name, const VariantList& index)
{
    if (isOneOf(name, {QLatin1StringView("Value"), QLatin1StringView("Value2")})) return valueOf(m_address.cell());
    if (isOneOf(name, {QLatin1StringView("NumberFormatLocal"), QLatin1StringView("NumberFormat")}))
        return Variant(m_address.cell().style.numberFormat);
    if (is(name, QLatin1StringView("Font"))) return Variant(DispatchPtr(std::make_shared<ExcelFont>(m_address)));
    if (is(name, QLatin1StringView("Row"))) return Variant(m_address.row);
    if (is(name, QLatin1StringView("Column"))) return Variant(m_address.column);
    unknownMember(className(), name);
}

void ExcelRange::setProperty(const QString& name, const Variant& value)
{
    if (isOneOf(name, {QLatin1StringView("Value"), QLatin1StringView("Value2")})) {
        assign(m_address.cell(), value);
        return;
    }
    if (isOneOf(name, {QLatin1StringView("NumberFormatLocal"), QLatin1StringView("NumberFormat")})) {
        m_address.cell().style.numberFormat = value.toString();
        return;
    }
    unknownMember(className(), name);
}

// ---------------------------------------------------------------- font

XlsxFont& ExcelFont::font() const
{
    std::optional<XlsxFont>& font = m_address.cell().style.font;
    if (!font) font.emplace();
    return *font;
}

bool ExcelFont::hasMember(const QString& name) const
{
    return isOneOf(name, {QLatin1StringView("Name"), QLatin1StringView("Size"), QLatin1StringView("FontStyle"),
                          QLatin1StringView("Bold"), QLatin1StringView("Italic"), QLatin1StringView("Underline"),
                          QLatin1StringView("Strikethrough"), QLatin1StringView("Color")});
}

Variant ExcelFont::invoke(const QString& name, VariantList& args)
{
    if (args.isEmpty() && hasMember(name)) return getProperty(name);
    unknownMember(className(), name);
}

Variant ExcelFont::getProperty(const QString& name, const VariantList& index)
{
    const XlsxFont& f = font();
    if (is(name, QLatin1StringView("Name"))) return Variant(f.name);
    if (is(name, QLatin1StringView("Size"))) return Variant(f.size);
    if (is(name, QLatin1StringView("Bold"))) return Variant(f.bold);
    if (is(name, QLatin1StringView("Italic"))) return Variant(f.italic);
    if (is(name, QLatin1StringView("FontStyle"))) {
        if (f.bold && f.italic) return Variant(QStringLiteral("Bold Italic"));
        if (f.bold) return Variant(QStringLiteral("Bold"));
        return Variant(f.italic ? QStringLiteral("Italic") : QStringLiteral("Regular"));
    }
    if (is(name, QLatin1StringView("Underline"))) return Variant(f.underline ? kUnderlineSingle : kUnderlineNone);
    if (is(name, QLatin1StringView("Strikethrough"))) return Variant(f.strikeOut);
    if (is(name, QLatin1StringView("Color"))) return Variant(bgrOf(f.colour.value_or(0)));
    unknownMember(className(), name);
}

void ExcelFont::setProperty(const QString& name, const Variant& value)
{
    XlsxFont& f = font();
    if (is(name, QLatin1StringView("Name"))) {
        f.name = value.toString();
    } else if (is(name, QLatin1StringView("Size"))) {
        f.size = value.toDouble();
    } else if (is(name, QLatin1StringView("Bold"))) {
        f.bold = value.toBool();
    } else if (is(name, QLatin1StringView("Italic"))) {
        f.italic = value.toBool();
    } else if (is(name, QLatin1StringView("FontStyle"))) {
        const QString style = value.toString();
        f.bold = style.contains(QLatin1StringView("Bold"), Qt::CaseInsensitive);
        f.italic = style.contains(QLatin1StringView("Italic"), Qt::CaseInsensitive);
    } else if (is(name, QLatin1StringView("Underline"))) {
        f.underline = value.toInt() != kUnderlineNone && value.toInt() != 0;
    } else if (is(name, QLatin1StringView("Strikethrough"))) {
        f.strikeOut = value.toBool();
    } else if (is(name, QLatin1StringView("Color"))) {
        f.colour = rgbOf(value.toInt());
    } else {
        unknownMember(className(), name);
    }
}

}  // namespace qx::suite

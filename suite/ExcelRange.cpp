/*
 * Implements the cell range and font automation objects over one cell of an XlsxWorkbook.
 * ExcelCellAddress finds the cell lazily and looks it up again whenever the book's cell generation
 * changes, so a held address keeps reaching the right cell. A range reads and writes the cell's
 * value, number format and style by member index, and hands out a font object that edits the
 * cell's optional font, creating it on first use. Colours are converted between the application's
 * BGR order and the book's RGB.
 */
#include "suite/ExcelRange.h"

#include "suite/ExcelStyles.h"
#include "suite/MemberNames.h"

namespace qx::suite {

namespace {

[[noreturn]] void unknownMember(const QString& className, const QString& name)
{
    throw DispatchError(QStringLiteral("%1 has no member %2").arg(className, name));
}

// What a value put into a cell becomes: text under the text format "@",
// else by the value's own type.
void assign(XlsxCell& cell, const Variant& value)
{
    // The text is cleared first, so an earlier text value does not linger once the cell holds a
    // number, date or boolean.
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
        // Under "@", a number falls through to the text branch, so 42 is stored as the text "42".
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
    // Reached only for a kind outside the listed ones.
    return Variant();
}

// 0xBBGGRR, as the application counts colours, to 0xRRGGBB.
quint32 rgbOf(qint32 bgr)
{
    const quint32 value = quint32(bgr);
    // e.g. 0x0000FF in the application's order becomes 0xFF0000.
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

qint32 bgrOf(quint32 rgb)
{
    // Swapping the low and high bytes is its own inverse, so bgrOf undoes rgbOf.
    return qint32(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

const int kUnderlineSingle = 2;
const int kUnderlineNone = -4142;

}  // namespace

// ---------------------------------------------------------------- address

XlsxCell& ExcelCellAddress::cell() const
{
    // The pointer is cached; a change in the book's cell generation means earlier cell references
    // may be stale, so the cell is looked up again.
    if (!m_cell || m_generation != m_book->cellGeneration()) {
        m_cell = &m_book->cell(m_sheet, m_row, m_column);
        m_generation = m_book->cellGeneration();
    }
    return *m_cell;
}

void ExcelCellAddress::moveTo(int row, int column)
{
    m_row = row;
    m_column = column;
    // Clearing the cached pointer makes the next cell() call look up the new position.
    m_cell = nullptr;
}

// ---------------------------------------------------------------- range

namespace {

// The members a written cell is given come first: the first match ends
// the search.
enum RangeMember { rmValue, rmStyle, rmSelect, rmValue2, rmNumberFormatLocal, rmNumberFormat, rmFont, rmRow, rmColumn };

using namespace Qt::Literals::StringLiterals;

// The order must match RangeMember, because memberIndex answers positions in this array that are
// read as enum values.
constexpr std::array kRangeMembers{"Value"_L1,        "Style"_L1, "Select"_L1, "Value2"_L1, "NumberFormatLocal"_L1,
                                   "NumberFormat"_L1, "Font"_L1,  "Row"_L1,    "Column"_L1};

int rangeMember(const QString& name)
{
    return memberIndex(name, kRangeMembers);
}

enum FontMember { fmName, fmSize, fmFontStyle, fmBold, fmItalic, fmUnderline, fmStrikethrough, fmColor };

// The order must match FontMember for the same reason.
constexpr std::array kFontMembers{"Name"_L1,   "Size"_L1,      "FontStyle"_L1,     "Bold"_L1,
                                  "Italic"_L1, "Underline"_L1, "Strikethrough"_L1, "Color"_L1};

int fontMember(const QString& name)
{
    return memberIndex(name, kFontMembers);
}

}  // namespace

bool ExcelRange::hasMember(const QString& name) const
{
    return rangeMember(name) >= 0;
}

Variant ExcelRange::invoke(const QString& name, VariantList& args)
{
    const int member = rangeMember(name);
    // Select does nothing and answers true.
    if (member == rmSelect) return Variant(true);  // the active cell is not kept in the file
    // Other members can be called only without arguments, as property reads; Style cannot be read,
    // so a call to it is refused.
    if (member >= 0 && member != rmStyle && args.isEmpty()) return getProperty(name);
    unknownMember(className(), name);
}

Variant ExcelRange::getProperty(const QString& name, const VariantList& index)
{
    switch (rangeMember(name)) {
    case rmValue:
    case rmValue2: return valueOf(m_address.cell());
    case rmNumberFormatLocal:
    case rmNumberFormat: return Variant(m_address.cell().style.numberFormat);
    case rmFont:
        // The font object of the previous cell, unless someone still holds it.
        if (m_font && m_font.use_count() == 1)
            m_font->moveTo(m_address);
        else
            m_font = std::make_shared<ExcelCellFont>(m_address);
        return Variant(DispatchPtr(m_font));
    case rmRow: return Variant(m_address.row());
    case rmColumn: return Variant(m_address.column());
    case rmStyle: throw DispatchError(QStringLiteral("A range's Style is given, not read"));
    default: unknownMember(className(), name);
    }
}

void ExcelRange::setProperty(const QString& name, const Variant& value)
{
    switch (rangeMember(name)) {
    case rmValue:
    case rmValue2: assign(m_address.cell(), value); return;
    case rmNumberFormatLocal:
    case rmNumberFormat: m_address.cell().style.numberFormat = value.toString(); return;
    case rmStyle: applyStyle(value); return;
    default: unknownMember(className(), name);
    }
}

void ExcelRange::applyStyle(const Variant& style)
{
    const ExcelStyle* given = nullptr;
    std::shared_ptr<ExcelStyle> named;
    if (style.isObject()) {
        DispatchPtr object = style.toObject();
        // The last style given is held, so it is known again by its address.
        if (object != m_lastStyle.object) {
            const auto* asStyle = dynamic_cast<const ExcelStyle*>(object.get());
            if (!asStyle) throw DispatchError(QStringLiteral("A range's Style takes a style or a style's name"));
            m_lastStyle = {std::move(object), asStyle};
        }
        given = m_lastStyle.style;
    } else {
        // A non-object value is looked up as a style name in the workbook's table; a missing table
        // or name raises.
        named = m_styles ? m_styles->find(style.toString()) : nullptr;
        if (!named) throw DispatchError(QStringLiteral("No style %1").arg(style.toString()));
        given = named.get();
    }
    // The cell takes the style's whole definition, which replaces its number format and font too.
    m_address.cell().style = given->definition();
}

// ---------------------------------------------------------------- font

XlsxFont& ExcelCellFont::font() const
{
    std::optional<XlsxFont>& font = m_address.cell().style.font;
    // A cell without a font gets a default one the first time its font is read or written.
    if (!font) font.emplace();
    return *font;
}

bool ExcelFont::hasMember(const QString& name) const
{
    return fontMember(name) >= 0;
}

Variant ExcelFont::invoke(const QString& name, VariantList& args)
{
    if (args.isEmpty() && hasMember(name)) return getProperty(name);
    unknownMember(className(), name);
}

Variant ExcelFont::getProperty(const QString& name, const VariantList& index)
{
    const XlsxFont& f = font();
    switch (fontMember(name)) {
    case fmName: return Variant(f.name);
    case fmSize: return Variant(f.size);
    case fmBold: return Variant(f.bold);
    case fmItalic: return Variant(f.italic);
    case fmFontStyle:
        // With both flags set the answer is "Bold Italic"; with neither it is "Regular".
        if (f.bold && f.italic) return Variant(QStringLiteral("Bold Italic"));
        if (f.bold) return Variant(QStringLiteral("Bold"));
        return Variant(f.italic ? QStringLiteral("Italic") : QStringLiteral("Regular"));
    case fmUnderline: return Variant(f.underline ? kUnderlineSingle : kUnderlineNone);
    case fmStrikethrough: return Variant(f.strikeOut);
    // An unset colour reports 0.
    case fmColor: return Variant(bgrOf(f.colour.value_or(0)));
    default: unknownMember(className(), name);
    }
}

void ExcelFont::setProperty(const QString& name, const Variant& value)
{
    XlsxFont& f = font();
    switch (fontMember(name)) {
    case fmName: f.name = value.toString(); return;
    case fmSize: f.size = value.toDouble(); return;
    case fmBold: f.bold = value.toBool(); return;
    case fmItalic: f.italic = value.toBool(); return;
    case fmFontStyle: {
        const QString style = value.toString();
        // Any text containing "Bold" or "Italic" in any case sets that flag, so "bold italic" sets
        // both and "Regular" clears both.
        f.bold = style.contains(QLatin1StringView("Bold"), Qt::CaseInsensitive);
        f.italic = style.contains(QLatin1StringView("Italic"), Qt::CaseInsensitive);
        return;
    }
    // Both kUnderlineNone and 0 clear the underline, and any other value, e.g. 2, sets it.
    case fmUnderline: f.underline = value.toInt() != kUnderlineNone && value.toInt() != 0; return;
    case fmStrikethrough: f.strikeOut = value.toBool(); return;
    case fmColor: f.colour = rgbOf(value.toInt()); return;
    default: unknownMember(className(), name);
    }
}

}  // namespace qx::suite

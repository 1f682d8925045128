/*
 * Reads colour instruction texts and turns them into styles for grid cells and controls. Keys are
 * found by plain text search, and colour values are parsed as decimal integers and mapped to
 * colours by their 32-bit pattern. A cell style accumulates onto what it already holds, while a
 * control style is built fresh for each call.
 */
#include "display/ColorInstruction.h"

namespace {

// The system colours a colour value can name, by index (the low byte),
// as a light desktop theme shows them.
QColor SystemColor(int index)
{
    switch (index) {
    case 5:   // clWindow
    case 14:  // clHighlightText
        return Qt::white;
    case 15:  // clBtnFace
        return QColor(240, 240, 240);
    case 13:  // clHighlight
        return QColor(0, 120, 215);
    case 16:  // clBtnShadow
        return QColor(160, 160, 160);
    case 17:  // clGrayText
        return QColor(109, 109, 109);
    case 24:  // clInfoBk
        return QColor(255, 255, 225);
    default:  // the text colours and the rest
        return Qt::black;
    }
}

}  // namespace

QString InstructionValue(const QString& text, const QString& key)
{
    // For example, in "bkcolor=255;bold=Y" the key bkcolor gives "255"; a last value without ";"
    // runs to the end of the text.
    const QString marker = key + QLatin1Char('=');
    const qsizetype at = text.indexOf(marker);
    if (at < 0) return {};
    const qsizetype start = at + marker.size();
    const qsizetype end = text.indexOf(QLatin1Char(';'), start);
    const QString value = text.mid(start, end < 0 ? -1 : end - start);
    return value == QLatin1String("'") ? QString() : value;
}

std::optional<qint64> ParseColorValue(const QString& text)
{
    bool ok = false;
    // Only decimal text parses; a hexadecimal form such as "$FF" gives nullopt.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QColor ColorOfValue(qint64 value)
{
    // Only the low 32 bits count: -2147483643 has the pattern 0x80000005 and shows system index 5,
    // white. 16711680 (0xFF0000) shows pure blue, and 255 pure red.
    const quint32 bits = quint32(value);
    if (bits & 0x80000000u) return SystemColor(int(bits & 0xFFu));
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

qint64 ColorValueOf(const QColor& color)
{
    // The inverse for RGB colours: (0, 0, 255) gives 16711680.
    return qint64(color.red()) | qint64(color.green()) << 8 | qint64(color.blue()) << 16;
}

QColor ContrastColor(const QColor& color)
{
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue());
}

bool ApplyCellInstruction(const QString& instruction, CellStyle& style)
{
    // A background already set stays set when the font colour then fails to parse.
    if (const QString bk = InstructionValue(instruction, QStringLiteral("bkcolor")); !bk.isEmpty()) {
        const auto value = ParseColorValue(bk);
        if (!value) return false;
        style.brush = ColorOfValue(*value);
    }
    if (const QString fore = InstructionValue(instruction, QStringLiteral("colorx")); !fore.isEmpty()) {
        const auto value = ParseColorValue(fore);
        if (!value) return false;
        style.fontColor = ColorOfValue(*value);
    }
    // Bold and italic are only ever switched on here, so earlier true values survive an
    // instruction that says N.
    if (InstructionValue(instruction, QStringLiteral("bold")) == QLatin1String("Y")) style.bold = true;
    if (InstructionValue(instruction, QStringLiteral("italic")) == QLatin1String("Y")) style.italic = true;
    // Text in the colour of its background would vanish.
    if (style.brush.rgb() == style.fontColor.rgb()) style.fontColor = ContrastColor(style.fontColor);
    return true;
}

bool TakesConditionBackground(qint64 savedColor)
{
    const quint32 bits = quint32(savedColor);
    return bits == quint32(kClWhite) || bits == quint32(kClWindow) || bits == quint32(kClHighlightText);
}

std::optional<ControlStyle> ControlInstruction(const QString& instruction, qint64 savedColor,
                                               const QColor& currentColor)
{
    ControlStyle style;
    QColor shown = currentColor;
    if (const QString bk = InstructionValue(instruction, QStringLiteral("bkcolor")); !bk.isEmpty()) {
        const auto value = ParseColorValue(bk);
        if (!value) return std::nullopt;
        // A control with any other own colour, clBtnFace for one, keeps its background, and the
        // font is then checked against the current colour.
        if (TakesConditionBackground(savedColor)) {
            style.color = ColorOfValue(*value);
            shown = *style.color;
        }
    }
    if (const QString fore = InstructionValue(instruction, QStringLiteral("colorx")); !fore.isEmpty()) {
        const auto value = ParseColorValue(fore);
        if (!value) return std::nullopt;
        QColor font = ColorOfValue(*value);
        // For example, white text on a new white background becomes black.
        if (font.rgb() == shown.rgb()) font = ContrastColor(font);
        style.fontColor = font;
    }
    style.bold = InstructionValue(instruction, QStringLiteral("bold")) == QLatin1String("Y");
    style.italic = InstructionValue(instruction, QStringLiteral("italic")) == QLatin1String("Y");
    return style;
}

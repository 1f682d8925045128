/*
 * Turns identifier text from language packages into numbers and colours. Colour and cursor names
 * are matched against fixed tables, ignoring case and surrounding spaces; numbers are decimal or
 * "$"-prefixed hexadecimal. ColorTextToQColor combines both and also accepts "#" colours. Plain
 * colours keep BGR in their low three bytes, while values whose top byte is all set name system
 * colours, resolved through the application palette's roles.
 */
#include "lang/LangIdentifiers.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <utility>

namespace {

// The top byte that marks a system colour; the low byte is the index systemColorRole maps, so
// clHighlight is 0xFF00000D.
constexpr int kSystemColor = int(0xFF000000u);

struct NamedValue {
    const char* name;
    int value;
};

// Plain colours are BGR: clRed 0x0000FF has red in the low byte and clBlue 0xFF0000 in the high
// one. clNone and clDefault lie above 0xFFFFFF, so ColorTextToQColor gives no colour for them.
constexpr std::array kColors = {
    NamedValue{"clBlack", 0x000000},
    NamedValue{"clMaroon", 0x000080},
    NamedValue{"clGreen", 0x008000},
    NamedValue{"clOlive", 0x008080},
    NamedValue{"clNavy", 0x800000},
    NamedValue{"clPurple", 0x800080},
    NamedValue{"clTeal", 0x808000},
    NamedValue{"clGray", 0x808080},
    NamedValue{"clSilver", 0xC0C0C0},
    NamedValue{"clRed", 0x0000FF},
    NamedValue{"clLime", 0x00FF00},
    NamedValue{"clYellow", 0x00FFFF},
    NamedValue{"clBlue", 0xFF0000},
    NamedValue{"clFuchsia", 0xFF00FF},
    NamedValue{"clAqua", 0xFFFF00},
    NamedValue{"clLtGray", 0xC0C0C0},
    NamedValue{"clDkGray", 0x808080},
    NamedValue{"clWhite", 0xFFFFFF},
    NamedValue{"clMoneyGreen", 0xC0DCC0},
    NamedValue{"clSkyBlue", 0xF0CAA6},
    NamedValue{"clCream", 0xF0FBFF},
    NamedValue{"clMedGray", 0xA4A0A0},
    NamedValue{"clNone", 0x1FFFFFFF},
    NamedValue{"clDefault", 0x20000000},
    NamedValue{"clScrollBar", kSystemColor | 0},
    NamedValue{"clBackground", kSystemColor | 1},
    NamedValue{"clActiveCaption", kSystemColor | 2},
    NamedValue{"clInactiveCaption", kSystemColor | 3},
    NamedValue{"clMenu", kSystemColor | 4},
    NamedValue{"clWindow", kSystemColor | 5},
    NamedValue{"clWindowFrame", kSystemColor | 6},
    NamedValue{"clMenuText", kSystemColor | 7},
    NamedValue{"clWindowText", kSystemColor | 8},
    NamedValue{"clCaptionText", kSystemColor | 9},
    NamedValue{"clActiveBorder", kSystemColor | 10},
    NamedValue{"clInactiveBorder", kSystemColor | 11},
    NamedValue{"clAppWorkSpace", kSystemColor | 12},
    NamedValue{"clHighlight", kSystemColor | 13},
    NamedValue{"clHighlightText", kSystemColor | 14},
    NamedValue{"clBtnFace", kSystemColor | 15},
    NamedValue{"clBtnShadow", kSystemColor | 16},
    NamedValue{"clGrayText", kSystemColor | 17},
    NamedValue{"clBtnText", kSystemColor | 18},
    NamedValue{"clInactiveCaptionText", kSystemColor | 19},
    NamedValue{"clBtnHighlight", kSystemColor | 20},
    NamedValue{"cl3DDkShadow", kSystemColor | 21},
    NamedValue{"cl3DLight", kSystemColor | 22},
    NamedValue{"clInfoText", kSystemColor | 23},
    NamedValue{"clInfoBk", kSystemColor | 24},
};

// The numbers written to integer Cursor properties; lookup returns the value of the first entry
// whose name matches.
constexpr std::array kCursors = {
    NamedValue{"crDefault", 0},     NamedValue{"crNone", -1},       NamedValue{"crArrow", -2},
    NamedValue{"crCross", -3},      NamedValue{"crIBeam", -4},      NamedValue{"crSize", -22},
    NamedValue{"crSizeNESW", -6},   NamedValue{"crSizeNS", -7},     NamedValue{"crSizeNWSE", -8},
    NamedValue{"crSizeWE", -9},     NamedValue{"crUpArrow", -10},   NamedValue{"crHourGlass", -11},
    NamedValue{"crDrag", -12},      NamedValue{"crNoDrop", -13},    NamedValue{"crHSplit", -14},
    NamedValue{"crVSplit", -15},    NamedValue{"crMultiDrag", -16}, NamedValue{"crSQLWait", -17},
    NamedValue{"crNo", -18},        NamedValue{"crAppStart", -19},  NamedValue{"crHelp", -20},
    NamedValue{"crHandPoint", -21}, NamedValue{"crSizeAll", -22},
};

// Linear case-insensitive scan over the trimmed text; an empty or unknown name gives none.
template <size_t N>
std::optional<int> lookup(const std::array<NamedValue, N>& table, const QString& ident)
{
    const QString trimmed = ident.trimmed();
    for (const NamedValue& entry : table)
        if (trimmed.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) return entry.value;
    return std::nullopt;
}

// Maps a system colour index to the closest palette role. Indexes without one (caption, border,
// scroll bar and others) give none, so those colours come out invalid.
std::optional<QPalette::ColorRole> systemColorRole(int index)
{
    switch (index) {
    case 4: return QPalette::Window;      // menu
    case 5: return QPalette::Base;        // window
    case 7: return QPalette::WindowText;  // menu text
    case 8: return QPalette::Text;        // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;  // button highlight
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<int> NumberText(const QString& text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    // With "$" the rest is read as unsigned hexadecimal and reinterpreted as int, so "$FF00000D"
    // becomes the negative system-colour value. Without it only signed decimal is accepted, so
    // "0x10" fails.
    const int value = trimmed.startsWith(QLatin1Char('$')) ? int(trimmed.mid(1).toUInt(&ok, 16)) : trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> ColorIdentToInt(const QString& ident)
{
    return lookup(kColors, ident);
}

std::optional<int> CursorIdentToInt(const QString& ident)
{
    return lookup(kCursors, ident);
}

QColor ColorTextToQColor(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A "#" colour is parsed by Qt alone; an unparsable one comes back invalid.
    if (trimmed.startsWith(QLatin1Char('#'))) return QColor::fromString(trimmed);
    std::optional<int> value = ColorIdentToInt(trimmed);
    // Names are tried before numbers, so "$000000FF" only gets here after failing the table and
    // then gives 0xFF.
    if (!value) value = NumberText(trimmed);
    if (!value) return {};
    const unsigned code = unsigned(*value);
    // For "clBtnFace", code 0xFF00000F has low byte 15, which maps to Button. With no running GUI
    // application there is no palette, so the result is invalid.
    if ((code & 0xFF000000u) == 0xFF000000u) {
        const auto role = systemColorRole(int(code & 0xFF));
        if (!role || !qGuiApp) return {};
        return QGuiApplication::palette().color(*role);
    }
    if (code > 0xFFFFFFu) return {};  // clNone, clDefault: no colour of their own
    // The low three bytes are BGR: 0x0080FF gives red 0xFF, green 0x80 and blue 0.
    return QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
}

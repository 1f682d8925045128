#pragma once
// The colour instruction texts the server delivers per record and component
// ("bkcolor=16711680;colorx=255;bold=Y;italic=N;msg=..."), the colour
// values they carry ($00BBGGRR, or a negative system colour) and how a grid
// cell or a control takes them. Pure functions.

#include <QColor>
#include <QString>

#include <optional>

// System colours as colour values: the high bit and the index.
inline constexpr qint64 kClWindow = 0x80000005;
inline constexpr qint64 kClHighlightText = 0x8000000E;
inline constexpr qint64 kClBtnFace = 0x8000000F;
inline constexpr qint64 kClWhite = 0x00FFFFFF;

// The value of `key` in an instruction: the text after the first "key="
// up to the next ";". A lone single quote and a missing key give empty.
QString InstructionValue(const QString& text, const QString& key);

// A decimal colour value; nullopt when the text is not an integer. Negative
// (or above $00FFFFFF with the high bit) values name system colours.
std::optional<qint64> ParseColorValue(const QString& text);
// The colour a colour value shows.
QColor ColorOfValue(qint64 value);
// The colour value of an RGB colour ($00BBGGRR).
qint64 ColorValueOf(const QColor& color);
// 255 - R, 255 - G, 255 - B.
QColor ContrastColor(const QColor& color);

struct CellStyle {
    QColor brush;
    QColor fontColor;
    bool bold = false;
    bool italic = false;
};

// Applies a non-empty instruction to a grid cell's style. False (and the
// style as far as it got) when a colour is not an integer.
bool ApplyCellInstruction(const QString& instruction, CellStyle& style);

// What a control shows after an instruction: `savedColor` is the control's
// own colour value. Only a control whose own colour is white, clWindow or
// clHighlightText takes the background.
struct ControlStyle {
    std::optional<QColor> color;  // the new background, if any
    std::optional<QColor> fontColor;
    bool bold = false;
    bool italic = false;
};
// nullopt when a colour is not an integer: the control is then reset.
std::optional<ControlStyle> ControlInstruction(const QString& instruction, qint64 savedColor,
                                               const QColor& currentColor);
bool TakesConditionBackground(qint64 savedColor);

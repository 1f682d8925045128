#pragma once
// Widths of texts as the database counts them. Field sizes on the
// application server are byte counts of code page 936 (an ASCII character
// takes one byte, a Chinese character two, a character the code page lacks
// is stored as one "?"), so key values padded to a field's size and texts cut
// to a field's size are measured here, never in characters.

#include <QString>

inline constexpr int kDatabaseCodePage = 936;

// Bytes the text takes in code page 936.
int FieldByteWidth(const QString& text);

// Pads with `fill` until the text takes fieldSize bytes; a fill that would
// pass the size is left out. A wider text is returned unchanged.
QString PadLeftToFieldSize(const QString& text, int fieldSize, QChar fill = QLatin1Char(' '));
QString PadRightToFieldSize(const QString& text, int fieldSize, QChar fill = QLatin1Char(' '));

// The longest beginning of the text that fits in fieldSize bytes; a
// double-byte character is never split.
QString CutToFieldSize(const QString& text, int fieldSize);

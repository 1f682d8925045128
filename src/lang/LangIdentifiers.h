#pragma once
// The identifiers that language packages may give instead of numbers:
// colour names ("clRed", "clBtnFace") and cursor names ("crHourGlass").

#include <QColor>
#include <QString>

#include <optional>

// "$FF" (hexadecimal) or a decimal number; none for anything else.
std::optional<int> NumberText(const QString& text);

// The colour value of a colour name: BGR for plain colours, 0xFF0000nn for
// the system colours, as stored in an integer colour property.
std::optional<int> ColorIdentToInt(const QString& ident);
std::optional<int> CursorIdentToInt(const QString& ident);

// A colour text ("clRed", "$0000FF", "255", "#FF0000") as a Qt colour;
// system colours come from the application's palette. Invalid when the
// text is none of these.
QColor ColorTextToQColor(const QString& text);

#pragma once
// The window-caption colours the drawn controls use. The desktop's palette
// has no caption colours, so the classic ones stand in; the rest come from
// the application palette.

#include <QColor>

QColor ActiveCaptionColor();  // background of an active caption
QColor CaptionTextColor();    // text on it
QColor InactiveCaptionColor();
QColor InactiveCaptionTextColor();

// A Windows colour value (0x00BBGGRR) as a colour, and back.
QColor ColorFromWindowsValue(unsigned value);
unsigned WindowsValueFromColor(const QColor& color);

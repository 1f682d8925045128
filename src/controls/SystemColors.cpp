/*
 * Four fixed caption colours, plus a conversion between QColor and a value packing red in the low
 * byte, then green, then blue.
 */
#include "controls/SystemColors.h"

QColor ActiveCaptionColor()
{
    return QColor(10, 36, 106);
}
QColor CaptionTextColor()
{
    return QColor(255, 255, 255);
}
QColor InactiveCaptionColor()
{
    return QColor(128, 128, 128);
}
QColor InactiveCaptionTextColor()
{
    return QColor(212, 208, 200);
}

// Each channel is one byte of the value. Any bits above the third byte are dropped.
QColor ColorFromWindowsValue(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

unsigned WindowsValueFromColor(const QColor& color)
{
    return unsigned(color.red()) | unsigned(color.green()) << 8 | unsigned(color.blue()) << 16;
}

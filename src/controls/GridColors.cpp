/*
 * Colour setters go through assign, which emits changed only when the colour really differs.
 */
#include "controls/GridColors.h"

#include "controls/SystemColors.h"

TFDBGridColors::TFDBGridColors(QObject* parent)
    : QObject(parent),
      m_even(ColorFromWindowsValue(15202766)),
      m_odd(ColorFromWindowsValue(0xECFFFB)),
      m_focus(ColorFromWindowsValue(15916215))
{}

void TFDBGridColors::assign(QColor& member, const QColor& color)
{
    if (member == color) return;
    member = color;
    emit changed();
}

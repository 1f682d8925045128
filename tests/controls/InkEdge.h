#pragma once
// Where a control's drawing ends: the right-most column of its picture
// holding anything but the background.

#include <QColor>
#include <QImage>
#include <QWidget>

inline int rightmostInk(QWidget& widget, const QColor& background)
{
    const QImage shot = widget.grab().toImage();
    for (int x = shot.width() - 1; x >= 0; --x)
        for (int y = 0; y < shot.height(); ++y)
            if (shot.pixelColor(x, y) != background) return x;
    return -1;
}

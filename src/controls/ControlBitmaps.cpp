/*
 * Paints the six named check-box faces on demand into 15 by 15 images, varying only the face,
 * frame and tick colours. Nothing is cached, so each call paints a new image.
 */
#include "controls/ControlBitmaps.h"

#include <QPainter>

namespace {

constexpr QRgb kTransparent = 0xFFFF00FF;
constexpr int kSize = 15;

enum class Mark { None, Check, GreyCheck };

QImage drawBox(QColor face, QColor frame, Mark mark)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(kTransparent);
    QPainter p(&image);
    p.setPen(frame);
    p.setBrush(face);
    // A one-pixel pen outlines pixels 1 to 13, leaving the one-pixel margin in the fill colour.
    p.drawRect(1, 1, kSize - 3, kSize - 3);
    if (mark != Mark::None) {
        const QColor ink = mark == Mark::Check ? QColor(0, 0, 0) : QColor(128, 128, 128);
        // A three-pixel-thick tick, drawn column by column.
        const int ys[] = {6, 7, 8, 7, 6, 5, 4};
        // Each column from x 4 to 10 is three pixels tall from its ys entry: column 6 covers rows
        // 8 to 10, the tick's lowest point.
        for (int i = 0; i < 7; ++i) p.fillRect(4 + i, ys[i], 1, 3, ink);
    }
    return image;
}

}  // namespace

QImage ControlBitmap(const QString& name)
{
    // Upper-casing makes the names case-insensitive.
    const QString key = name.toUpper();
    const QColor white(255, 255, 255), face(212, 208, 200), frame(128, 128, 128), dark(64, 64, 64);
    if (key == "CHECK") return drawBox(white, frame, Mark::Check);
    if (key == "UNCHECK") return drawBox(white, frame, Mark::None);
    if (key == "GRAY") return drawBox(face, frame, Mark::GreyCheck);
    if (key == "CHECKED") return drawBox(white, dark, Mark::Check);
    if (key == "UNCHECKED") return drawBox(white, dark, Mark::None);
    if (key == "GRAYED") return drawBox(face, dark, Mark::GreyCheck);
    return {};
}

/*
 * Draws the single-table screen's two tool bar icons in code, each on a fresh transparent 18 x 18
 * premultiplied ARGB image. The calculator is a grey body with a display strip and a key grid; the
 * colour filter is three stripes with a funnel drawn over them.
 */
#include "forms/single/SingleImages.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSize = 18;

QImage blank()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

QIcon SingleCalculatorIcon()
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(QColor(220, 220, 220));
    // Outlined body of the calculator.
    painter.drawRect(3, 1, 11, 15);
    painter.fillRect(5, 3, 8, 3, QColor(160, 200, 160));  // the display
    // A 3 x 3 grid of 2-pixel keys, one step every 3 pixels, starting at (5, 8).
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.fillRect(5 + column * 3, 8 + row * 3, 2, 2, QColor(40, 40, 40));
    return QIcon(QPixmap::fromImage(image));
}

QIcon SingleColorFilterIcon()
{
    QImage image = blank();
    QPainter painter(&image);
    const QColor stripes[] = {QColor(220, 40, 40), QColor(40, 160, 40), QColor(40, 80, 220)};
    // Three 3-pixel-high stripes, 4 pixels apart, starting at y = 2.
    for (int i = 0; i < 3; ++i) painter.fillRect(2, 2 + i * 4, 14, 3, stripes[i]);
    // The funnel of the filter.
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(QColor(250, 250, 250));
    // A four-point funnel shape across the bottom rows.
    const QPoint funnel[] = {QPoint(5, 13), QPoint(13, 13), QPoint(10, 16), QPoint(8, 16)};
    painter.drawPolygon(funnel, 4);
    return QIcon(QPixmap::fromImage(image));
}

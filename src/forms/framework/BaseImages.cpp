/*
 * Builds the menu and tool bar images. An index picks a glyph number, which is loaded from the
 * bitmap library. The glyph's key colour is made transparent and the result is centred on a square
 * of kBaseImageSize, optionally wrapped as an icon.
 */
#include "forms/framework/BaseImages.h"

#include "controls/BitmapLibrary.h"

#include <QPainter>
#include <QPixmap>

int BaseImageGlyph(int imageIndex)
{
    static constexpr int kGlyphs[] = {1, 4, 3, 2, 14, 9, 10, 12, 13, 7, 5, 6};
    // Negative or too-large indexes give 0, which BaseImage treats as no glyph.
    if (imageIndex < 0 || imageIndex >= int(std::size(kGlyphs))) return 0;
    return kGlyphs[imageIndex];
}

QImage BaseImage(int imageIndex)
{
    const int glyph = BaseImageGlyph(imageIndex);
    QImage bitmap;
    const TBitmapLibrary& library = BitmapLibrary();
    if (glyph == 0 || !library.LoadBmp || !library.LoadBmp(glyph, &bitmap) || bitmap.isNull()) return {};

    // A strip holds square images side by side; the first is the normal look.
    const int side = bitmap.height();
    QImage normal = bitmap.copy(0, 0, qMin(side, bitmap.width()), side).convertToFormat(QImage::Format_ARGB32);
    // Only pixels exactly equal to this bottom-left one are cleared.
    const QRgb key = normal.pixel(0, normal.height() - 1);
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x)
            if (normal.pixel(x, y) == key) normal.setPixel(x, y, qRgba(0, 0, 0, 0));

    QImage image(kBaseImageSize, kBaseImageSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A 16 x 16 glyph lands at (1, 1); a glyph wider than 18 gets a negative offset and is cropped
    // on both sides.
    painter.drawImage((kBaseImageSize - normal.width()) / 2, (kBaseImageSize - normal.height()) / 2, normal);
    return image;
}

QIcon BaseImageIcon(int imageIndex)
{
    const QImage image = BaseImage(imageIndex);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

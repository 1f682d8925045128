/*
 * Cuts a glyph strip into equal-width cells and masks out the strip's bottom-left pixel colour.
 * The first cell becomes the icon's normal image and the second, if present, its disabled image.
 */
#include "controls/GlyphImage.h"

#include <QBitmap>

QColor GlyphTransparentColor(const QImage& glyph)
{
    if (glyph.isNull()) return {};
    return QColor::fromRgb(glyph.pixel(0, glyph.height() - 1));
}

int GlyphImageCount(const QImage& glyph)
{
    // A 64×16 strip gives 4. An 80×16 strip (5) or a 20×16 strip gives 1.
    if (glyph.isNull() || glyph.width() % glyph.height() != 0) return 1;
    const int count = glyph.width() / glyph.height();
    return count >= 1 && count <= 4 ? count : 1;
}

QPixmap GlyphCell(const QImage& glyph, int numGlyphs, int index)
{
    if (glyph.isNull()) return {};
    const int count = qMax(1, numGlyphs);
    const int width = glyph.width() / count;
    // An index outside the strip gives a null pixmap.
    if (width <= 0 || index < 0 || index >= count) return {};
    const QImage cell = glyph.copy(index * width, 0, width, glyph.height());
    QPixmap pixmap = QPixmap::fromImage(cell);
    // Every cell is masked with the colour from the whole strip's bottom-left pixel.
    pixmap.setMask(pixmap.createMaskFromColor(GlyphTransparentColor(glyph), Qt::MaskInColor));
    return pixmap;
}

QIcon GlyphIcon(const QImage& glyph, int numGlyphs)
{
    QIcon icon;
    const QPixmap normal = GlyphCell(glyph, numGlyphs, 0);
    if (normal.isNull()) return icon;
    icon.addPixmap(normal, QIcon::Normal);
    if (numGlyphs >= 2) icon.addPixmap(GlyphCell(glyph, numGlyphs, 1), QIcon::Disabled);
    return icon;
}

/*
 * Turns a single button glyph into a two-image strip whose right half is an embossed disabled
 * version. WithDisabledGlyph gets the glyph's transparent colour from GlyphTransparentColor, draws
 * the glyph at the left and the result of DisabledGlyphImage at the right. DisabledGlyphImage asks
 * DisabledGlyphMarks which pixels carry the shape, then paints those pixels twice on the face
 * colour. The default colours come from the application palette.
 */
#include "forms/framework/QXFormGlyph.h"

#include "controls/GlyphImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

TDisabledGlyphColors DefaultDisabledGlyphColors()
{
    const QPalette palette = QGuiApplication::palette();
    return {palette.color(QPalette::Button), palette.color(QPalette::Light), palette.color(QPalette::Dark)};
}

QVector<bool> DisabledGlyphMarks(const QImage& glyph, QColor transparent)
{
    const QImage image = glyph.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Alpha is forced opaque on both sides, so pixels are compared by colour only.
    const QRgb t = transparent.rgb() | 0xFF000000u;
    // Clamping makes an outside neighbour equal the border pixel itself. A border pixel never
    // counts as an edge just for lying on the image border.
    const auto pixel = [&](int x, int y) {
        return image.pixel(qBound(0, x, width - 1), qBound(0, y, height - 1)) | 0xFF000000u;
    };
    QVector<bool> marks(width * height, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixel(x, y);
            if (p == t) continue;
            // The channel sum must be below 384, an average under 128. For example, (100,100,100)
            // sums to 300 and counts as dark.
            const bool dark = qRed(p) + qGreen(p) + qBlue(p) < 384;
            const bool edge =
                pixel(x, y - 1) == t || pixel(x, y + 1) == t || pixel(x - 1, y) == t || pixel(x + 1, y) == t;
            marks[y * width + x] = dark || edge;
        }
    }
    return marks;
}

QImage DisabledGlyphImage(const QImage& glyph, QColor transparent, const TDisabledGlyphColors& colors)
{
    const int width = glyph.width();
    const int height = glyph.height();
    const QVector<bool> marks = DisabledGlyphMarks(glyph, transparent);
    QImage disabled(width, height, QImage::Format_RGB32);
    disabled.fill(colors.face);
    // Embossed: the marks in the highlight colour one pixel down and right,
    // then in the shadow colour in place, so the shadow wins where they meet.
    const auto paint = [&](QColor color, int dx, int dy) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (marks[y * width + x] && x + dx < width && y + dy < height)
                    disabled.setPixel(x + dx, y + dy, color.rgb());
    };
    paint(colors.highlight, 1, 1);
    paint(colors.shadow, 0, 0);
    return disabled;
}

QImage WithDisabledGlyph(const QImage& glyph, const TDisabledGlyphColors& colors)
{
    if (glyph.isNull()) return {};
    const QColor transparent = GlyphTransparentColor(glyph);
    // The strip is twice as wide; a 16x16 glyph gives a 32x16 strip.
    QImage strip(glyph.width() * 2, glyph.height(), QImage::Format_RGB32);
    // Anything the glyph leaves see-through shows the transparent colour.
    strip.fill(transparent);
    QPainter painter(&strip);
    painter.drawImage(0, 0, glyph);
    painter.drawImage(glyph.width(), 0, DisabledGlyphImage(glyph, transparent, colors));
    // Painting is finished before the strip is returned.
    painter.end();
    return strip;
}

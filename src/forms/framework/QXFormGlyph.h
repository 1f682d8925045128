#pragma once
// The disabled look of a single-image button glyph, made once when a form
// is created: the image's outline and dark pixels are embossed in the
// highlight and shadow colours on the button face, and the glyph becomes a
// strip of two images (normal, disabled). Pure image work, no widgets.

#include <QColor>
#include <QImage>

struct TDisabledGlyphColors {
    QColor face;
    QColor highlight;
    QColor shadow;
};

// The colours of the application palette.
TDisabledGlyphColors DefaultDisabledGlyphColors();

// The pixels of glyph that carry its shape: not the transparent colour, and
// either dark (R+G+B < 384) or next to a transparent pixel (above, below,
// left, right; the edges clamped). Row-major, width*height entries.
QVector<bool> DisabledGlyphMarks(const QImage& glyph, QColor transparent);

// The disabled image alone (same size as glyph).
QImage DisabledGlyphImage(const QImage& glyph, QColor transparent, const TDisabledGlyphColors& colors);

// The two-image strip: glyph unchanged at x 0 and its disabled image at x
// width, on the transparent colour. Null for a null glyph.
QImage WithDisabledGlyph(const QImage& glyph, const TDisabledGlyphColors& colors = DefaultDisabledGlyphColors());

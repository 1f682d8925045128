#pragma once
// Button glyphs as the buttons hold them: one bitmap, possibly a strip of
// several square images (normal, disabled, pressed, down), whose
// bottom-left pixel gives the colour that is not drawn.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// The transparent colour of a glyph (invalid for an empty one).
QColor GlyphTransparentColor(const QImage& glyph);

// The image count a strip suggests: width div height when the width is a
// whole multiple of the height (1 to 4 images), else 1.
int GlyphImageCount(const QImage& glyph);

// Image `index` (0-based) of a strip of `numGlyphs` images, with its
// transparent colour made transparent. Null when the strip is empty.
QPixmap GlyphCell(const QImage& glyph, int numGlyphs, int index);

// The icon a button shows: the first image, and the second one for the
// disabled look when the strip has it.
QIcon GlyphIcon(const QImage& glyph, int numGlyphs);

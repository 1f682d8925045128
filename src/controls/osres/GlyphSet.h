#pragma once
// The numbered glyph set of the bitmap library.

#include <QImage>
#include <QString>

namespace osres {

// Size of one glyph image (and the height of every strip).
inline constexpr int kGlyphSize = 16;

// Number of glyphs; they are numbered 1..glyphCount().
int glyphCount();

// A short English name of glyph `id` (for documentation and tests); empty
// for a number outside the set.
QString glyphName(int id);

// Draws glyph `id`: a strip of one or more 16 x 16 images on the
// transparent key colour. A null image for a number outside the set.
QImage drawGlyph(int id);

}  // namespace osres

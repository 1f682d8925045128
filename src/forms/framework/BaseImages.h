#pragma once
// The image list of the base form's menu and tool bar: 18 x 18 images,
// each a glyph of the bitmap library centred on a transparent square.

#include <QIcon>
#include <QImage>

inline constexpr int kBaseImageSize = 18;

// Image index -> glyph number of the bitmap library: 0 add, 1 query,
// 2 change, 3 delete, 4 print, 5 first, 6 prior, 7 next, 8 last,
// 9 refresh, 10 save, 11 cancel; 0 for any other index.
int BaseImageGlyph(int imageIndex);

// The image; a null image when the index or the glyph is missing. The
// glyph's key colour (its bottom-left pixel) becomes transparent and of a
// two-image strip only the first (normal) image is taken.
QImage BaseImage(int imageIndex);
QIcon BaseImageIcon(int imageIndex);

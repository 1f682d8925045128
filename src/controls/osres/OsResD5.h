#pragma once
// The C interface of the suite's bitmap library "OsResD5" (OsResD5.so): a
// numbered set of tool-button glyphs shipped with the product.
//
// Bitmaps are numbered from 1 to GetMaxBmpID() without gaps. Each one is
// 16 pixels high; a strip of several button states is a multiple of 16 wide
// (one square image per state). Pixels of the transparent colour (the colour
// of the bottom-left pixel, as for every button glyph) are not drawn.
// README.md next to this header lists what each number shows.

class QImage;

#if defined(__GNUC__)
#define OSRES_EXPORT __attribute__((visibility("default")))
#else
#define OSRES_EXPORT
#endif

extern "C" {

// The highest bitmap number the library holds.
OSRES_EXPORT int GetMaxBmpID();

// Loads bitmap number `id` into `bitmap`. Returns false, leaving `bitmap`
// unchanged, for a number the library does not hold or a null target.
OSRES_EXPORT bool LoadBmp(int id, QImage* bitmap);
}

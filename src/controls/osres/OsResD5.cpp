/*
 * Exposes the glyph set through the library's C functions; LoadBmp writes its target only on
 * success.
 */
#include "OsResD5.h"

#include "GlyphSet.h"

#include <QImage>

int GetMaxBmpID()
{
    return osres::glyphCount();
}

bool LoadBmp(int id, QImage* bitmap)
{
    if (!bitmap) return false;
    QImage glyph = osres::drawGlyph(id);
    if (glyph.isNull()) return false;
    *bitmap = std::move(glyph);
    return true;
}

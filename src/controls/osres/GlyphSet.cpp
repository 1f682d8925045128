/*
 * Builds each numbered button glyph by running one entry's draw function on a GlyphPainter over a
 * 16-pixel-high strip that starts filled with the transparent key colour. The kGlyphs table alone
 * sets the numbering: entryOf maps glyph k to kGlyphs[k - 1] and rejects every other number, so
 * glyphCount, glyphName and drawGlyph all agree on one range. drawGlyph sizes the strip as one
 * cell, or two for entries flagged withDisabledImage, and lets the entry draw. It then resets the
 * bottom-left pixel to the key and, for flagged entries, calls paintDisabledCopy. Inserting an
 * entry anywhere but at the end renumbers every glyph after it.
 */
#include "GlyphSet.h"

#include "GlyphPainter.h"

#include <array>

namespace osres {

namespace {

// Colours shared by the table, so every add plus and every confirm check mark use the same green;
// the warning yellow and the white of information and error are written inline at their entries.
const QColor kRed(210, 0, 0);
const QColor kGreen(0, 150, 0);
const QColor kBlue(0, 80, 200);
const QColor kBlack(0, 0, 0);

using DrawFunction = void (*)(GlyphPainter&);

// One row of the table: the name serves glyphName only, draw paints onto the whole strip, and the
// flag decides whether drawGlyph makes the strip two cells wide.
struct GlyphEntry {
    // Read with QString::fromLatin1, so a name must hold Latin-1 text only.
    const char* name;
    // A plain function pointer: the table's lambdas capture nothing, which is what lets them
    // convert to it.
    DrawFunction draw;
    // Navigation glyphs come with their own disabled image (a two-image
    // strip), so forms leave them as they are.
    bool withDisabledImage = false;
};

// Base page with text lines shared by change, new document, view document, approve, withdraw
// approval and void document; each entry paints its overlay after this call, so the overlay lies
// on top of the page.
void pageWithLines(GlyphPainter& g)
{
    // An 11 x 15 page starting at column 1; preview draws its own 10 x 14 page and lines instead
    // of calling this.
    g.page(1, 0, 11, 15);
    g.textLines(3, 4, 6, 4);
}

// Lays the look-up lens over the lower right corner of a base object.
void lookupLens(GlyphPainter& g)
{
    // Every look-up entry, and query rows, calls this after drawing its base object, so the lens
    // is painted last and covers what lies under it.
    g.magnifier(7, 7, 5);
}

// The entries in number order: entry k is glyph k + 1. README.md lists them.
const std::array kGlyphs = {
    GlyphEntry{"add", [](GlyphPainter& g) { g.plus(7, 7, 6, kGreen); }},
    GlyphEntry{"delete", [](GlyphPainter& g) { g.minus(7, 7, 6, kRed); }},
    GlyphEntry{"change", [](GlyphPainter& g) { pageWithLines(g); g.pencil(6, 13, 9); }},
    GlyphEntry{"query", [](GlyphPainter& g) { g.magnifier(1, 1, 9); }},
    GlyphEntry{"save", [](GlyphPainter& g) { g.floppy(1, 1); }},
    GlyphEntry{"cancel", [](GlyphPainter& g) { g.cross(2, 2, 12, kRed); }},
    GlyphEntry{"refresh", [](GlyphPainter& g) { g.curvedArrow(2, 1, true, kGreen); }},
    GlyphEntry{"look-up", [](GlyphPainter& g) { g.ellipsis(8); }},
    GlyphEntry{"first", [](GlyphPainter& g) { g.bar(3, 3, 2, 11, kBlack); g.triangle(5, 3, 11, 2, kBlack); }, true},
    GlyphEntry{"prior", [](GlyphPainter& g) { g.triangle(5, 3, 11, 2, kBlack); }, true},
    GlyphEntry{"common phrases", [](GlyphPainter& g) { g.speechBubble(1, 1); }},
    GlyphEntry{"next", [](GlyphPainter& g) { g.triangle(6, 3, 11, 0, kBlack); }, true},
    GlyphEntry{"last", [](GlyphPainter& g) { g.triangle(5, 3, 11, 0, kBlack); g.bar(11, 3, 2, 11, kBlack); }, true},
    GlyphEntry{"print", [](GlyphPainter& g) { g.printer(1, 1); }},
    GlyphEntry{"preview", [](GlyphPainter& g) { g.page(1, 0, 10, 14); g.textLines(3, 4, 5, 4); g.magnifier(6, 6, 6); }},
    GlyphEntry{"exit", [](GlyphPainter& g) { g.door(1, 1); g.arrow(8, 8, 6, 1, 0, kRed); }},
    GlyphEntry{"help", [](GlyphPainter& g) { g.questionMark(1, 1); }},
    GlyphEntry{"calculator", [](GlyphPainter& g) { g.calculator(2, 0); }},
    GlyphEntry{"colour", [](GlyphPainter& g) { g.palette(0, 2); }},
    GlyphEntry{"export", [](GlyphPainter& g) { g.page(0, 0, 9, 13); g.arrow(5, 10, 9, 1, 0, kBlue); }},
    GlyphEntry{"import", [](GlyphPainter& g) { g.page(6, 0, 9, 13); g.arrow(0, 10, 9, 1, 0, kBlue); }},
    GlyphEntry{"copy", [](GlyphPainter& g) { g.page(0, 0, 9, 11); g.page(5, 4, 9, 11); }},
    GlyphEntry{"paste", [](GlyphPainter& g) { g.clipboard(0, 0); g.page(6, 5, 9, 11); }},
    GlyphEntry{"cut", [](GlyphPainter& g) { g.scissors(1, 1); }},
    GlyphEntry{"locate", [](GlyphPainter& g) { g.sheet(1, 1, 14, 14, kBlue); g.triangle(0, 6, 5, 0, kRed); }},
    GlyphEntry{"filter", [](GlyphPainter& g) { g.funnel(1, 1); }},
    GlyphEntry{"sort ascending", [](GlyphPainter& g) { g.letter(0, -1, "A", kBlue); g.letter(0, 6, "Z", kBlue); g.arrow(12, 14, 12, 0, -1, kBlack); }},
    GlyphEntry{"sort descending", [](GlyphPainter& g) { g.letter(0, -1, "Z", kBlue); g.letter(0, 6, "A", kBlue); g.arrow(12, 1, 12, 0, 1, kBlack); }},
    GlyphEntry{"date", [](GlyphPainter& g) { g.calendar(1, 1, 14, 14); }},
    GlyphEntry{"attachment", [](GlyphPainter& g) { g.paperclip(3, 1); }},
    GlyphEntry{"options", [](GlyphPainter& g) { g.gear(7, 7); }},
    GlyphEntry{"open", [](GlyphPainter& g) { g.folder(0, 2, 15, 12); }},
    GlyphEntry{"new document", [](GlyphPainter& g) { pageWithLines(g); g.plus(11, 11, 3, kGreen); }},
    GlyphEntry{"undo", [](GlyphPainter& g) { g.curvedArrow(2, 1, false, kBlue); }},
    GlyphEntry{"redo", [](GlyphPainter& g) { g.curvedArrow(2, 1, true, kBlue); }},
    GlyphEntry{"confirm", [](GlyphPainter& g) { g.checkMark(1, 2, 13, kGreen); }},
    GlyphEntry{"lock", [](GlyphPainter& g) { g.padlock(2, 0, false); }},
    GlyphEntry{"unlock", [](GlyphPainter& g) { g.padlock(2, 0, true); }},
    GlyphEntry{"user", [](GlyphPainter& g) { g.person(3, 1, kBlue); }},
    GlyphEntry{"group", [](GlyphPainter& g) { g.person(0, 0, kGreen); g.person(6, 3, kBlue); }},
    GlyphEntry{"mail", [](GlyphPainter& g) { g.envelope(0, 3, 16, 10); }},
    GlyphEntry{"link", [](GlyphPainter& g) { g.chainLink(1, 1); }},
    GlyphEntry{"chart", [](GlyphPainter& g) { g.barChart(1, 1); }},
    GlyphEntry{"tree", [](GlyphPainter& g) { g.tree(2, 1); }},
    GlyphEntry{"expand", [](GlyphPainter& g) { g.boxedSign(2, 2, true); }},
    GlyphEntry{"collapse", [](GlyphPainter& g) { g.boxedSign(2, 2, false); }},
    GlyphEntry{"up", [](GlyphPainter& g) { g.arrow(7, 14, 12, 0, -1, kBlue); }},
    GlyphEntry{"down", [](GlyphPainter& g) { g.arrow(7, 1, 12, 0, 1, kBlue); }},
    GlyphEntry{"left", [](GlyphPainter& g) { g.arrow(14, 7, 12, -1, 0, kBlue); }},
    GlyphEntry{"right", [](GlyphPainter& g) { g.arrow(1, 7, 12, 1, 0, kBlue); }},
    GlyphEntry{"select all", [](GlyphPainter& g) { g.page(1, 0, 13, 15); g.checkMark(3, 3, 5, kGreen); g.checkMark(3, 9, 5, kGreen); }},
    GlyphEntry{"select none", [](GlyphPainter& g) { g.page(1, 0, 13, 15); g.cross(4, 5, 6, kRed); }},
    GlyphEntry{"batch print", [](GlyphPainter& g) { g.printer(0, 2); g.plus(13, 2, 2, kBlue); }},
    GlyphEntry{"view document", [](GlyphPainter& g) { pageWithLines(g); g.eye(1, 8); }},
    GlyphEntry{"characteristics", [](GlyphPainter& g) { g.page(1, 0, 11, 15); g.letter(1, 2, "i", kBlue, 10); }},
    GlyphEntry{"database", [](GlyphPainter& g) { g.database(2, 0, 12, 16); }},
    GlyphEntry{"grid", [](GlyphPainter& g) { g.sheet(0, 1, 16, 14, kBlue); }},
    GlyphEntry{"spreadsheet export", [](GlyphPainter& g) { g.sheet(0, 0, 11, 12, kGreen); g.arrow(6, 12, 8, 1, 0, kGreen); }},
    GlyphEntry{"approve", [](GlyphPainter& g) { pageWithLines(g); g.checkMark(6, 6, 9, kGreen); }},
    GlyphEntry{"withdraw approval", [](GlyphPainter& g) { pageWithLines(g); g.cross(7, 7, 8, kRed); }},
    GlyphEntry{"void document", [](GlyphPainter& g) { pageWithLines(g); g.minus(11, 11, 4, kRed); }},
    GlyphEntry{"insert row", [](GlyphPainter& g) { g.sheet(0, 0, 14, 14, kBlue); g.plus(12, 12, 3, kGreen); }},
    GlyphEntry{"delete row", [](GlyphPainter& g) { g.sheet(0, 0, 14, 14, kBlue); g.minus(12, 12, 3, kRed); }},
    GlyphEntry{"edit row", [](GlyphPainter& g) { g.sheet(0, 0, 14, 14, kBlue); g.pencil(7, 14, 8); }},
    GlyphEntry{"query rows", [](GlyphPainter& g) { g.sheet(0, 0, 14, 14, kBlue); lookupLens(g); }},
    GlyphEntry{"save all", [](GlyphPainter& g) { g.floppy(0, 0); g.floppy(3, 3); }},
    GlyphEntry{"close", [](GlyphPainter& g) { g.cross(3, 3, 10, kBlack); }},
    GlyphEntry{"home", [](GlyphPainter& g) { g.house(1, 1); }},
    GlyphEntry{"send mail", [](GlyphPainter& g) { g.envelope(0, 0, 12, 8); g.arrow(3, 12, 11, 1, 0, kGreen); }},
    GlyphEntry{"money", [](GlyphPainter& g) { g.coin(7, 7, 6); }},
    GlyphEntry{"items", [](GlyphPainter& g) { g.box(1, 3, 14, 11); }},
    GlyphEntry{"factory", [](GlyphPainter& g) { g.factory(1, 1); }},
    GlyphEntry{"customer", [](GlyphPainter& g) { g.person(3, 1, kRed); }},
    GlyphEntry{"employee", [](GlyphPainter& g) { g.person(3, 1, kGreen); }},
    GlyphEntry{"department", [](GlyphPainter& g) { g.person(0, 0, kBlue); g.person(6, 3, kGreen); }},
    GlyphEntry{"stop", [](GlyphPainter& g) { g.coin(7, 7, 6); g.bar(3, 6, 9, 3, kRed); }},
    GlyphEntry{"warning", [](GlyphPainter& g) { g.triangle(1, 2, 14, 3, QColor(255, 204, 0)); g.letter(2, 4, "!", kBlack, 9); }},
    GlyphEntry{"information", [](GlyphPainter& g) { g.questionMark(1, 1); g.bar(3, 3, 9, 9, kBlue); g.letter(1, 1, "i", Qt::white, 11); }},
    GlyphEntry{"error", [](GlyphPainter& g) { g.questionMark(1, 1); g.bar(3, 3, 9, 9, kRed); g.cross(4, 4, 7, Qt::white); }},
    GlyphEntry{"look-up customer", [](GlyphPainter& g) { g.person(0, 0, kRed); lookupLens(g); }},
    GlyphEntry{"look-up supplier", [](GlyphPainter& g) { g.factory(0, 0); lookupLens(g); }},
    GlyphEntry{"look-up item", [](GlyphPainter& g) { g.box(0, 0, 11, 10); lookupLens(g); }},
    GlyphEntry{"look-up warehouse", [](GlyphPainter& g) { g.house(0, 0); lookupLens(g); }},
    GlyphEntry{"look-up account", [](GlyphPainter& g) { g.book(0, 0, 11, 13, kBlue); lookupLens(g); }},
    GlyphEntry{"look-up department", [](GlyphPainter& g) { g.person(0, 0, kBlue); g.person(5, 2, kGreen); lookupLens(g); }},
    GlyphEntry{"look-up employee", [](GlyphPainter& g) { g.person(0, 0, kGreen); lookupLens(g); }},
    GlyphEntry{"look-up document type", [](GlyphPainter& g) { g.page(0, 0, 9, 11); g.page(3, 2, 9, 11); lookupLens(g); }},
    GlyphEntry{"look-up currency", [](GlyphPainter& g) { g.coin(5, 5, 5); lookupLens(g); }},
    GlyphEntry{"look-up date", [](GlyphPainter& g) { g.calendar(0, 0, 11, 11); lookupLens(g); }},
    GlyphEntry{"look-up code tree", [](GlyphPainter& g) { g.tree(0, 0); lookupLens(g); }},
};

// The only range check behind all three public functions: ids are 1-based, so 0, negatives and
// glyphCount() + 1 give nullptr, id 1 gives kGlyphs[0] ("add") and id 9 gives "first".
const GlyphEntry* entryOf(int id)
{
    // Casting the size to int keeps the comparison signed, so a negative id is rejected instead of
    // being converted to a huge unsigned value.
    if (id < 1 || id > int(kGlyphs.size())) return nullptr;
    return &kGlyphs[id - 1];
}

}  // namespace

// Equals the highest valid id, because numbering runs from 1 with no gaps.
int glyphCount()
{
    return int(kGlyphs.size());
}

QString glyphName(int id)
{
    const GlyphEntry* entry = entryOf(id);
    // An out-of-range id yields an empty QString rather than a null pointer dereference.
    return entry ? QString::fromLatin1(entry->name) : QString();
}

// For "add" (id 1) the result is 16 x 16; for "next" (id 12), which carries its disabled image,
// cells is 2 and the strip is 32 x 16.
QImage drawGlyph(int id)
{
    const GlyphEntry* entry = entryOf(id);
    if (!entry) return {};
    const int cells = entry->withDisabledImage ? 2 : 1;
    // Format_RGB32 holds no alpha channel, so transparency exists only as the key colour, never as
    // alpha.
    QImage strip(kGlyphSize * cells, kGlyphSize, QImage::Format_RGB32);
    // Filled before drawing, so every pixel the draw function leaves alone reads as transparent.
    strip.fill(kTransparentKey);
    {
        // The inner block ends the painter's life before the strip is touched again, so all of its
        // drawing is over before setPixel and the disabled copy read or write the image.
        GlyphPainter painter(strip);
        // Draw functions use coordinates of the first 16 x 16 cell; none of them places anything
        // in the second cell.
        entry->draw(painter);
    }
    // Whatever a shape left in the bottom-left corner, that pixel names the
    // transparent colour of a button glyph.
    strip.setPixel(0, kGlyphSize - 1, kTransparentKey);
    // Runs after the corner pixel is reset, so the cells handed to paintDisabledCopy already carry
    // the key colour in the first cell's corner.
    if (entry->withDisabledImage) paintDisabledCopy(strip, 0, 1);
    // Unflagged entries return a single 16 x 16 cell.
    return strip;
}

}  // namespace osres

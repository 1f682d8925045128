/*
 * Draws 16 x 16 pixel-art glyphs into a QImage through one QPainter. The constructor shifts that
 * painter to a cell's left edge, so shape methods take cell coordinates and several glyphs can
 * share one horizontal strip. The painter's pen and brush carry over between calls, so each shape
 * sets the ones it outlines or fills with before drawing. bar fills directly and supplies most
 * small details. Composite shapes build on simpler ones, as printer stacks two pages around a
 * body. paintDisabledCopy then writes a greyed copy of one square cell into another cell of the
 * same strip.
 */
#include "GlyphPainter.h"

#include <QFont>
#include <QPolygon>

namespace osres {

namespace {
// Shared palette. kOutline edges most shapes, and kPaper with kInk make the page-like objects.
const QColor kOutline(64, 64, 64);
const QColor kPaper(255, 255, 255);
const QColor kInk(0, 0, 128);
const QColor kGrey(160, 160, 160);
const QColor kDarkGrey(96, 96, 96);
const QColor kYellow(255, 204, 0);
const QColor kBrown(153, 102, 51);
const QColor kBlue(0, 80, 200);
const QColor kRed(210, 0, 0);
const QColor kGreen(0, 150, 0);
}  // namespace

// Painting starts here and ends only when the object is destroyed, so the image must outlive it.
// With cellLeft 32, a bar at x 2 lands on image column 34.
GlyphPainter::GlyphPainter(QImage& image, int cellLeft) : m_painter(&image)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.translate(cellLeft, 0);
}

// fillRect ignores the painter's pen and brush, so bar neither needs nor changes them.
void GlyphPainter::bar(int x, int y, int w, int h, QColor colour)
{
    m_painter.fillRect(x, y, w, h, colour);
}

// The outline cuts fold pixels off the top-right corner, and the two lines draw the crease. With x
// 0 and w 10, the top edge stops at column 6, the diagonal runs to (9, 3), and the crease joins
// (6, 0), (6, 3) and (9, 3).
void GlyphPainter::page(int x, int y, int w, int h)
{
    const int fold = 3;
    QPolygon outline;
    outline << QPoint(x, y) << QPoint(x + w - 1 - fold, y) << QPoint(x + w - 1, y + fold)
            << QPoint(x + w - 1, y + h - 1) << QPoint(x, y + h - 1);
    m_painter.setPen(kOutline);
    m_painter.setBrush(kPaper);
    m_painter.drawPolygon(outline);
    m_painter.drawLine(x + w - 1 - fold, y, x + w - 1 - fold, y + fold);
    m_painter.drawLine(x + w - 1 - fold, y + fold, x + w - 1, y + fold);
}

void GlyphPainter::textLines(int x, int y, int w, int count, int step)
{
    // Odd lines are 2 pixels shorter, giving a ragged edge. With y 4 and count 3 at the default
    // step, the lines lie on rows 4, 6 and 8.
    for (int i = 0; i < count; ++i) bar(x, y + i * step, i % 2 ? w - 2 : w, 1, kInk);
}

void GlyphPainter::sheet(int x, int y, int w, int h, QColor header)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kPaper);
    // Passing w - 1 and h - 1 makes the 1-pixel outline cover exactly w by h pixels. The grid then
    // draws a line every 3 rows from y + 5 and every 4 columns from x + 4, stopping inside the
    // frame. With y 0 and h 12, the rows are 5 and 8.
    m_painter.drawRect(x, y, w - 1, h - 1);
    bar(x + 1, y + 1, w - 2, 2, header);
    for (int row = y + 5; row < y + h - 1; row += 3) bar(x + 1, row, w - 2, 1, kGrey);
    for (int col = x + 4; col < x + w - 1; col += 4) bar(col, y + 3, 1, h - 4, kGrey);
}

void GlyphPainter::folder(int x, int y, int w, int h)
{
    m_painter.setPen(kBrown);
    m_painter.setBrush(kYellow);
    // The body starts 2 rows down. The half-width tab spans rows y to y + 2, and its bottom edge
    // coincides with the body's top edge.
    m_painter.drawRect(x, y + 2, w - 1, h - 3);
    m_painter.drawRect(x, y, w / 2 - 1, 2);
}

void GlyphPainter::book(int x, int y, int w, int h, QColor cover)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(cover);
    m_painter.drawRect(x, y, w - 1, h - 1);
    bar(x + 2, y + 1, 1, h - 2, kOutline);  // spine
    bar(x + 4, y + 3, w - 6, 1, kPaper);    // title label
    bar(x + 4, y + 5, w - 7, 1, kPaper);
}

void GlyphPainter::floppy(int x, int y)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kBlue);
    // drawRect with 12 spans 13 pixels, so the disk is 13 x 13.
    m_painter.drawRect(x, y, 12, 12);
    bar(x + 3, y + 1, 7, 4, kPaper);  // shutter label
    bar(x + 7, y + 2, 2, 2, kDarkGrey);
    bar(x + 2, y + 7, 9, 5, kGrey);  // label
    bar(x + 3, y + 8, 7, 1, kInk);
}

void GlyphPainter::printer(int x, int y)
{
    // The grey body covers rows y + 5 to y + 10. The lower sheet (rows y + 9 to y + 12) is drawn
    // last, so it overlaps the body's bottom in front.
    page(x + 3, y, 8, 5);
    m_painter.setPen(kOutline);
    m_painter.setBrush(kGrey);
    m_painter.drawRect(x, y + 5, 13, 5);
    bar(x + 10, y + 7, 2, 1, kGreen);  // power light
    page(x + 3, y + 9, 8, 4);
}

void GlyphPainter::person(int x, int y, QColor shirt)
{
    m_painter.setPen(kOutline);
    // The head circle covers 6 pixels across. The body below it is 10 x 7.
    m_painter.setBrush(QColor(255, 214, 170));
    m_painter.drawEllipse(x + 2, y, 5, 5);
    m_painter.setBrush(shirt);
    m_painter.drawRect(x, y + 6, 9, 6);
}

void GlyphPainter::door(int x, int y)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kBrown);
    m_painter.drawRect(x, y, 7, 13);
    bar(x + 5, y + 7, 1, 1, kYellow);  // knob
}

void GlyphPainter::calendar(int x, int y, int w, int h)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kPaper);
    m_painter.drawRect(x, y, w - 1, h - 1);
    // Red header band, then one dot every 2 pixels both ways from (x + 2, y + 5), stopping 2
    // pixels short of the right and bottom edges.
    bar(x + 1, y + 1, w - 2, 3, kRed);
    for (int row = y + 5; row < y + h - 2; row += 2)
        for (int col = x + 2; col < x + w - 2; col += 2) bar(col, row, 1, 1, kDarkGrey);
}

void GlyphPainter::calculator(int x, int y)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kGrey);
    m_painter.drawRect(x, y, 11, 14);
    bar(x + 2, y + 2, 8, 3, QColor(200, 230, 200));  // display
    // 3 x 3 keys of 2 x 2 pixels, 3 apart each way (row * 2 + row is 3 * row). The bottom-right
    // key is red.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            bar(x + 2 + col * 3, y + 7 + row * 2 + row, 2, 2, col == 2 && row == 2 ? kRed : kPaper);
}

void GlyphPainter::palette(int x, int y)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(QColor(230, 200, 150));
    m_painter.drawEllipse(x, y, 14, 12);
    bar(x + 3, y + 3, 2, 2, kRed);
    bar(x + 7, y + 2, 2, 2, kYellow);
    bar(x + 10, y + 4, 2, 2, kBlue);
    bar(x + 4, y + 7, 2, 2, kGreen);
    bar(x + 9, y + 8, 2, 2, kPaper);  // thumb hole
}

void GlyphPainter::funnel(int x, int y)
{
    QPolygon shape;
    // The wide top narrows to a spout between columns x + 5 and x + 8. The spout's bottom slants
    // from row y + 13 on the right to y + 11 on the left.
    shape << QPoint(x, y) << QPoint(x + 13, y) << QPoint(x + 8, y + 6) << QPoint(x + 8, y + 13) << QPoint(x + 5, y + 11)
          << QPoint(x + 5, y + 6);
    m_painter.setPen(kOutline);
    m_painter.setBrush(kBlue);
    m_painter.drawPolygon(shape);
}

void GlyphPainter::gear(int cx, int cy)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kGrey);
    // The teeth bars are drawn first. The grey circle (cx - 5 to cx + 5) then covers their middle,
    // leaving only their ends showing, and the hub goes on top.
    bar(cx - 1, cy - 7, 3, 14, kDarkGrey);  // teeth
    bar(cx - 7, cy - 1, 14, 3, kDarkGrey);
    m_painter.drawEllipse(cx - 5, cy - 5, 10, 10);
    m_painter.setBrush(kPaper);
    m_painter.drawEllipse(cx - 2, cy - 2, 4, 4);
}

void GlyphPainter::envelope(int x, int y, int w, int h)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kPaper);
    m_painter.drawRect(x, y, w - 1, h - 1);
    // The flap lines end on neighbouring columns. With w 14 and h 10, they end at columns 6 and 7
    // on row y + 5.
    m_painter.drawLine(x, y, x + (w - 1) / 2, y + h / 2);
    m_painter.drawLine(x + w - 1, y, x + (w - 1) / 2 + 1, y + h / 2);
}

void GlyphPainter::padlock(int x, int y, bool open)
{
    m_painter.setPen(kDarkGrey);
    m_painter.setBrush(Qt::NoBrush);
    // The shackle is an unfilled outline whose lower part the yellow body hides. When open, it
    // rises one row, and the paper bar blanks its left side from rows y + 5 to y + 7.
    m_painter.drawRect(x + 3, y + (open ? 0 : 1), 6, 7);  // shackle
    if (open) bar(x + 3, y + 5, 1, 3, kPaper);
    m_painter.setPen(kOutline);
    m_painter.setBrush(kYellow);
    m_painter.drawRect(x + 1, y + 7, 10, 7);
    bar(x + 6, y + 9, 1, 3, kOutline);  // key hole
}

void GlyphPainter::barChart(int x, int y)
{
    // The axes lie on the left column and the bottom row of a 14 x 14 area. All three bars end on
    // row y + 12, just above the axis.
    bar(x, y + 13, 14, 1, kOutline);
    bar(x, y, 1, 14, kOutline);
    bar(x + 2, y + 7, 3, 6, kBlue);
    bar(x + 6, y + 3, 3, 10, kRed);
    bar(x + 10, y + 9, 3, 4, kGreen);
}

void GlyphPainter::tree(int x, int y)
{
    // A trunk on column x + 1, with branches on rows y + 7 and y + 12 leading to the two yellow
    // blocks. The blue block sits above the trunk.
    bar(x + 1, y + 3, 1, 10, kDarkGrey);
    bar(x + 1, y + 7, 5, 1, kDarkGrey);
    bar(x + 1, y + 12, 5, 1, kDarkGrey);
    bar(x, y, 4, 3, kBlue);
    bar(x + 6, y + 5, 6, 4, kYellow);
    bar(x + 6, y + 10, 6, 4, kYellow);
}

void GlyphPainter::database(int x, int y, int w, int h)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(QColor(120, 160, 220));
    // The body is drawn first, then both 5-row ellipses over it. The bottom ellipse's upper
    // outline curves across the body and its lower half rounds the base. The top ellipse forms the
    // lid.
    m_painter.drawRect(x, y + 2, w - 1, h - 5);
    m_painter.drawEllipse(x, y + h - 5, w - 1, 4);
    m_painter.drawEllipse(x, y, w - 1, 4);
}

void GlyphPainter::coin(int cx, int cy, int r)
{
    m_painter.setPen(kBrown);
    m_painter.setBrush(kYellow);
    // The stripe stops 2 pixels inside the top and bottom edges: with r 5 and cy 7, it covers rows
    // 4 to 10.
    m_painter.drawEllipse(cx - r, cy - r, 2 * r, 2 * r);
    bar(cx, cy - r + 2, 1, 2 * r - 3, kBrown);
}

void GlyphPainter::house(int x, int y)
{
    QPolygon roof;
    // The roof's eaves lie on row y + 6, which the wall's top edge shares. The door bar stands
    // just above the wall's bottom edge on row y + 13.
    roof << QPoint(x + 6, y) << QPoint(x + 13, y + 6) << QPoint(x, y + 6);
    m_painter.setPen(kOutline);
    m_painter.setBrush(kRed);
    m_painter.drawPolygon(roof);
    m_painter.setBrush(kPaper);
    m_painter.drawRect(x + 2, y + 6, 9, 7);
    bar(x + 5, y + 9, 3, 4, kBrown);
}

void GlyphPainter::box(int x, int y, int w, int h)
{
    m_painter.setPen(kBrown);
    m_painter.setBrush(QColor(220, 170, 100));
    m_painter.drawRect(x, y, w - 1, h - 1);
    // The 2-pixel tape is centred: w 12 puts it on columns x + 5 and x + 6.
    bar(x + w / 2 - 1, y + 1, 2, h - 2, kBrown);  // tape
}

void GlyphPainter::factory(int x, int y)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kGrey);
    // The windows sit at x + 2, x + 6 and x + 10. The chimney rises from the roof line at y + 6.
    m_painter.drawRect(x, y + 6, 13, 7);
    bar(x + 9, y, 3, 6, kDarkGrey);  // chimney
    for (int i = 0; i < 3; ++i) bar(x + 2 + i * 4, y + 9, 2, 2, kYellow);
}

void GlyphPainter::clipboard(int x, int y)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kBrown);
    // The grey clip (rows y to y + 2) is drawn over the board's top edge on row y + 1.
    m_painter.drawRect(x, y + 1, 11, 13);
    bar(x + 2, y + 3, 8, 10, kPaper);
    bar(x + 3, y, 6, 3, kGrey);
}

void GlyphPainter::paperclip(int x, int y)
{
    m_painter.setPen(QPen(kDarkGrey, 1));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRoundedRect(x + 2, y, 6, 14, 3, 3);
    m_painter.drawLine(x + 4, y + 3, x + 4, y + 11);
    m_painter.drawLine(x + 6, y + 3, x + 6, y + 9);
}

void GlyphPainter::chainLink(int x, int y)
{
    // A 2-pixel pen. The second link starts 5 pixels to the right, so the two links overlap.
    m_painter.setPen(QPen(kDarkGrey, 2));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRoundedRect(x, y + 4, 8, 5, 2, 2);
    m_painter.drawRoundedRect(x + 5, y + 4, 8, 5, 2, 2);
}

void GlyphPainter::eye(int x, int y)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kPaper);
    m_painter.drawEllipse(x, y, 13, 7);
    m_painter.setBrush(kBlue);
    m_painter.drawEllipse(x + 4, y + 1, 5, 5);
}

void GlyphPainter::speechBubble(int x, int y)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kPaper);
    // The tail hangs below the box's bottom edge between columns x + 3 and x + 7. The text lines
    // inside use the default step of 2.
    m_painter.drawRect(x, y, 13, 9);
    QPolygon tail;
    tail << QPoint(x + 3, y + 9) << QPoint(x + 3, y + 13) << QPoint(x + 7, y + 9);
    m_painter.drawPolygon(tail);
    textLines(x + 2, y + 2, 10, 3);
}

void GlyphPainter::scissors(int x, int y)
{
    m_painter.setPen(QPen(kDarkGrey, 1));
    // The blades cross near the middle. The handle rings are drawn after NoBrush is set, so a
    // brush left over from an earlier call does not fill them.
    m_painter.drawLine(x + 2, y, x + 9, y + 9);
    m_painter.drawLine(x + 11, y, x + 4, y + 9);
    m_painter.setPen(kRed);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawEllipse(x, y + 9, 4, 4);
    m_painter.drawEllipse(x + 9, y + 9, 4, 4);
}

void GlyphPainter::questionMark(int x, int y)
{
    m_painter.setPen(kOutline);
    m_painter.setBrush(kBlue);
    // letter's 12 x 12 box at (x + 1, y + 1) centres the sign inside the 14-pixel circle.
    m_painter.drawEllipse(x, y, 13, 13);
    letter(x + 1, y + 1, "?", kPaper, 11);
}

void GlyphPainter::ellipsis(int y)
{
    // The dots sit at fixed columns 2, 7 and 12. Only the row is a parameter.
    for (int i = 0; i < 3; ++i) bar(2 + i * 5, y, 2, 2, Qt::black);
}

void GlyphPainter::letter(int x, int y, const QString& text, QColor colour, int pixelSize)
{
    // Qt picks a substitute family when this one is not installed. Whatever its length, the text
    // is centred in a fixed 12 x 12 box at (x, y).
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    m_painter.setFont(font);
    m_painter.setPen(colour);
    m_painter.drawText(QRect(x, y, 12, 12), Qt::AlignCenter, text);
}

void GlyphPainter::plus(int cx, int cy, int arm, QColor colour)
{
    // The arms are 3 pixels thick. arm 3 at (7, 7) gives bars over rows 6 to 8 and columns 4 to
    // 10.
    bar(cx - arm, cy - 1, 2 * arm + 1, 3, colour);
    bar(cx - 1, cy - arm, 3, 2 * arm + 1, colour);
}

void GlyphPainter::minus(int cx, int cy, int arm, QColor colour)
{
    bar(cx - arm, cy - 1, 2 * arm + 1, 3, colour);
}

void GlyphPainter::cross(int x, int y, int size, QColor colour)
{
    m_painter.setPen(QPen(colour, 2));
    m_painter.drawLine(x, y, x + size - 1, y + size - 1);
    m_painter.drawLine(x + size - 1, y, x, y + size - 1);
}

void GlyphPainter::checkMark(int x, int y, int size, QColor colour)
{
    m_painter.setPen(QPen(colour, 2));
    // The short stroke runs from mid-left down to a third of the way across the bottom. The long
    // stroke runs up to the top-right corner. With size 9 at (0, 0), the strokes are (0, 4)–(3, 8)
    // and (3, 8)–(8, 0).
    m_painter.drawLine(x, y + size / 2, x + size / 3, y + size - 1);
    m_painter.drawLine(x + size / 3, y + size - 1, x + size - 1, y);
}

void GlyphPainter::pencil(int x, int y, int length)
{
    // A diagonal from the lower left (the tip) to the upper right.
    for (int i = 0; i < length; ++i) {
        // Each step places a 2 x 2 block one right and one up. With length 8, steps 0 and 1 are
        // the dark tip, 2 to 5 are yellow and 6 to 7 are red.
        const QColor body = i < 2 ? kOutline : (i > length - 3 ? kRed : kYellow);
        bar(x + i, y - i, 2, 2, body);
    }
}

void GlyphPainter::magnifier(int x, int y, int lensSize)
{
    m_painter.setPen(QPen(kOutline, 1));
    m_painter.setBrush(QColor(200, 230, 255));
    m_painter.drawEllipse(x, y, lensSize, lensSize);
    m_painter.setPen(QPen(kBrown, 2));
    // The handle leaves the lens's bounding box at its lower-right corner and runs 3 pixels
    // diagonally outward.
    const int handle = x + lensSize;
    m_painter.drawLine(handle - 1, y + lensSize - 1, handle + 2, y + lensSize + 2);
}

void GlyphPainter::arrow(int x, int y, int length, int dx, int dy, QColor colour)
{
    // Shaft from (x, y) towards (dx, dy); the head (7 wide, 4 deep) ends at
    // the far end.
    const int ex = x + dx * length;
    const int ey = y + dy * length;
    m_painter.setPen(QPen(colour, 2));
    // The shaft stops at the head's base. arrow(2, 7, 10, 1, 0) draws the shaft to (9, 7) and
    // places the head's box at (9, 4), with its tip at (12, 7).
    m_painter.drawLine(x, y, ex - dx * 3, ey - dy * 3);
    // When dx and dy are both set, dx decides the direction. The corner offsets put the head's tip
    // exactly on (ex, ey) for all four directions.
    const int direction = dx > 0 ? 0 : dx < 0 ? 2 : dy > 0 ? 1 : 3;
    const int left = dx > 0 ? ex - 3 : dx < 0 ? ex : ex - 3;
    const int top = dy > 0 ? ey - 3 : dy < 0 ? ey : ey - 3;
    triangle(left, top, 7, direction, colour);
}

void GlyphPainter::triangle(int x, int y, int size, int direction, QColor colour)
{
    // direction: 0 right, 1 down, 2 left, 3 up; (x, y) the bounding box corner.
    const int s = size - 1;
    QPolygon shape;
    // Each triangle is half as deep as it is wide, with its point towards the direction given.
    // Size 7, direction 0 at (0, 0) gives (0, 0), (3, 3) and (0, 6). Any value outside 0 to 2
    // points up.
    switch (direction) {
    case 0: shape << QPoint(x, y) << QPoint(x + s / 2, y + s / 2) << QPoint(x, y + s); break;
    case 1: shape << QPoint(x, y) << QPoint(x + s, y) << QPoint(x + s / 2, y + s / 2); break;
    case 2: shape << QPoint(x + s / 2, y) << QPoint(x, y + s / 2) << QPoint(x + s / 2, y + s); break;
    default: shape << QPoint(x, y + s / 2) << QPoint(x + s / 2, y) << QPoint(x + s, y + s / 2); break;
    }
    // Pen and brush are the same colour, so the outline adds no other shade.
    m_painter.setPen(colour);
    m_painter.setBrush(colour);
    m_painter.drawPolygon(shape);
}

void GlyphPainter::curvedArrow(int x, int y, bool clockwise, QColor colour)
{
    m_painter.setPen(QPen(colour, 2));
    m_painter.setBrush(Qt::NoBrush);
    // Angles are in 16ths of a degree. Clockwise draws the upper half-circle; otherwise the lower
    // one is drawn. The downward head goes at the arc's right end when clockwise and at its left
    // end otherwise.
    m_painter.drawArc(x + 1, y + 2, 10, 10, clockwise ? 0 : 180 * 16, 180 * 16);
    if (clockwise)
        triangle(x + 8, y + 7, 6, 1, colour);
    else
        triangle(x - 1, y + 7, 6, 1, colour);
}

void GlyphPainter::boxedSign(int x, int y, bool withVerticalArm)
{
    // An 11 x 11 box holding a minus sign. The vertical arm turns it into a plus, with both
    // 7-pixel arms crossing at (x + 5, y + 5).
    m_painter.setPen(kOutline);
    m_painter.setBrush(kPaper);
    m_painter.drawRect(x, y, 10, 10);
    bar(x + 2, y + 5, 7, 1, Qt::black);
    if (withVerticalArm) bar(x + 5, y + 2, 1, 7, Qt::black);
}

void paintDisabledCopy(QImage& strip, int fromCell, int toCell)
{
    // Cells are square, as wide as the strip is high, so cell n starts at column n * h. With h 16,
    // fromCell 0 and toCell 3 read columns 0 to 15 and write 48 to 63.
    const int h = strip.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < h; ++x) {
            const QRgb source = strip.pixel(fromCell * h + x, y);
            QRgb target = source;
            // The comparison is exact, alpha byte included. Any other pixel becomes 128 + gray /
            // 2, so black gives 128 and white gives 255.
            if (source != kTransparentKey) {
                const int grey = 128 + qGray(source) / 2;
                target = qRgb(grey, grey, grey);
            }
            strip.setPixel(toCell * h + x, y, target);
        }
    }
}

}  // namespace osres

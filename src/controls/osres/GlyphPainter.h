#pragma once
// Pixel-art drawing of 16 x 16 button glyphs. Antialiasing stays off: the
// glyphs are shown with a colour key, and blended edge pixels would show as
// a pink fringe around every shape.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

namespace osres {

// The colour that stands for "not drawn" in every glyph.
inline constexpr QRgb kTransparentKey = 0xFFFF00FF;

// One square image of a glyph; shapes are given in cell coordinates 0..15.
class GlyphPainter {
public:
    explicit GlyphPainter(QImage& image, int cellLeft = 0);

    // Base objects, each drawn inside the rectangle given.
    void page(int x, int y, int w, int h);
    void textLines(int x, int y, int w, int count, int step = 2);
    void sheet(int x, int y, int w, int h, QColor header);
    void folder(int x, int y, int w, int h);
    void book(int x, int y, int w, int h, QColor cover);
    void floppy(int x, int y);
    void printer(int x, int y);
    void person(int x, int y, QColor shirt);
    void door(int x, int y);
    void calendar(int x, int y, int w, int h);
    void calculator(int x, int y);
    void palette(int x, int y);
    void funnel(int x, int y);
    void gear(int cx, int cy);
    void envelope(int x, int y, int w, int h);
    void padlock(int x, int y, bool open);
    void barChart(int x, int y);
    void tree(int x, int y);
    void database(int x, int y, int w, int h);
    void coin(int cx, int cy, int r);
    void house(int x, int y);
    void box(int x, int y, int w, int h);
    void factory(int x, int y);
    void clipboard(int x, int y);
    void paperclip(int x, int y);
    void chainLink(int x, int y);
    void eye(int x, int y);
    void speechBubble(int x, int y);
    void scissors(int x, int y);
    void questionMark(int x, int y);
    void ellipsis(int y);
    void letter(int x, int y, const QString& text, QColor colour, int pixelSize = 7);

    // Signs, usually laid over a base object's corner.
    void plus(int cx, int cy, int arm, QColor colour);
    void minus(int cx, int cy, int arm, QColor colour);
    void cross(int x, int y, int size, QColor colour);
    void checkMark(int x, int y, int size, QColor colour);
    void pencil(int x, int y, int length);
    void magnifier(int x, int y, int lensSize);
    void arrow(int x, int y, int length, int dx, int dy, QColor colour);
    void triangle(int x, int y, int size, int direction, QColor colour);
    void bar(int x, int y, int w, int h, QColor colour);
    void curvedArrow(int x, int y, bool clockwise, QColor colour);
    void boxedSign(int x, int y, bool withVerticalArm);

private:
    QPainter m_painter;
};

// Turns an image into its disabled look: every drawn pixel becomes a grey
// of its brightness, lightened, and the transparent key is kept.
void paintDisabledCopy(QImage& strip, int fromCell, int toCell);

}  // namespace osres

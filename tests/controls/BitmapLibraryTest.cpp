/*
 * Checks the built-in glyph library. Every number from 1 to GetMaxBmpID loads as a 16-pixel-high
 * strip of 16-pixel cells, with a transparent-colour corner, no empty cell, no repeat and a name.
 * Numbers outside that range, or a null target, answer false and leave the target untouched. The
 * navigation glyphs carry a grey disabled copy as a second cell.
 */
#include "controls/osres/GlyphSet.h"
#include "controls/osres/OsResD5.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QSet>

namespace {

// The colour these tests treat as transparent, the one found in each glyph's bottom-left pixel.
constexpr QRgb kKey = 0xFFFF00FF;

// Takes each cell as a square of the image's height, starting at x = cell·h, and answers true at
// the first pixel that is not the key colour.
bool hasDrawnPixel(const QImage& image, int cell)
{
    const int h = image.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < h; ++x)
            if (image.pixel(cell * h + x, y) != kKey) return true;
    return false;
}

}  // namespace

TEST(BitmapLibrary, HoldsEveryNumberUpToItsHighestWithoutGaps)
{
    const int max = GetMaxBmpID();
    // The forms ask for the look-up glyph 8, the phrase glyph 11 and the
    // account look-up glyph 84.
    ASSERT_GE(max, 84);
    QSet<QByteArray> seen;
    for (int id = 1; id <= max; ++id) {
        SCOPED_TRACE(id);
        QImage image;
        ASSERT_TRUE(LoadBmp(id, &image));
        ASSERT_EQ(image.height(), 16);
        ASSERT_EQ(image.width() % 16, 0);
        EXPECT_EQ(image.pixel(0, 15), kKey) << "bottom-left pixel names the transparent colour";
        for (int cell = 0; cell < image.width() / 16; ++cell)
            EXPECT_TRUE(hasDrawnPixel(image, cell)) << "cell " << cell << " is empty";
        // Raw pixel bytes are compared, so two numbers with identical pixels fail even though
        // their ids differ.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << "glyph " << id << " repeats an earlier one";
        seen.insert(bytes);
        EXPECT_FALSE(osres::glyphName(id).isEmpty());
    }
}

TEST(BitmapLibrary, RefusesNumbersOutsideTheSetAndLeavesTheTargetAlone)
{
    QImage target(3, 3, QImage::Format_RGB32);
    target.fill(Qt::green);
    // The ids are 0, a negative number, and one past the highest.
    for (int id : {0, -1, GetMaxBmpID() + 1}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(LoadBmp(id, &target));
        EXPECT_EQ(target.size(), QSize(3, 3));
        EXPECT_EQ(target.pixel(1, 1), QColor(Qt::green).rgb());
    }
    // A null target fails even for a valid number.
    EXPECT_FALSE(LoadBmp(8, nullptr));
}

TEST(BitmapLibrary, NavigationGlyphsCarryTheirDisabledImage)
{
    for (int id : {9, 10, 12, 13}) {
        SCOPED_TRACE(id);
        QImage strip;
        ASSERT_TRUE(LoadBmp(id, &strip));
        // A width of 32 means two cells: the enabled image, then the disabled one.
        ASSERT_EQ(strip.width(), 32);
        // Same shape, grey colours: every drawn pixel of the first image is
        // drawn in the second, and the second holds only greys.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb enabled = strip.pixel(x, y);
                const QRgb disabled = strip.pixel(16 + x, y);
                EXPECT_EQ(enabled == kKey, disabled == kKey);
                if (disabled != kKey) {
                    EXPECT_TRUE(qRed(disabled) == qGreen(disabled) && qGreen(disabled) == qBlue(disabled));
                }
            }
    }
    QImage lookup;
    ASSERT_TRUE(LoadBmp(8, &lookup));
    // Number 8 holds a single cell, with no disabled copy.
    EXPECT_EQ(lookup.width(), 16);
}

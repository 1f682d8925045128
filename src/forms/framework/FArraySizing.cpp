/*
 * Sizes the list picker from what it shows. A text's width is its code page 936 length times the
 * letter width plus 2.2. Each column takes its widest text plus 10, and is never under 80. Each
 * row takes the row height plus 4.4.
 */
#include "forms/framework/FArraySizing.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves round to the even neighbour, as the form's arithmetic always has.
int roundEven(double value)
{
    // Half-way values round to the even neighbour under the default rounding mode: 36.5 gives 36,
    // and 37.5 gives 38.
    return int(std::nearbyint(value));
}

int widestText(const QStringList& texts, double unit)
{
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, roundEven(FArrayTextLength(text) * unit));
    return widest;
}

}  // namespace

int FArrayTextLength(const QString& text)
{
    return int(qx::textToCodePageBytes(text, 936).size());
}

TFArrayLayout FArrayLayout(const QStringList& codes, const QStringList& names, const TFArrayMetrics& metrics)
{
    const double unit = metrics.letterWidth + 2.2;
    TFArrayLayout layout;
    layout.codeColumnWidth = std::max(80, widestText(codes, unit) + 10);
    layout.nameColumnWidth = std::max(80, widestText(names, unit) + 10);
    // The grid always keeps one row, even for an empty list.
    const int rows = std::max<qsizetype>(1, std::max(codes.size(), names.size()));
    layout.formWidth =
        std::min(metrics.screen.width() - 50, std::max(300, layout.codeColumnWidth + layout.nameColumnWidth + 45));
    layout.formHeight = std::min(metrics.screen.height() - 50,
                                 std::max(300, roundEven((metrics.rowHeight + 4.4) * rows) + metrics.panelHeight + 25));
    // With a 300-wide form and the designed 411, (300-411)/2 = -55.5 rounds to -56, so both
    // buttons move left.
    layout.buttonShift = roundEven((layout.formWidth - metrics.designedWidth) / 2.0);
    return layout;
}

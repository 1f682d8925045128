/*
 * Builds the display and edit pictures and the texts of percentage and numeric fields from decimal
 * counts and option flags, and turns entered texts back into numbers. Each function stands alone,
 * keeps no state and reads nothing but its arguments.
 */
#include "data/NumberFieldTexts.h"

#include <algorithm>
#include <cmath>

QString PercentEditMask()
{
    return QStringLiteral("###.##%;1; ");
}

QString PercentDisplayText(double value)
{
    // A stored 0.125 shows as "12.50%". The 3 is only a minimum width, so larger percentages widen
    // the text instead of being cut.
    return QString::asprintf("%3.2f%%", value * 100.0);
}

double PercentEntryValue(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('%'));
    t.remove(QLatin1Char(' '));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // "12.5 %" becomes 12.5 and is stored as 0.125. An unreadable, infinite or NaN entry gives 0
    // instead of failing.
    return ok && std::isfinite(v) ? v / 100.0 : 0.0;
}

QString NumberDisplayFormat(int decimals)
{
    if (decimals <= 0) return QStringLiteral("#,##0.#######");
    return QStringLiteral("#,##0.") + QString(std::min(decimals, 11), QLatin1Char('0'));
}

QString NumberEditFormat()
{
    return QStringLiteral("##0.#######");
}

QString NumberEditFormatFor(int decimals)
{
    if (decimals < 0) return NumberEditFormat();
    if (decimals == 0) return QStringLiteral("##0");
    return QStringLiteral("##0.") + QString(std::min(decimals, 20), QLatin1Char('#'));
}

QString NumberPicture(bool thousands, bool autoZero, int decimals)
{
    const int d = std::max(decimals, 0);
    QString picture = QStringLiteral("#") + (thousands ? QStringLiteral(",") : QString()) + QStringLiteral("##0");
    // A picture ending in a bare point would show it behind whole numbers.
    if (d > 0) picture += QLatin1Char('.') + QString(d, autoZero ? QLatin1Char('0') : QLatin1Char('#'));
    return picture;
}

std::optional<NumberLimit> ColumnNumberLimit(int precision, int scale, int fieldDecimals)
{
    const int whole = precision - scale;
    // With precision 7, scale 2 and field decimals 4, whole is 5 and decimals is min(4, 2) = 2, so
    // the limit is "99999.99".
    if (whole <= 0) return std::nullopt;
    const int decimals = std::max(0, std::min(fieldDecimals, scale));
    QString text(whole, QLatin1Char('9'));
    if (decimals > 0) text += QLatin1Char('.') + QString(decimals, QLatin1Char('9'));
    return NumberLimit{text.toDouble(), text};
}

std::optional<double> ParseNumberEntry(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char(','));
    // A blank entry counts as zero, while a text that is no number gives nullopt.
    if (t.isEmpty()) return 0.0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

/*
 * Turns numbers and day counts into display texts. formatFloat splits a picture into ';' sections,
 * picks one by the value's sign, parses it into a NumberPicture and hands it to applyPicture.
 * applyPicture rounds through roundedDigits on the decimal text, not on the binary value, then
 * pads, trims and groups the digits. formatDateTime walks a date-time picture and replaces runs of
 * letters with fields of the converted day count.
 */
#include "platform/core/ValueFormat.h"

#include "platform/core/Variant.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace qx {

namespace {

// Decimal digits of |value| rounded to `decimals` places, from its
// 15-significant-digit form.
struct DecimalText {
    QString integerDigits;   // no leading zeros; "0" for zero
    QString fractionDigits;  // exactly `decimals` digits
};

DecimalText roundedDigits(double value, int decimals)
{
    // The 15 significant digits come from scientific form. For 2.675 this is
    // "2.67500000000000e+00": digits "267500000000000", exponent 0.
    QString e = QString::number(std::fabs(value), 'e', 14);  // d.dddddddddddddde±XX
    int ePos = int(e.indexOf(QLatin1Char('e')));
    QString digits = e.left(ePos);
    digits.remove(QLatin1Char('.'));
    int exponent = e.mid(ePos + 1).toInt();
    // For 0.05 the exponent is -2, so pointPos is -1. The fraction then becomes "0" followed by
    // the digits, giving "05...".
    int pointPos = exponent + 1;  // integer digits before the point

    QString intPart, fracPart;
    if (pointPos <= 0) {
        intPart = QStringLiteral("0");
        fracPart = QString(-pointPos, QLatin1Char('0')) + digits;
    } else if (pointPos >= digits.size()) {
        intPart = digits + QString(pointPos - digits.size(), QLatin1Char('0'));
    } else {
        intPart = digits.left(pointPos);
        fracPart = digits.mid(pointPos);
    }

    // Rounding looks only at the first dropped digit. For 2.675 with 2 decimals, fracPart[2] is
    // '5', so the value rounds up.
    bool roundUp = fracPart.size() > decimals && fracPart[decimals] >= QLatin1Char('5');
    fracPart = fracPart.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    // The carry runs through integer and fraction digits together: 9.96 to 1 decimal gives "99",
    // which becomes "00", and a leading 1 makes "100". That splits into "10" and "0".
    if (roundUp) {
        QString all = intPart + fracPart;
        int i = int(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[i] == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) all.prepend(QLatin1Char('1'));
        intPart = all.left(all.size() - decimals);
        fracPart = all.right(decimals);
    }
    while (intPart.size() > 1 && intPart[0] == QLatin1Char('0')) intPart.remove(0, 1);
    // The integer part keeps a single "0" when nothing else is left.
    return {intPart, fracPart};
}

QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        // Inside quotes a ';' is kept as text. The quotes themselves stay in the section, so
        // parsePicture can strip them.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            // An empty section is kept so that later sections keep their positions; formatFloat
            // skips empty ones.
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// One section's picture: the literals around the number and the shape of
// the number itself.
struct NumberPicture {
    QString prefix, suffix;
    int minIntegerDigits = 0;
    int requiredDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasPlaceholders = false;
};

NumberPicture parsePicture(const QString& section)
{
    NumberPicture p;
    bool afterPoint = false;
    QChar quote;
    // Literal characters before the first placeholder go to the prefix and the rest to the suffix.
    // "(#,##0)" gives "(" and ")".
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (p.hasPlaceholders ? p.suffix : p.prefix) += c;
            continue;
        }
        switch (c.unicode()) {
        case '"':
        case '\'': quote = c; break;
        case '0':
            p.hasPlaceholders = true;
            if (afterPoint) {
                // The last '0' after the point sets how many decimals must show: "0.0##" needs 1
                // and allows 3.
                p.requiredDecimals = ++p.maxDecimals;
            } else
                ++p.minIntegerDigits;
            break;
        case '#':
            p.hasPlaceholders = true;
            if (afterPoint) ++p.maxDecimals;
            break;
        case '.':
            if (!afterPoint) {
                afterPoint = true;
                p.hasPlaceholders = true;
            }
            break;
        case ',':
            // A ',' is not copied as a literal; after the point it is dropped.
            if (!afterPoint) p.thousands = true;
            break;
        default: (p.hasPlaceholders ? p.suffix : p.prefix) += c;
        }
    }
    return p;
}

QString groupThousands(const QString& digits)
{
    QString out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: "1234567"
        // becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString applyPicture(const NumberPicture& p, double magnitude, bool minus)
{
    // A section with no placeholders shows only its literals, with the sign when minus is true.
    if (!p.hasPlaceholders) return (minus ? QStringLiteral("-") : QString()) + p.prefix + p.suffix;
    DecimalText d = roundedDigits(magnitude, p.maxDecimals);
    // Trailing zeros are dropped down to the required decimals, so 1.5 with "0.00#" shows "1.50".
    QString frac = d.fractionDigits;
    while (frac.size() > p.requiredDecimals && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    QString integer = d.integerDigits;
    // Without a '0' before the point, a zero integer part disappears: 0.5 with "#.##" gives ".5".
    if (integer == QLatin1String("0") && p.minIntegerDigits == 0) integer.clear();
    if (integer.size() < p.minIntegerDigits) integer = integer.rightJustified(p.minIntegerDigits, QLatin1Char('0'));
    if (p.thousands) integer = groupThousands(integer);
    // Zero is judged on the rounded digits, so -0.001 with "0.00" shows "0.00" rather than
    // "-0.00".
    bool isZero = d.integerDigits == QLatin1String("0") && std::all_of(d.fractionDigits.begin(), d.fractionDigits.end(),
                                                                       [](QChar c) { return c == QLatin1Char('0'); });
    QString number = integer + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
    return (minus && !isZero ? QStringLiteral("-") : QString()) + p.prefix + number + p.suffix;
}

}  // namespace

QString floatToText(double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(value, 'g', 15);
}

QString formatFloat(const QString& format, double value)
{
    // NaN and infinities skip the picture entirely.
    if (format.isEmpty() || !std::isfinite(value)) return floatToText(value);
    QStringList sections = splitSections(format);
    // The zero section is chosen only for an exact 0.0; small values that round to zero use the
    // other sections.
    if (value == 0.0 && sections.size() >= 3 && !sections[2].isEmpty())
        return applyPicture(parsePicture(sections[2]), 0.0, false);
    // The negative section gets the magnitude and no minus sign, so its own literals, for example
    // parentheses, mark the sign.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return applyPicture(parsePicture(sections[1]), -value, false);
    return applyPicture(parsePicture(sections[0]), std::fabs(value), value < 0);
}

QString formatDateTime(const QString& format, double days)
{
    QDateTime dt = daysToDateTime(days);
    if (format.isEmpty()) return Variant::fromDate(days).toString();
    const QDate date = dt.date();
    const QTime time = dt.time();
    QString out;
    bool lastWasHour = false;
    int i = 0;
    const int n = int(format.size());
    // The run length counts letters regardless of case, so "YYyy" counts as four.
    auto run = [&](QChar c) {
        int j = i;
        while (j < n && format[j].toLower() == c) ++j;
        return j - i;
    };
    while (i < n) {
        QChar c = format[i];
        QChar lc = c.toLower();
        // An unterminated quote copies the rest of the format as literal text.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int end = int(format.indexOf(c, i + 1));
            if (end < 0) end = n;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        int len = (lc == QLatin1Char('y') || lc == QLatin1Char('m') || lc == QLatin1Char('d') ||
                   lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s') || lc == QLatin1Char('z'))
                      ? run(lc)
                      : 1;
        auto num = [&](int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); };
        switch (lc.unicode()) {
        case 'y': out += len >= 3 ? num(date.year(), 4) : num(date.year() % 100, 2); break;
        case 'm':
            // An 'm' run following an hour, with only ':' or blanks between, means minutes:
            // "hh:mm" shows minutes, while "mm/dd" shows the month.
            if (lastWasHour)
                out += num(time.minute(), len >= 2 ? 2 : 1);
            else
                out += num(date.month(), len >= 2 ? 2 : 1);
            break;
        case 'd': out += num(date.day(), len >= 2 ? 2 : 1); break;
        case 'h': out += num(time.hour(), len >= 2 ? 2 : 1); break;
        case 'n': out += num(time.minute(), len >= 2 ? 2 : 1); break;
        case 's': out += num(time.second(), len >= 2 ? 2 : 1); break;
        case 'z': out += num(time.msec(), 3); break;
        default: out += c;
        }
        // Any field or literal other than ':' and blanks clears the hour flag, so the 'm' in
        // "hh/mm" is a month.
        if (lc == QLatin1Char('h'))
            lastWasHour = true;
        else if (lc != QLatin1Char(':') && !lc.isSpace())
            lastWasHour = false;
        i += len;
    }
    return out;
}

}  // namespace qx

#include "query/QueryTexts.h"

#include "platform/core/ValueFormat.h"

#include <cmath>

namespace {

bool isWordBoundary(QChar c)
{
    // These are the only separators around a whole word; a tab, semicolon or dot next to the name
    // makes the test fail.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' ') || c == QLatin1Char(',');
}

// Digits, one decimal point, an optional sign and exponent: what the float
// conversion of the value editors accepts. Rules out "inf", "nan" and hex.
bool isPlainDecimal(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only ASCII digits are counted, because QChar::isDigit alone would also accept the digits of
    // other scripts.
    auto digitsFrom = [&](qsizetype& pos) {
        const qsizetype start = pos;
        while (pos < n && text[pos].isDigit() && text[pos].unicode() < 128) ++pos;
        return pos - start;
    };
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    qsizetype mantissaDigits = digitsFrom(i);
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        mantissaDigits += digitsFrom(i);
    }
    // A lone sign or "." has no mantissa digits and fails, while ".5" and "5." both pass.
    if (mantissaDigits == 0) return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
        // "1e" and "1e+" fail because the exponent needs at least one digit.
        if (digitsFrom(i) == 0) return false;
    }
    // Trailing text such as "12abc" or an inner blank leaves i short of n and fails.
    return i == n;
}

}  // namespace

bool IsWholeWordIn(const QString& name, const QString& list)
{
    if (name.isEmpty()) return false;
    // Only the first hit is checked: the name "MB00" in "MB001,MB00" is found inside "MB001",
    // fails the end check and gives false, even though it appears whole later.
    const qsizetype at = list.indexOf(name);
    if (at < 0) return false;
    const qsizetype end = at + name.size();
    const bool startsWord = at == 0 || isWordBoundary(list[at - 1]);
    const bool endsWord = end == list.size() || isWordBoundary(list[end]);
    return startsWord && endsWord;
}

QString NormalisedNumberText(const QString& value)
{
    const QString text = value.trimmed();
    if (!isPlainDecimal(text)) return {};
    bool ok = false;
    double number = text.toDouble(&ok);
    // The scanner passes "1e999", but it overflows to a non-finite value and is rejected here.
    if (!ok || !std::isfinite(number)) return {};
    // -0.0 compares equal to 0.0, so this assignment turns negative zero into positive zero.
    if (number == 0.0) number = 0.0;  // no "-0"
    return qx::floatToText(number);
}

QString NormalisedConnective(const QString& connective)
{
    const QString text = connective.trimmed();
    // An empty or blank cell counts as AND, the grid's default; mixed case such as "And" is
    // accepted.
    if (text.isEmpty() || text.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0) return QStringLiteral("AND");
    if (text.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0) return QStringLiteral("OR");
    return {};
}

/*
 * Parses colon-separated spans into signed second counts, adds them, and formats the sum again
 * with SecondsToSpan.
 */
#include "lib/TimeSpans.h"

#include "lib/Texts.h"

#include <optional>

namespace {

std::optional<qint64> spanSeconds(const QString& span)
{
    QString text = span.trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    // Rejects anything shorter than 8 characters after the sign, or without exactly three fields,
    // so "1:2:3" fails even though its fields are digits.
    if (text.size() < 8 || TokenCount(text, QStringLiteral(":")) != 3) return std::nullopt;
    qint64 seconds = 0;
    const qint64 unitOf[] = {3600, 60, 1};
    for (int field = 0; field < 3; ++field) {
        const QString digits = GetToken(text, QStringLiteral(":"), field + 1);
        bool ok = !digits.isEmpty();
        for (QChar c : digits) ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // Up to 12 digits keep any sum of two spans inside 64 bits.
        if (!ok || digits.size() > 12) return std::nullopt;
        // For "0011:15:30" this sums 11 × 3600 + 15 × 60 + 30 = 40530; minutes and seconds are not
        // limited to 59.
        seconds += digits.toLongLong() * unitOf[field];
    }
    return negative ? -seconds : seconds;
}

}  // namespace

QString SecondsToSpan(qint64 seconds)
{
    // The magnitude as unsigned, so that the most negative count works too.
    const quint64 magnitude = seconds < 0 ? 0 - quint64(seconds) : quint64(seconds);
    // -3661 gives "-0001:01:01"; hours wider than four digits are written in full.
    return (seconds < 0 ? QStringLiteral("-") : QString()) + ZeroPadInt(4, qint64(magnitude / 3600)) +
           QLatin1Char(':') + ZeroPadInt(2, qint64(magnitude / 60 % 60)) + QLatin1Char(':') +
           ZeroPadInt(2, qint64(magnitude % 60));
}

qx::Variant AddTimeSpans(const QString& spanA, const QString& spanB, int sign)
{
    qx::Variant result = qx::Variant::array({qx::Variant(qint64(0)), qx::Variant(QStringLiteral("000:00:00"))});
    // Any other sign, or an invalid span, returns the neutral pair as built above.
    if (sign != 1 && sign != -1) return result;
    const std::optional<qint64> a = spanSeconds(spanA);
    const std::optional<qint64> b = spanSeconds(spanB);
    if (!a || !b) return result;
    const qint64 total = *a + sign * *b;
    return qx::Variant::array({qx::Variant(total), qx::Variant(SecondsToSpan(total))});
}

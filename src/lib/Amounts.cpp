/*
 * RoundFloat and CompareFloat first reduce a value to its 15 significant digits: toDecimal prints
 * it in scientific form and keeps the digits and a power of ten. RoundFloat then does the rounding
 * on a decimal digit string, not on the double. It adds the 1e-12 nudge, cuts the string at the
 * wanted place, carries a 5 or more upwards and parses the result back. CompareFloat round-trips
 * both values through the 15 digits and then compares their difference against 1e-10.
 */
#include "lib/Amounts.h"

#include "platform/core/Variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kNudgePlaces = 12;   // the nudge is 1e-12
constexpr int kMaxDecimals = 340;  // beyond any digit a double can hold

// Throws qx::VariantError for NaN or infinity; toDecimal calls it first, so both public functions
// reject these values.
void requireFinite(double value)
{
    if (std::isfinite(value)) return;
    throw qx::VariantError(QStringLiteral("'%1' is not a valid floating point value")
                               .arg(std::isnan(value) ? QStringLiteral("NAN") : QStringLiteral("INF")));
}

// |value| with 15 significant digits as an exact decimal:
// digits × 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Decimal toDecimal(double value)
{
    requireFinite(value);
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                       kSignificantDigits - 1);
    const std::string text(buffer, written.ptr);  // "d.dddddddddddddde+XX"
    const std::size_t e = text.find('e');
    Decimal d;
    d.negative = std::signbit(value);
    // Keeps the lead digit and the 14 after the point, e.g. "2.67500000000000e+00" gives the
    // 15-digit integer "267500000000000".
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    // Shifts the exponent so that the digits read as an integer; for 2.675 it is 0 - 14 = -14.
    d.exponent = std::stoi(text.substr(e + 1)) - (kSignificantDigits - 1);
    return d;
}

double fromText(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double normalised(double value)
{
    const Decimal d = toDecimal(value);
    // The round-trip drops binary noise past 15 digits, e.g. 0.30000000000000004 becomes 0.3.
    const double magnitude = fromText(d.digits + "e" + std::to_string(d.exponent));
    return d.negative ? -magnitude : magnitude;
}

// Adds one unit at the given place counted from the right (0 = last digit).
void addUnitAt(std::string& digits, std::size_t place)
{
    // Walks left from the digit at the given place and carries through each '9'.
    std::size_t i = digits.size() - 1 - place;
    for (;;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
        if (i == 0) {
            // A carry out of the leading digit lengthens the string: "999" plus one at place 0
            // gives "1000".
            digits.insert(digits.begin(), '1');
            return;
        }
        --i;
    }
}

bool isZero(const std::string& digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

}  // namespace

double RoundFloat(int decimals, double value)
{
    // A negative count becomes 0 and a count above 340 becomes 340.
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    Decimal d = toDecimal(value);
    // A zero, including -0.0, returns +0.0 and gets no nudge.
    if (isZero(d.digits)) return 0.0;

    // Fixed point with `scale` places after the point, enough to hold the
    // digits, the nudge and the wanted decimals exactly.
    const int scale = std::max({kNudgePlaces, decimals, -d.exponent});
    // The trailing zeros make the string hold the value times 10^scale. For 2.675 at 2 decimals
    // the scale is 14, so no zeros are added.
    std::string fixed = d.digits + std::string(std::size_t(d.exponent + scale), '0');
    // For 2.675 this adds one at place 2, giving "267500000000100".
    addUnitAt(fixed, std::size_t(scale - kNudgePlaces));  // 1e-12 away from zero

    const std::size_t dropped = std::size_t(scale - decimals);
    // For a very small value, pads on the left so at least one digit stays after the cut. For
    // 0.0004 at 0 decimals the string has 15 digits but 18 are dropped, so 4 zeros are inserted.
    if (fixed.size() <= dropped) fixed.insert(0, dropped + 1 - fixed.size(), '0');
    // The first dropped digit decides the rounding. In the 2.675 trace it is fixed[3] = '5', so
    // "267" becomes "268".
    const bool roundsUp = dropped > 0 && fixed[fixed.size() - dropped] >= '5';
    fixed.resize(fixed.size() - dropped);
    if (roundsUp) addUnitAt(fixed, 0);

    // Parses the digits with the decimals as a negative exponent, e.g. "268e-2" is 2.68.
    const double magnitude = fromText(fixed + "e-" + std::to_string(decimals));
    return d.negative ? -magnitude : magnitude;
}

int CompareFloat(double a, double b)
{
    const double difference = normalised(a) - normalised(b);
    // Differences under 1e-10 count as equal after normalising, in either order.
    if (std::fabs(difference) < 1e-10) return 0;
    return difference < 0 ? -1 : 1;
}

#pragma once
// Formats and texts of numeric fields: percentages, the display and edit
// pictures of numbers by decimals, the pictures of the amount and quantity
// display options, and the largest value a column takes. Pure functions.

#include <QString>

#include <optional>

QString PercentEditMask();  // "###.##%;1; "
// The value times 100 with two decimals and a percent sign ("12.50%").
QString PercentDisplayText(double value);
// The entry without "%" and blanks, divided by 100; 0 when it is no number.
double PercentEntryValue(const QString& text);

// "#,##0.#######" for 0 decimals (or fewer); "#,##0." and n zeros for n > 0
// decimals, at most 11.
QString NumberDisplayFormat(int decimals);
// "##0.#######".
QString NumberEditFormat();
// The edit picture of a numeric field with a known number of decimals:
// "##0" followed by the decimal point and one "#" per decimal (a single
// point, and none for whole numbers); without known decimals (-1) the
// general "##0.#######".
QString NumberEditFormatFor(int decimals);

// The display picture of amounts and quantities: thousands grouping when
// `thousands` is on; `decimals` places, zeros kept when `autoZero` is on,
// otherwise shown only when significant.
QString NumberPicture(bool thousands, bool autoZero, int decimals);

// The largest magnitude a column of `precision` total digits with `scale`
// decimals holds for a field showing `fieldDecimals` decimals (a negative
// count shows none): (precision - scale) nines, and min(fieldDecimals,
// scale) nines behind the point. None when precision - scale <= 0.
struct NumberLimit {
    double value = 0;
    QString text;  // "99999.99"
};
std::optional<NumberLimit> ColumnNumberLimit(int precision, int scale, int fieldDecimals);

// An entered number: blanks and thousands separators removed, empty is 0.
// None when the text is no number.
std::optional<double> ParseNumberEntry(const QString& text);

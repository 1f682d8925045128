#pragma once
// Number and date texts as fields show them: the general float text, the
// picture formats of DisplayFormat / EditFormat ("#,##0.00", "0.###",
// "#,##0.;(#,##0.);zero") and date-time pictures ("yyyy/mm/dd hh:nn").

#include <QString>

namespace qx {

// Up to 15 significant digits, no exponent for ordinary magnitudes, "." as
// decimal separator: the text a float field gives without a format.
QString floatToText(double value);

// Picture formatting of a number. '0' forces a digit, '#' shows a digit
// when significant, '.' places the decimal point, ',' among the integer
// placeholders groups thousands; quoted text and other characters are
// copied; up to three sections separated by ';' serve positive, negative
// and zero values. Rounding is half away from zero on the decimal digits
// the user sees (15 significant), so 2.675 with "0.00" gives 2.68.
// An empty format gives floatToText.
QString formatFloat(const QString& format, double value);

// Picture formatting of a date-time (day count since 1899-12-30): yyyy, yy,
// m, mm (month; minutes right after an hour), d, dd, h, hh, n, nn, s, ss,
// zzz, quoted literals; other characters are copied. An empty format gives
// the date, and the time when it is not midnight.
QString formatDateTime(const QString& format, double days);

}  // namespace qx

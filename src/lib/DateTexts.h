#pragma once
// Dates and the date texts that the screens and the application server
// exchange. A date is a day count (0 = 1899-12-30, the fraction is the time
// of day); 0 also stands for "no date".
//
// Date format numbers: 1 year-month-day, 2 month-day-year, 3 day-month-year
// (4-digit years), 4 and 5 year-month-day with the Republic-of-China era
// year (Gregorian year minus 1911) of at least 2 and 3 digits. The separator
// is the first character of the separator text (none when it is empty).
// Compact dates are "YYYYMMDD", compact date-times "YYYYMMDDhhnnsszzz".

#include <QString>

// The date as text of the format; empty for the date 0 or an unknown format.
QString DateToFmtStr(int formatNo, const QString& separator, double date);
// The same followed by " hh:nn:ss:zzz".
QString DateTimeToFmtStr(int formatNo, const QString& separator, double dateTime);

// Parses a date text of the format. A day beyond the month's end rolls over
// into the following month ("2026/02/30" is 2 March 2026). Gives 0 for an
// invalid year or month, a field that is missing, not a number or not above
// 0, or an unknown format. With an empty separator the fields are taken by
// position in the format's own layout (see FmtStrToYMD).
double FmtStrToDate(const QString& text, int formatNo, const QString& separator);

// Turns a date text of the format into a compact date text ("0" when the
// text is empty or a field is not above 0; the calendar is not checked).
// With an empty separator the fields are taken by position: formats 1, 4
// and 5 end in month and day of 2 digits each with the year in front of them
// (the first 4 characters for format 1), formats 2 and 3 begin with two
// 2-digit fields followed by the 4-digit year.
QString FmtStrToYMD(const QString& text, int formatNo, const QString& separator);

// Compact date text to a date; 0 unless it is a valid calendar date.
double YMDToDate(const QString& text);

// True for an empty text, or a valid compact date from "17530101" to
// "99991231".
bool IsValidYMD(const QString& text);

// Compact date-time text to a date-time; only the time of day when the year,
// month or day is zero; 0 for any invalid part.
double YMDHMSToDateTime(const QString& text);

// An entered year-month ("2026/05", "05/2026", "115/05" ...) as the six
// digits "YYYYMM"; empty for an empty text, a part that is missing or not
// above "0", or a format number outside 1..5. With an empty separator the
// parts are taken by position (the month is the last two digits for
// formats 1, 4 and 5, the first two for formats 2 and 3).
QString ComposeYearMonth(const QString& Text, int FormatNo, const QString& Separator);

#pragma once
// Date and year-month values of query conditions, turned into the compact
// texts the database stores.
//
// Date-order codes: 1 year-month-day, 2 month-day-year, 3 day-month-year,
// 4 and 5 year-month-day with the Republic-of-China year (plus 1911).

#include <QString>

// The trimmed text split at `separator` into exactly three non-negative
// integers, formatted "%d%.2d%.2d" as year, month, day in the order of the
// date-order code. Empty for an empty text, a part that is not a number, a
// count of parts other than three, an empty separator or an unknown code.
QString DateTextToYMD(const QString& text, int dateOrder, const QString& separator);

// An entered year-month as "YYYYMM" (the radical data module's rule);
// empty when it cannot be read.
QString YearMonthToCompact(const QString& text, int dateOrder, const QString& separator);

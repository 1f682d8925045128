/*
 * Splits an entered date into three numbers and orders them as year, month and day by the
 * date-order code; year-months are passed on to ComposeYearMonth.
 */
#include "query/DateCondition.h"

#include "lib/DateTexts.h"

#include <QStringList>

namespace {

bool readPart(const QString& part, int& value)
{
    const QString text = part.trimmed();
    bool ok = false;
    value = text.toInt(&ok);
    // Negative numbers are refused, so a stray minus sign makes the whole date unreadable.
    return ok && value >= 0;
}

}  // namespace

QString DateTextToYMD(const QString& text, int dateOrder, const QString& separator)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || separator.isEmpty()) return {};
    const QStringList parts = trimmed.split(separator);
    if (parts.size() != 3) return {};
    int p1 = 0, p2 = 0, p3 = 0;
    if (!readPart(parts[0], p1) || !readPart(parts[1], p2) || !readPart(parts[2], p3)) return {};

    int year = 0, month = 0, day = 0;
    switch (dateOrder) {
    case 1:
        year = p1;
        month = p2;
        day = p3;
        break;
    case 2:
        year = p3;
        month = p1;
        day = p2;
        break;
    case 3:
        year = p3;
        month = p2;
        day = p1;
        break;
    case 4:
    case 5:
        // Codes 4 and 5 put the Republic-of-China year first: "12/3/4" gives year 1923, month 3,
        // day 4.
        year = p1 + 1911;
        month = p2;
        day = p3;
        break;
    default: return {};
    }
    // %.2d pads month and day to two digits and the year is left unpadded, so 1923, 3, 4 give
    // "19230304".
    return QString::asprintf("%d%.2d%.2d", year, month, day);
}

QString YearMonthToCompact(const QString& text, int dateOrder, const QString& separator)
{
    return ComposeYearMonth(text, dateOrder, separator);
}

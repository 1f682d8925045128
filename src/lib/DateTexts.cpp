/*
 * Converts between day counts and formatted or compact date texts. Parsing splits a text into
 * three fields, either by separator or by position (fieldsOf), reads them as numbers and reorders
 * them to year, month and day (inCalendarOrder). Formatting splits a day count into a date and
 * milliseconds (splitDayCount) and writes the fields in the format's order (datePart). Day 0 is
 * 1899-12-30, and all counts are taken relative to it.
 */
#include "lib/DateTexts.h"

#include "lib/Texts.h"

#include <QDate>
#include <cmath>

namespace {

constexpr int kRocYearOffset = 1911;
constexpr qint64 kMsecsPerDay = 86400000;

const QDate& dayZero()
{
    // A function-local static, built once on first use.
    static const QDate zero(1899, 12, 30);
    return zero;
}

double dayCountOf(const QDate& date)
{
    return double(dayZero().daysTo(date));
}

// A day count split the way the platform reads it: the whole part is the
// calendar day, the fraction's magnitude the time of day (also for days
// before day 0), rounded to the millisecond.
struct DayParts {
    QDate date;
    qint64 msecOfDay = 0;
    int hour() const { return int(msecOfDay / 3600000); }
    int minute() const { return int(msecOfDay / 60000 % 60); }
    int second() const { return int(msecOfDay / 1000 % 60); }
    int msec() const { return int(msecOfDay % 1000); }
};

bool splitDayCount(double days, DayParts& parts)
{
    // Rejects non-finite counts and any count beyond 3 million days in magnitude.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return false;
    const double whole = std::trunc(days);
    parts.date = dayZero().addDays(qint64(whole));
    // The fraction is taken by magnitude: -1.25 gives 1899-12-29 at 06:00.
    parts.msecOfDay = std::llround(std::fabs(days - whole) * double(kMsecsPerDay));
    // Rounding can reach a full day, e.g. 0.99999999999 rounds to 86400000 ms. That moves on to
    // the next day at 00:00:00.000.
    if (parts.msecOfDay >= kMsecsPerDay) {
        parts.date = parts.date.addDays(1);
        parts.msecOfDay = 0;
    }
    return parts.date.isValid();
}

QString separatorChar(const QString& separator)
{
    return separator.left(1);
}

bool isRocFormat(int formatNo)
{
    return formatNo == 4 || formatNo == 5;
}

QString datePart(int formatNo, const QString& separator, const QDate& date)
{
    const QString sep = separatorChar(separator);
    const int y = date.year(), m = date.month(), d = date.day();
    switch (formatNo) {
    // E.g. 2026-05-07 with separator "-" gives "2026-05-07".
    case 1: return ZeroPadInt(4, y) + sep + ZeroPadInt(2, m) + sep + ZeroPadInt(2, d);
    case 2: return ZeroPadInt(2, m) + sep + ZeroPadInt(2, d) + sep + ZeroPadInt(4, y);
    case 3: return ZeroPadInt(2, d) + sep + ZeroPadInt(2, m) + sep + ZeroPadInt(4, y);
    // ROC year is the Gregorian year minus 1911, so 2026 is 115; format 5 writes "115/05/07".
    case 4: return ZeroPadInt(2, y - kRocYearOffset) + sep + ZeroPadInt(2, m) + sep + ZeroPadInt(2, d);
    case 5: return ZeroPadInt(3, y - kRocYearOffset) + sep + ZeroPadInt(2, m) + sep + ZeroPadInt(2, d);
    default: return {};
    }
}

// The three fields of a date text as written, in the order of the format.
struct DateFields {
    QString first, second, third;
};

// Without a separator the fields are cut by position in the format's own
// layout: the year-first formats end in 2-digit month and day, the others
// begin with two 2-digit fields.
DateFields fieldsByPosition(const QString& text, int formatNo)
{
    switch (formatNo) {
    case 1: return {text.mid(0, 4), text.mid(4, 2), text.mid(6, 2)};
    case 2:
    case 3: return {text.mid(0, 2), text.mid(2, 2), text.mid(4, 4)};
    default: {
        // Formats 4 and 5: everything before the last four characters is the year, so "1150507"
        // splits into "115", "05" and "07"; a text shorter than four gives an empty year.
        const qsizetype yearLength = std::max<qsizetype>(0, text.size() - 4);
        return {text.left(yearLength), text.mid(yearLength, 2), text.mid(yearLength + 2, 2)};
    }
    }
}

DateFields fieldsOf(const QString& text, int formatNo, const QString& separator)
{
    const QString sep = separatorChar(separator);
    // Only the positional path trims the whole text; the separator path trims each field taken by
    // CutToken.
    if (sep.isEmpty()) return fieldsByPosition(text.trimmed(), formatNo);
    QString rest = text;
    DateFields fields;
    fields.first = CutToken(rest, sep).trimmed();
    fields.second = CutToken(rest, sep).trimmed();
    fields.third = CutToken(rest, sep).trimmed();
    return fields;
}

// Returns the fallback for a field that is empty or not an integer; callers pass -1 or 0 and then
// reject anything not above 0.
int numberOr(const QString& field, int fallback)
{
    bool ok = false;
    const int value = field.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Year, month and day as numbers in calendar order, with the ROC era
// already turned into the Gregorian year.
struct YearMonthDay {
    int year = 0, month = 0, day = 0;
};

YearMonthDay inCalendarOrder(int formatNo, int first, int second, int third)
{
    switch (formatNo) {
    case 2: return {third, first, second};
    case 3: return {third, second, first};
    // Formats 1, 4 and 5 are year first; ROC year 115 becomes 2026.
    default: return {isRocFormat(formatNo) ? first + kRocYearOffset : first, second, third};
    }
}

bool isKnownFormat(int formatNo)
{
    return formatNo >= 1 && formatNo <= 5;
}

bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A compact date of exactly 8 digits that names a calendar day.
bool compactDate(const QString& text, QDate& date)
{
    if (text.size() != 8 || !allDigits(text)) return false;
    date = QDate(text.mid(0, 4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    // Both the month and day must exist in the calendar, e.g. "20260230" fails, and the year must
    // be above 0.
    return date.isValid() && date.year() > 0;
}

}  // namespace

QString DateToFmtStr(int formatNo, const QString& separator, double date)
{
    DayParts parts;
    // A count of 0 means no date; datePart returns an empty text for an unknown format, so no
    // format check is needed here.
    if (date == 0 || !splitDayCount(date, parts)) return {};
    return datePart(formatNo, separator, parts.date);
}

QString DateTimeToFmtStr(int formatNo, const QString& separator, double dateTime)
{
    DayParts parts;
    if (dateTime == 0 || !isKnownFormat(formatNo) || !splitDayCount(dateTime, parts)) return {};
    return datePart(formatNo, separator, parts.date) + QLatin1Char(' ') + ZeroPadInt(2, parts.hour()) +
           QLatin1Char(':') + ZeroPadInt(2, parts.minute()) + QLatin1Char(':') + ZeroPadInt(2, parts.second()) +
           QLatin1Char(':') + ZeroPadInt(3, parts.msec());
}

double FmtStrToDate(const QString& text, int formatNo, const QString& separator)
{
    if (text.trimmed().isEmpty() || !isKnownFormat(formatNo)) return 0;
    const DateFields f = fieldsOf(text, formatNo, separator);
    const int first = numberOr(f.first, -1), second = numberOr(f.second, -1), third = numberOr(f.third, -1);
    // Any field that is missing, not a number, or zero or below makes the whole result 0.
    if (first <= 0 || second <= 0 || third <= 0) return 0;
    const YearMonthDay ymd = inCalendarOrder(formatNo, first, second, third);
    // Only the year and month are checked here. The day is added as an offset, so "2026/02/30" is
    // Feb 1 plus 29 days, which is 2026-03-02.
    const QDate firstOfMonth(ymd.year, ymd.month, 1);
    // Years above 9999 are refused even when QDate could hold them.
    if (ymd.year > 9999 || !firstOfMonth.isValid()) return 0;
    // Day one of the month plus (day - 1): a day past the month's end rolls on.
    return dayCountOf(firstOfMonth) + (ymd.day - 1);
}

QString FmtStrToYMD(const QString& text, int formatNo, const QString& separator)
{
    if (text.isEmpty() || !isKnownFormat(formatNo)) return QStringLiteral("0");
    const DateFields f = fieldsOf(text, formatNo, separator);
    const int first = numberOr(f.first, 0), second = numberOr(f.second, 0), third = numberOr(f.third, 0);
    if (first <= 0 || second <= 0 || third <= 0) return QStringLiteral("0");
    const YearMonthDay ymd = inCalendarOrder(formatNo, first, second, third);
    // The fields are padded as they are, with no calendar check: "2026/02/30" gives "20260230".
    return ZeroPadInt(4, ymd.year) + ZeroPadInt(2, ymd.month) + ZeroPadInt(2, ymd.day);
}

double YMDToDate(const QString& text)
{
    QDate date;
    return compactDate(text, date) ? dayCountOf(date) : 0;
}

bool IsValidYMD(const QString& text)
{
    if (text.isEmpty()) return true;
    QDate date;
    // Both bounds are 8-digit texts, so comparing the texts orders them as dates.
    return compactDate(text, date) && text >= QLatin1String("17530101") && text <= QLatin1String("99991231");
}

double YMDHMSToDateTime(const QString& text)
{
    if (text.size() != 17 || !allDigits(text)) return 0;
    const int year = text.mid(0, 4).toInt(), month = text.mid(4, 2).toInt(), day = text.mid(6, 2).toInt();
    const int hour = text.mid(8, 2).toInt(), minute = text.mid(10, 2).toInt();
    const int second = text.mid(12, 2).toInt(), msec = text.mid(14, 3).toInt();
    if (hour > 23 || minute > 59 || second > 59) return 0;
    // E.g. "20260507123000500" gives 12:30:00.500, which is 45000500 / 86400000 of a day.
    const double timeOfDay = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(kMsecsPerDay);
    // With any date part zero, the text holds a pure time of day with no date, e.g.
    // "00000000120000000" gives 0.5.
    if (year == 0 || month == 0 || day == 0) return timeOfDay;
    const QDate date(year, month, day);
    if (!date.isValid()) return 0;
    // Before day 0 the time of day counts away from zero, as splitDayCount reads it.
    const double days = dayCountOf(date);
    return days < 0 ? days - timeOfDay : days + timeOfDay;
}

namespace {
bool aboveZeroText(const QString& text)
{
    // A text comparison, not a numeric one: "1" and "05" pass, while "" and "0" do not.
    return text.compare(QLatin1String("0")) > 0;
}
}  // namespace

QString ComposeYearMonth(const QString& Text, int FormatNo, const QString& Separator)
{
    const QString text = Text.trimmed();
    if (text.isEmpty() || FormatNo < 1 || FormatNo > 5) return {};
    const QString separator = Separator.left(1);
    const bool monthFirst = FormatNo == 2 || FormatNo == 3;
    QString first, second;
    if (separator.isEmpty()) {
        // Without a separator, year-first formats take all but the last two characters as the
        // year, and month-first formats take the first two as the month.
        first = monthFirst ? text.left(2) : text.left(text.size() - 2);
        second = monthFirst ? text.mid(2) : text.right(2);
    } else {
        first = GetToken(text, separator, 1);
        second = GetToken(text, separator, 2);
    }
    first = first.trimmed();
    second = second.trimmed();
    if (!aboveZeroText(first) || !aboveZeroText(second)) return {};
    const QString yearText = monthFirst ? second : first;
    const QString monthText = monthFirst ? first : second;
    bool ok = false;
    qint64 year = yearText.toLongLong(&ok);
    if (!ok) year = 0;
    // Formats 4 and 5 carry ROC years, so "115/05" becomes year 2026.
    if (FormatNo >= 4) year += 1911;
    return PadLeft(QString::number(year), {4, int('0')}) + PadLeft(monthText, {2, int('0')});
}

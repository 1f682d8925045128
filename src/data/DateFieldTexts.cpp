/*
 * Implements the digit-string date texts on top of a few local helpers. numberOf and inRange parse
 * trimmed text, separatorChar keeps one separator character, and rocYearText turns a Gregorian
 * year into an era year. Masks are built from YearMaskPart, two-digit parts and one shared tail.
 * Display texts read the stored digits by position, and entry values turn the typed parts back
 * into that order, zero-padding each part. Audit dates go to the date library, chosen by the
 * stored length alone.
 */
#include "data/DateFieldTexts.h"

#include "lib/DateTexts.h"
#include "lib/Texts.h"

namespace {

// Every mask builder appends this tail, so changing it changes every mask.
const QString kMaskTail = QStringLiteral(";1; ");

QString separatorChar(const QString& separator)
{
    // An empty separator gives an empty text, and the masks and display texts then have nothing
    // between their parts.
    return separator.left(1);
}

bool knownFormat(int formatNo)
{
    return formatNo >= 1 && formatNo <= 5;
}

bool isRocFormat(int formatNo)
{
    return formatNo == 4 || formatNo == 5;
}

// The number a text holds, or 0 when it holds none.
int numberOf(const QString& text)
{
    // A literal "0" also gives 0, so callers that treat 0 as "no value" also refuse a stored zero.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString zeroPadded(const QString& text, int width)
{
    return PadLeft(text, {width, int('0')});
}

QString rocYearText(int year, int formatNo)
{
    // For example, 2024 gives 113. For 1990, format 5 gives "079" and format 4 gives "79". Years
    // before 1912 give zero or negative era years.
    const int roc = year - 1911;
    return formatNo == 5 ? ZeroPadInt(3, roc) : QString::number(roc);
}

bool inRange(const QString& value, int low, int high)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // Unlike numberOf, text that is not a number fails here instead of counting as 0.
    return ok && n >= low && n <= high;
}

}  // namespace

QString YearMaskPart(int formatNo)
{
    return isRocFormat(formatNo) ? QStringLiteral("999") : QStringLiteral("9999");
}

QString DateEditMask(int formatNo, const QString& separator)
{
    // An unknown format gives no mask at all, before the separator is even read.
    if (!knownFormat(formatNo)) return {};
    const QString s = separatorChar(separator);
    const QString year = YearMaskPart(formatNo);
    const QString two = QStringLiteral("99");
    // With "/", format 3 gives "99/99/9999;1; ". With ".", format 4 falls through to the
    // year-first form "999.99.99;1; ".
    if (formatNo == 2 || formatNo == 3) return two + s + two + s + year + kMaskTail;
    return year + s + two + s + two + kMaskTail;
}

QString YearMonthEditMask(int formatNo, const QString& separator)
{
    if (!knownFormat(formatNo)) return {};
    const QString s = separatorChar(separator);
    const QString year = YearMaskPart(formatNo);
    if (formatNo == 2 || formatNo == 3) return QStringLiteral("99") + s + year + kMaskTail;
    return year + s + QStringLiteral("99") + kMaskTail;
}

QString YearEditMask(int formatNo)
{
    return YearMaskPart(formatNo) + kMaskTail;
}

QString MonthDayEditMask(const QString& separator)
{
    return QStringLiteral("99") + separatorChar(separator) + QStringLiteral("99") + kMaskTail;
}

QString TwoDigitEditMask()
{
    return QStringLiteral("99") + kMaskTail;
}

QString YearMonthDisplayText(const QString& value, int formatNo, const QString& separator)
{
    const QString v = value.trimmed();
    // The value is read by position: "202403" gives year 2024 and month 3. "2024" gives month 0
    // and so an empty text. The month is not checked against 12.
    const int year = numberOf(v.left(4));
    const int month = numberOf(v.mid(4, 2));
    if (year <= 0 || month <= 0 || !knownFormat(formatNo)) return {};
    const QString s = separatorChar(separator);
    const QString monthText = ZeroPadInt(2, month);
    switch (formatNo) {
    case 1: return ZeroPadInt(4, year) + s + monthText;
    case 2:
    case 3: return monthText + s + ZeroPadInt(4, year);
    // Only formats 4 and 5 reach this branch, since knownFormat has already refused the rest. For
    // example, "202403" with format 5 and "/" gives "113/03".
    default: return rocYearText(year, formatNo) + s + monthText;
    }
}

YearMonthCheck CheckYearMonth(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty()) return YearMonthCheck::Valid;
    const int year = numberOf(v.left(4));
    // A first part that is not a number counts as year 0, so "ab0301" is reported as out of range,
    // not as a bad month.
    if (year < 1753 || year > 9999) return YearMonthCheck::YearOutOfRange;
    // The length check makes "2024" a bad month instead of valid.
    if (v.size() < 6 || !inRange(v.mid(4, 2), 1, 12)) return YearMonthCheck::BadMonth;
    return YearMonthCheck::Valid;
}

QString YearDisplayText(const QString& value, int formatNo)
{
    // Every format other than 4 and 5, unknown ones included, shows the four-digit Gregorian year.
    const int year = numberOf(value);
    if (year <= 0) return {};
    return isRocFormat(formatNo) ? rocYearText(year, formatNo) : ZeroPadInt(4, year);
}

QString YearEntryValue(const QString& text, int formatNo)
{
    bool ok = false;
    // There is no range check. With format 4, "113" stores "2024"; with format 1, "24" stores
    // "0024".
    int year = text.trimmed().toInt(&ok);
    if (!ok) return {};
    if (isRocFormat(formatNo)) year += 1911;
    return ZeroPadInt(4, year);
}

QString MonthDayDisplayText(const QString& value, int formatNo, const QString& separator)
{
    const QString v = value.trimmed();
    if (v.isEmpty()) return {};
    // The stored value is always month first, so only the output order depends on the format. For
    // example, "0315" with format 3 and "/" gives "15/03".
    const QString month = v.left(2);
    const QString day = v.mid(2, 2);
    const QString s = separatorChar(separator);
    return formatNo == 3 ? day + s + month : month + s + day;
}

QString MonthDayEntryValue(const QString& text, int formatNo, const QString& separator)
{
    const QString s = separatorChar(separator);
    QString rest = text;
    // With a separator, the first part is what CutToken takes off rest and the second is what it
    // leaves. Without one, the text is split after two characters. For example, "1503" with format
    // 3 and no separator gives "0315".
    QString first = s.isEmpty() ? text.left(2) : CutToken(rest, s);
    QString second = s.isEmpty() ? text.mid(2) : rest;
    first = first.trimmed();
    second = second.trimmed();
    if (first.isEmpty() && second.isEmpty()) return {};
    const QString month = formatNo == 3 ? second : first;
    const QString day = formatNo == 3 ? first : second;
    return zeroPadded(month, 2) + zeroPadded(day, 2);
}

bool IsValidMonthDay(const QString& value, const QString& year)
{
    const QString v = value.trimmed();
    // The month-day is checked as a full date, for example "2024" + "0229", so whether a leap day
    // passes depends on the year passed in.
    return v.isEmpty() || IsValidYMD(year + v);
}

QString TwoDigitEntryValue(const QString& text)
{
    const QString t = text.trimmed();
    // "5" becomes "05". The range is left to IsValidDay and IsValidMonth.
    return t.isEmpty() ? QString() : zeroPadded(t, 2);
}

bool IsValidDay(const QString& value)
{
    return value.trimmed().isEmpty() || inRange(value, 1, 31);
}

bool IsValidMonth(const QString& value)
{
    return value.trimmed().isEmpty() || inRange(value, 1, 12);
}

QString AuditDateDisplayText(const QString& value, int formatNo, const QString& separator)
{
    const QString text = value.trimmed();
    // Exactly eight characters is taken as a date. Any other length, empty included, is read as a
    // date-time.
    if (text.size() == 8) return DateToFmtStr(formatNo, separator, YMDToDate(text));
    return DateTimeToFmtStr(formatNo, separator, YMDHMSToDateTime(text));
}

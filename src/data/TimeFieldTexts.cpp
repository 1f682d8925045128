/*
 * Converts time-field texts between typed entries, stored values and shown text, without shared
 * state: times of day become four digits, and time spans are checked part by part and turned into
 * seconds.
 */
#include "data/TimeFieldTexts.h"

#include "lib/Texts.h"
#include "lib/TimeSpans.h"

namespace {

QString zeroPadded(const QString& text, int width)
{
    return PadLeft(text, {width, int('0')});
}

bool isBlankEntry(const QString& text)
{
    // Empty text also counts as blank.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char(':')) return false;
    return true;
}

bool numberInRange(const QString& text, int low, int high)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= low && n <= high;
}

}  // namespace

QString TimeEditMask()
{
    return QStringLiteral("99:99;1; ");
}

QString SecondsEditMask()
{
    return QStringLiteral("9999:99:99;1; ");
}

QString TimeDisplayText(const QString& value)
{
    if (value.isEmpty()) return {};
    return value.left(2) + QLatin1Char(':') + value.mid(2);
}

QString TimeEntryValue(const QString& text)
{
    if (isBlankEntry(text)) return {};
    QString rest = text;
    // CutToken takes the hours from rest and leaves the minutes in it; each part is padded to two
    // digits, so an entry of "9:5" gives "0905".
    const QString hours = CutToken(rest, QStringLiteral(":")).trimmed();
    return zeroPadded(hours, 2) + zeroPadded(rest.trimmed(), 2);
}

bool IsValidTime(const QString& value)
{
    if (value.isEmpty()) return true;
    return value.size() == 4 && numberInRange(value.left(2), 0, 23) && numberInRange(value.mid(2), 0, 59);
}

SecondsEntry ParseSecondsEntry(const QString& text)
{
    // Checked before the blank test, so a lone "0" stores zero seconds rather than no value.
    if (text.trimmed() == QLatin1String("0")) return {SecondsEntry::Seconds, 0};
    if (isBlankEntry(text)) return {SecondsEntry::Blank, 0};
    const QString colon = QStringLiteral(":");
    const QString hours = GetToken(text, colon, 1).trimmed();
    const QString minutes = GetToken(text, colon, 2).trimmed();
    const QString seconds = GetToken(text, colon, 3).trimmed();
    const QString rebuilt = zeroPadded(hours, 4) + colon + zeroPadded(minutes, 2) + colon + zeroPadded(seconds, 2);
    bool hoursOk = false;
    const qint64 h = rebuilt.left(4).toLongLong(&hoursOk);
    // The layout HHHH:MM:SS fixes the positions 5 and 8 read here; for example "12:30:5" rebuilds
    // to "0012:30:05". Any failure returns the default, Invalid with 0 seconds.
    if (rebuilt.size() != 10 || !hoursOk || h < 0 || !numberInRange(rebuilt.mid(5, 2), 0, 59) ||
        !numberInRange(rebuilt.mid(8, 2), 0, 59))
        return {};
    return {SecondsEntry::Seconds, AddTimeSpans(rebuilt, QStringLiteral("0000:00:00"), 1)[0].toInt64()};
}

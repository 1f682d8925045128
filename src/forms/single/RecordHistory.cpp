/*
 * Turns the server's variant answers into history structs, checking their shape at each level. A
 * value must be empty or null, which reads as an empty list, or a one-dimensional array; entries
 * also need a minimum count. Anything else throws RecordHistoryError. It also works out the values
 * that restore a version and converts dates to and from the screen's format.
 */
#include "forms/single/RecordHistory.h"

#include "lib/DateTexts.h"

#include <QRegularExpression>

namespace {

QList<qx::Variant> Items(const qx::Variant& Value, const char* What)
{
    // An empty or null value counts as an empty list, so a version without changes is valid.
    if (Value.isEmptyOrNull()) return {};
    if (!Value.isArray() || Value.toArray().dimCount() != 1)
        throw RecordHistoryError(QStringLiteral("The server's history answer is malformed: %1 is no list")
                                     .arg(QLatin1String(What))
                                     .toStdString());
    return Value.toArray().toList();
}

// An entry of at least Count items.
QList<qx::Variant> Entry(const qx::Variant& Value, int Count, const char* What)
{
    QList<qx::Variant> items = Items(Value, What);
    // Items beyond Count are ignored; only too few is an error.
    if (items.size() < Count)
        throw RecordHistoryError(QStringLiteral("The server's history answer is malformed: %1 has %2 of %3 parts")
                                     .arg(QLatin1String(What))
                                     .arg(items.size())
                                     .arg(Count)
                                     .toStdString());
    return items;
}

QString Text(const qx::Variant& Value)
{
    return Value.isEmptyOrNull() ? QString() : qx::varToStr(Value);
}

TFieldChange ParseChange(const qx::Variant& Value)
{
    const QList<qx::Variant> parts = Entry(Value, 3, "a field change");
    // Field names are trimmed and upper-cased; the old and new values stay as sent.
    return {Text(parts[0]).trimmed().toUpper(), parts[1], parts[2]};
}

TRecordVersion ParseVersion(const qx::Variant& Value)
{
    const QList<qx::Variant> parts = Entry(Value, 8, "a version");
    // Only the first character is kept after upper-casing, so "update" gives 'U'. An empty text
    // gives a null QChar, which IsRestorable rejects.
    const QString operation = Text(parts[4]).trimmed().toUpper();
    // Positions 0 to 6 are apply id, time, user, group, operation, client address and session;
    // position 7 holds the changes.
    TRecordVersion version{Text(parts[0]),
                           Text(parts[1]),
                           Text(parts[2]),
                           Text(parts[3]),
                           operation.isEmpty() ? QChar() : operation.at(0),
                           Text(parts[5]),
                           Text(parts[6]),
                           {}};
    for (const qx::Variant& change : Items(parts[7], "the changes of a version"))
        version.changes << ParseChange(change);
    return version;
}

TDeletedRecord ParseDeleted(const qx::Variant& Value)
{
    const QList<qx::Variant> parts = Entry(Value, 5, "a deleted record");
    TDeletedRecord record{Text(parts[0]), Text(parts[1]), Text(parts[2]), {}, {}};
    for (const qx::Variant& key : Items(parts[3], "the key of a deleted record")) record.keyValues << Text(key);
    for (const qx::Variant& field : Items(parts[4], "the fields of a deleted record")) {
        const QList<qx::Variant> pair = Entry(field, 2, "a field of a deleted record");
        // When a field name comes twice, the later pair's value wins.
        record.fields.insert(Text(pair[0]).trimmed().toUpper(), pair[1]);
    }
    return record;
}

}  // namespace

QList<TRecordVersion> ParseRecordHistory(const qx::Variant& Answer)
{
    QList<TRecordVersion> versions;
    for (const qx::Variant& version : Items(Answer, "the history")) versions << ParseVersion(version);
    return versions;
}

QList<TDeletedRecord> ParseDeletedRecords(const qx::Variant& Answer)
{
    QList<TDeletedRecord> records;
    for (const qx::Variant& record : Items(Answer, "the deleted records")) records << ParseDeleted(record);
    return records;
}

bool IsRestorable(const TRecordVersion& Version)
{
    // Only upper-case letters are compared, which ParseVersion guarantees.
    return Version.operation == QLatin1Char('I') || Version.operation == QLatin1Char('U');
}

QMap<QString, qx::Variant> ValuesAfterVersion(const QList<TRecordVersion>& Versions, int Index)
{
    // Index 0, the newest, yields just its own new values.
    if (Index < 0 || Index >= Versions.size()) throw std::out_of_range("no such version");
    QMap<QString, qx::Variant> values;
    for (const TFieldChange& change : Versions[Index].changes) values.insert(change.field, change.newValue);
    // Undone from the newest on: the earliest later change writes last.
    for (int later = 0; later < Index; ++later)
        for (const TFieldChange& change : Versions[later].changes) values.insert(change.field, change.oldValue);
    return values;
}

QString VersionTimeText(const QString& At, int FormatNo, const QString& Separator)
{
    // Read by position rather than by a date-time parser: a long history
    // has thousands of them.
    static const QRegularExpression serverTime(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}:\\d{2}:\\d{2})$"));
    const QRegularExpressionMatch match = serverTime.match(At);
    // Any other shape, such as one with fractions of seconds, is returned as it came.
    if (!match.hasMatch()) return At;
    const QString date =
        DateToFmtStr(FormatNo, Separator, YMDToDate(match.captured(1) + match.captured(2) + match.captured(3)));
    // When the formatting gives nothing, the original text is kept.
    return date.isEmpty() ? At : date + QLatin1Char(' ') + match.captured(4);
}

std::optional<QString> PeriodDate(const QString& Entry, int FormatNo, const QString& Separator)
{
    // An empty entry gives an empty text, which differs from none.
    if (Entry.trimmed().isEmpty()) return QString();
    const QString compact = FmtStrToYMD(Entry.trimmed(), FormatNo, Separator);
    // A result of "0" from FmtStrToYMD, or a zero date from YMDToDate, both mean the entry is not
    // a date.
    if (compact == QLatin1String("0") || YMDToDate(compact) == 0) return std::nullopt;
    return compact;
}

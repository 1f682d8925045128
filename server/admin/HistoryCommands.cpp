/*
 * Lists, counts and purges a company's record-change history, which is stored as applies joined to
 * their versions through historyAppliesWithVersions. historyLines, historyBefore and
 * purgeHistoryBefore each call fileHistory before they query. historyLines turns every changed
 * field into one tab-separated line with control characters escaped. historyBefore counts what
 * lies before a day, and purgeHistoryBefore counts and deletes it in one transaction. historyDate
 * and historyRetentionDays read the day option and the configured retention.
 */
#include "admin/HistoryCommands.h"

#include "admin/AdminCommands.h"
#include "core/HistoryChanges.h"
#include "core/HistoryFiling.h"
#include "core/RecordHistory.h"
#include "platform/core/IniFile.h"
#include "schema/Migrations.h"

namespace qx::server::admin {

namespace {

QString q(const char* name)
{
    return quoteIdentifier(QLatin1String(name));
}

// The backslash is doubled first so the escapes added afterwards are not doubled again; after
// escaping, every value stays on one line and holds no tab, so only separators split a line.
QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

// Values for oldApplies in its order; the day's start is the bound, so changes made on the day
// itself are not before it.
QVariantList beforeParams(const QString& company, const QDate& before)
{
    return {company, historyTime(before.startOfDay())};
}

// The company's applies made before the day.
QString oldApplies()
{
    return QStringLiteral("a.%1 = ? AND a.%2 < ?").arg(q("COMPANY"), q("CHANGED_AT"));
}

}  // namespace

QStringList historyLines(Database& db, const HistoryFilter& filter)
{
    fileHistory(db);
    QString where = QStringLiteral("a.%1 = ? AND a.%2 = ?").arg(q("COMPANY"), q("PROGRAM"));
    // The program is compared upper-cased; company, key and user are compared as given.
    QVariantList params{filter.company, filter.program.toUpper()};
    if (!filter.key.isEmpty()) {
        where += QStringLiteral(" AND v.%1 = ?").arg(q("RECORD_KEY"));
        params << filter.key;
    }
    // since includes the whole of its day, from the start.
    if (filter.since.isValid()) {
        where += QStringLiteral(" AND a.%1 >= ?").arg(q("CHANGED_AT"));
        params << historyTime(filter.since.startOfDay());
    }
    if (!filter.user.isEmpty()) {
        where += QStringLiteral(" AND a.%1 = ?").arg(q("USER_ID"));
        params << filter.user;
    }
    // Ordered by version id. Columns 0 to 6 form the header, 7 and 8 the trailer, 9 the encoded
    // changes and 10 the version id; the loop below depends on these positions.
    const QString sql = QStringLiteral(
                            "SELECT a.%1, a.%2, a.%3, a.%4, v.%5, a.%6, v.%7, a.%8, a.%9, v.%10, v.%11 "
                            "FROM %12 WHERE %13 ORDER BY v.%11")
                            .arg(q("APPLY_ID"), q("CHANGED_AT"), q("USER_ID"), q("USR_GROUP"), q("OPERATION"),
                                 q("TABLE_NAME"), q("RECORD_KEY"), q("CLIENT"), q("SESSION_ID"))
                            .arg(q("CHANGES"), q("VERSION_ID"), historyAppliesWithVersions(), where);
    QStringList lines;
    db.forEachRow(sql, params, [&](const SqlRow& row) {
        QStringList header;
        for (int c = 0; c < 7; ++c) header << escaped(row.value(c).toString());
        const QString trailer = escaped(row.value(7).toString()) + QLatin1Char('\t') + escaped(row.value(8).toString());
        const std::optional<QList<HistoryChange>> changes = decodeHistoryChanges(row.value(9).toString());
        // One undecodable version stops the whole listing with a refusal that names it, rather
        // than being skipped.
        if (!changes)
            throw AdminRefusal(
                QStringLiteral("The stored history of the version %1 is damaged: its changes cannot be read.")
                    .arg(row.value(10).toString()));
        // One line per changed field; a version without fields still shows.
        const QList<HistoryChange> fields = changes->isEmpty() ? QList<HistoryChange>{HistoryChange{}} : *changes;
        // Each line has twelve tab-separated columns: the seven header values, field, old value,
        // new value, client and session.
        for (const HistoryChange& f : fields)
            lines << (header + QStringList{escaped(f.field), escaped(f.oldValue), escaped(f.newValue), trailer})
                         .join(QLatin1Char('\t'));
        // Returning true continues to the next row.
        return true;
    });
    return lines;
}

namespace {

// COUNT gives the old versions, one joined row each, and SUM of FIELD_COUNT their changed fields;
// COALESCE turns an empty sum into 0.
HistoryAmount filedHistoryBefore(Database& db, const QString& company, const QDate& before)
{
    const QList<QVariantList> rows =
        db.selectRows(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(v.%1), 0) FROM %2 WHERE %3")
                          .arg(q("FIELD_COUNT"), historyAppliesWithVersions(), oldApplies()),
                      beforeParams(company, before));
    return {rows.value(0).value(0).toLongLong(), rows.value(0).value(1).toLongLong()};
}

// The old versions, their applies, and the heads of records whose versions
// are all gone: a record changed again starts a new chain.
void removeHistoryBefore(Database& db, const QString& company, const QDate& before)
{
    // Versions are deleted first, while their applies still exist, because choosing the old
    // versions joins through the applies.
    const QVariantList params = beforeParams(company, before);
    db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT v.%2 FROM %3 WHERE %4)")
                       .arg(q(kHistoryVersionTable), q("VERSION_ID"), historyAppliesWithVersions(), oldApplies()),
                   params);
    // The apply table is aliased a so the same oldApplies condition fits.
    db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT a.%2 FROM %1 a WHERE %3)")
                       .arg(q(kHistoryApplyTable), q("APPLY_ID"), oldApplies()),
                   params);
    // Removes every record head of the company whose LAST_VERSION no longer exists, including
    // heads left over from earlier purges.
    db.runAffected(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND NOT EXISTS (SELECT 1 FROM %3 v WHERE v.%4 = %1.%5)")
            .arg(q(kHistoryRecordTable), q("COMPANY"), q(kHistoryVersionTable), q("VERSION_ID"), q("LAST_VERSION")),
        {company});
}

}  // namespace

HistoryAmount historyBefore(Database& db, const QString& company, const QDate& before)
{
    fileHistory(db);
    return filedHistoryBefore(db, company, before);
}

// Counting and deleting share one transaction, so the returned amount is what was removed; on any
// failure it rolls back and rethrows.
HistoryAmount purgeHistoryBefore(Database& db, const QString& company, const QDate& before)
{
    fileHistory(db);
    HistoryAmount removed;
    db.begin();
    try {
        removed = filedHistoryBefore(db, company, before);
        removeHistoryBefore(db, company, before);
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    return removed;
}

// Surrounding spaces are ignored when parsing, but the refusal quotes the text as given and names
// the option.
QDate historyDate(const QString& text, const char* option)
{
    QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd"));
    if (!date.isValid()) date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw AdminRefusal(
            QStringLiteral("%1 \"%2\" is not a date yyyyMMdd or yyyy-MM-dd.").arg(QLatin1String(option), text));
    return date;
}

// An empty path, an absent setting or 0 all give nullopt; a negative value is refused and names
// the file.
std::optional<int> historyRetentionDays(const QString& configFile)
{
    if (configFile.isEmpty()) return std::nullopt;
    const int days = IniFile(configFile).readInteger(QStringLiteral("History"), QStringLiteral("RetentionDays"), 0);
    if (days < 0)
        throw AdminRefusal(QStringLiteral("%1: [History] RetentionDays %2 is negative.").arg(configFile).arg(days));
    if (days == 0) return std::nullopt;
    return days;
}

}  // namespace qx::server::admin

#include "admin/HistoryCommands.h"

#include "admin/AdminCommands.h"
#include "core/HistoryChanges.h"
#include "core/RecordHistory.h"
#include "platform/core/IniFile.h"
#include "schema/Migrations.h"

namespace qx::server::admin {

namespace {

QString q(const char* name)
{
    return quoteIdentifier(QLatin1String(name));
}

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

QVariantList beforeParams(const QString& company, const QDate& before)
{
    return {company, historyTime(before.startOfDay())};
}

}  // namespace

QStringList historyLines(Database& db, const HistoryFilter& filter)
{
    QString where = QStringLiteral("h.%1 = ? AND h.%2 = ?").arg(q("COMPANY"), q("PROGRAM"));
    QVariantList params{filter.company, filter.program.toUpper()};
    if (!filter.key.isEmpty()) {
        where += QStringLiteral(" AND h.%1 = ?").arg(q("RECORD_KEY"));
        params << filter.key;
    }
    if (filter.since.isValid()) {
        where += QStringLiteral(" AND h.%1 >= ?").arg(q("CHANGED_AT"));
        params << historyTime(filter.since.startOfDay());
    }
    if (!filter.user.isEmpty()) {
        where += QStringLiteral(" AND h.%1 = ?").arg(q("USER_ID"));
        params << filter.user;
    }
    const QString sql = QStringLiteral(
                            "SELECT h.%1, h.%2, h.%3, h.%4, h.%5, h.%6, h.%7, h.%8, h.%9, h.%10, h.%11 "
                            "FROM %12 h WHERE %13 ORDER BY h.%14")
                            .arg(q("APPLY_ID"), q("CHANGED_AT"), q("USER_ID"), q("USR_GROUP"), q("OPERATION"),
                                 q("TABLE_NAME"), q("RECORD_KEY"), q("CLIENT"), q("SESSION_ID"))
                            .arg(q("CHANGES"), q("VERSION_ID"), q(kHistoryTable), where, q("VERSION_ID"));
    QStringList lines;
    db.forEachRow(sql, params, [&](const SqlRow& row) {
        QStringList header;
        for (int c = 0; c < 7; ++c) header << escaped(row.value(c).toString());
        const QString trailer = escaped(row.value(7).toString()) + QLatin1Char('\t') + escaped(row.value(8).toString());
        const std::optional<QList<HistoryChange>> changes = decodeHistoryChanges(row.value(9).toString());
        if (!changes)
            throw AdminRefusal(
                QStringLiteral("The stored history of the version %1 is damaged: its changes cannot be read.")
                    .arg(row.value(10).toString()));
        // One line per changed field; a version without fields still shows.
        const QList<HistoryChange> fields = changes->isEmpty() ? QList<HistoryChange>{HistoryChange{}} : *changes;
        for (const HistoryChange& f : fields)
            lines << (header + QStringList{escaped(f.field), escaped(f.oldValue), escaped(f.newValue), trailer})
                         .join(QLatin1Char('\t'));
        return true;
    });
    return lines;
}

HistoryAmount historyBefore(Database& db, const QString& company, const QDate& before)
{
    const QList<QVariantList> rows =
        db.selectRows(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(%1), 0) FROM %2 WHERE %3 = ? AND %4 < ?")
                          .arg(q("FIELD_COUNT"), q(kHistoryTable), q("COMPANY"), q("CHANGED_AT")),
                      beforeParams(company, before));
    return {rows.value(0).value(0).toLongLong(), rows.value(0).value(1).toLongLong()};
}

HistoryAmount purgeHistoryBefore(Database& db, const QString& company, const QDate& before)
{
    HistoryAmount removed;
    db.begin();
    try {
        removed = historyBefore(db, company, before);
        db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 < ?")
                           .arg(q(kHistoryTable), q("COMPANY"), q("CHANGED_AT")),
                       beforeParams(company, before));
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    return removed;
}

QDate historyDate(const QString& text, const char* option)
{
    QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd"));
    if (!date.isValid()) date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw AdminRefusal(
            QStringLiteral("%1 \"%2\" is not a date yyyyMMdd or yyyy-MM-dd.").arg(QLatin1String(option), text));
    return date;
}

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

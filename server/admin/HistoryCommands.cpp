#include "admin/HistoryCommands.h"

#include "admin/AdminCommands.h"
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

// The company's versions older than the day.
QString versionsBefore()
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 < ?")
        .arg(q("VERSION_ID"), q(kHistoryTable), q("COMPANY"), q("CHANGED_AT"));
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
                            "SELECT h.%1, h.%2, h.%3, h.%4, h.%5, h.%6, h.%7, f.%8, f.%9, f.%10, h.%11, h.%12 "
                            "FROM %13 h LEFT JOIN %14 f ON f.%15 = h.%15 WHERE %16 ORDER BY h.%15, f.%17")
                            .arg(q("APPLY_ID"), q("CHANGED_AT"), q("USER_ID"), q("USR_GROUP"), q("OPERATION"),
                                 q("TABLE_NAME"), q("RECORD_KEY"), q("FIELD_NAME"), q("OLD_VALUE"))
                            .arg(q("NEW_VALUE"), q("CLIENT"), q("SESSION_ID"), q(kHistoryTable), q(kHistoryFieldTable),
                                 q("VERSION_ID"), where, q("FIELD_NO"));
    QStringList lines;
    db.forEachRow(sql, params, [&](const SqlRow& row) {
        QStringList columns;
        for (int c = 0; c < 12; ++c) columns << escaped(row.value(c).toString());
        lines << columns.join(QLatin1Char('\t'));
        return true;
    });
    return lines;
}

HistoryAmount historyBefore(Database& db, const QString& company, const QDate& before)
{
    const QVariantList params = beforeParams(company, before);
    return {db.selectValue(QStringLiteral("SELECT COUNT(*) FROM (%1) v").arg(versionsBefore()), params).toLongLong(),
            db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN (%3)")
                               .arg(q(kHistoryFieldTable), q("VERSION_ID"), versionsBefore()),
                           params)
                .toLongLong()};
}

HistoryAmount purgeHistoryBefore(Database& db, const QString& company, const QDate& before)
{
    const QVariantList params = beforeParams(company, before);
    HistoryAmount removed;
    db.begin();
    try {
        removed.fieldValues = db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                                                 .arg(q(kHistoryFieldTable), q("VERSION_ID"), versionsBefore()),
                                             params);
        removed.versions = db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 < ?")
                                              .arg(q(kHistoryTable), q("COMPANY"), q("CHANGED_AT")),
                                          params);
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

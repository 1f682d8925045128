#include "core/HistoryFiling.h"

#include "core/HistoryChanges.h"
#include "schema/Migrations.h"

#include <QDebug>

namespace qx::server {

namespace {

// Filers of one PostgreSQL schema queue here (with the schema's hash).
constexpr int kFilingLockId = 0x51584846;

// Applies per transaction: the write lock is held for a few thousand
// versions at most.
constexpr int kAppliesPerTransaction = 8;
// Rows per INSERT: few statements per apply, well below every engine's
// limit of bound parameters.
constexpr int kRowsPerStatement = 50;

QString q(const char* name)
{
    return quoteIdentifier(QLatin1String(name));
}

// The statement `text` makes for `rows` rows; the text of a full batch is
// made once, and the connection keeps each size prepared.
template <QString (*text)(int)>
QString batchText(int rows)
{
    if (rows == kRowsPerStatement) {
        static const QString full = text(kRowsPerStatement);
        return full;
    }
    return text(rows);
}

QString valueRows(int rows, int columns)
{
    const QString row = QStringLiteral("(") + QStringList(columns, QStringLiteral("?")).join(", ") + ')';
    return QStringList(rows, row).join(", ");
}

// A version names the one before it of its record: the apply's own when
// it changed the record already, otherwise the record's head as it stands.
QString versionsText(int rows)
{
    return QStringLiteral(
               "INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) "
               "SELECT CAST(v.column1 AS INTEGER), CAST(? AS INTEGER), COALESCE(CAST(v.column2 AS INTEGER), "
               "(SELECT r.%9 FROM %10 r WHERE r.%11 = ? AND r.%12 = ? AND r.%5 = v.column3), 0), "
               "v.column3, v.column4, v.column5, CAST(v.column6 AS INTEGER) FROM (VALUES %13) AS v")
        .arg(q(kHistoryVersionTable), q("VERSION_ID"), q("APPLY_ID"), q("PREVIOUS_VERSION"), q("RECORD_KEY"),
             q("OPERATION"), q("CHANGES"), q("FIELD_COUNT"), q("LAST_VERSION"))
        .arg(q(kHistoryRecordTable), q("COMPANY"), q("TABLE_NAME"), valueRows(rows, 6));
}

// Each record's head moves to its latest version, in place.
QString headsText(int rows)
{
    return QStringLiteral(
               "INSERT INTO %1 (%2, %3, %4, %5) SELECT ?, ?, v.column1, CAST(v.column2 AS INTEGER) "
               "FROM (VALUES %6) AS v WHERE 1 = 1 ON CONFLICT (%2, %3, %4) DO UPDATE SET %5 = excluded.%5")
        .arg(q(kHistoryRecordTable), q("COMPANY"), q("TABLE_NAME"), q("RECORD_KEY"), q("LAST_VERSION"),
             valueRows(rows, 2));
}

struct PendingApply {
    qint64 id = 0;
    QString company;
    QString table;
    QList<PendingVersion> versions;
};

void writeVersions(Database& db, const PendingApply& apply)
{
    const QList<PendingVersion>& versions = apply.versions;
    QHash<QString, qint64> latest;  // of each record the apply met so far
    latest.reserve(versions.size());
    const QVariantList shared{apply.id, apply.company, apply.table};
    for (qsizetype batch = 0; batch < versions.size(); batch += kRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kRowsPerStatement, versions.size() - batch);
        QVariantList params = shared;
        params.reserve(shared.size() + count * 6);
        for (qsizetype i = batch; i < batch + count; ++i) {
            const PendingVersion& v = versions[i];
            qint64& previous = latest[v.key];
            params << v.id << (previous > 0 ? QVariant(previous) : QVariant()) << v.key << v.operation << v.changes
                   << v.fieldCount;
            previous = v.id;
        }
        db.runAffected(batchText<versionsText>(int(count)), params);
    }
}

void writeHeads(Database& db, const PendingApply& apply)
{
    // One head per record, at its last version of the apply.
    QHash<QString, qint64> last;
    last.reserve(apply.versions.size());
    QStringList keys;
    for (const PendingVersion& v : apply.versions) {
        const auto place = last.find(v.key);
        if (place == last.end()) {
            last.insert(v.key, v.id);
            keys << v.key;
        } else {
            *place = v.id;
        }
    }
    for (qsizetype batch = 0; batch < keys.size(); batch += kRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kRowsPerStatement, keys.size() - batch);
        QVariantList params{apply.company, apply.table};
        params.reserve(2 + count * 2);
        for (qsizetype i = batch; i < batch + count; ++i) params << keys[i] << last.value(keys[i]);
        db.runAffected(batchText<headsText>(int(count)), params);
    }
}

// The oldest applies still pending after the apply `after`, whose versions
// can be read; `after` moves past the last one met, readable or not.
QList<PendingApply> pendingApplies(Database& db, qint64& after)
{
    QList<PendingApply> applies;
    db.forEachRow(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 > 0 AND %1 > ? ORDER BY %1 LIMIT %8")
                      .arg(q("APPLY_ID"), q("COMPANY"), q("TABLE_NAME"), q("PENDING"), q("FIRST_VERSION"),
                           q(kHistoryApplyTable), q("PENDING_COUNT"))
                      .arg(kAppliesPerTransaction),
                  {after}, [&](const SqlRow& row) {
                      after = row.value(0).toLongLong();
                      std::optional<QList<PendingVersion>> versions =
                          decodePendingVersions(row.value(3).toString(), row.value(4).toLongLong());
                      if (versions)
                          applies << PendingApply{row.value(0).toLongLong(), row.value(1).toString(),
                                                  row.value(2).toString(), std::move(*versions)};
                      else
                          qWarning().noquote()
                              << QStringLiteral("The pending history of the apply %1 is damaged: not filed.")
                                     .arg(row.value(0).toLongLong());
                      return true;
                  });
    return applies;
}

// One transaction's worth, after the apply `after`: how many versions it
// filed, nothing when no apply was left.
std::optional<qint64> fileSomeApplies(Database& db, qint64& after, FilerWait wait)
{
    db.begin();
    try {
        if (!takeHistoryFilingLock(db, wait)) {
            db.rollback();
            return std::nullopt;
        }
        const qint64 start = after;
        qint64 filed = 0;
        for (const PendingApply& apply : pendingApplies(db, after)) {
            writeVersions(db, apply);
            writeHeads(db, apply);
            db.runAffected(QStringLiteral("UPDATE %1 SET %2 = '', %3 = 0 WHERE %4 = ?")
                               .arg(q(kHistoryApplyTable), q("PENDING"), q("PENDING_COUNT"), q("APPLY_ID")),
                           {apply.id});
            filed += apply.versions.size();
        }
        db.commit();
        if (after == start) return std::nullopt;
        return filed;
    } catch (...) {
        db.rollback();
        throw;
    }
}

}  // namespace

bool takeHistoryFilingLock(Database& db, FilerWait wait)
{
    if (db.dialect() != SqlDialect::PostgreSQL) return true;
    // Filers of other schemas file other tables: they need not wait for each other.
    static const QString waitSql =
        QStringLiteral("SELECT pg_advisory_xact_lock(%1, hashtext(current_schema()))").arg(kFilingLockId);
    static const QString trySql =
        QStringLiteral("SELECT pg_try_advisory_xact_lock(%1, hashtext(current_schema()))").arg(kFilingLockId);
    if (wait == FilerWait::ForOthers) {
        db.selectValue(waitSql);
        return true;
    }
    return db.selectValue(trySql).toBool();
}

qint64 fileHistory(Database& db, qint64 maxVersions, FilerWait wait)
{
    qint64 filed = 0, after = 0;
    while (filed < maxVersions) {
        const std::optional<qint64> more = fileSomeApplies(db, after, wait);
        if (!more) break;
        filed += *more;
    }
    return filed;
}

}  // namespace qx::server

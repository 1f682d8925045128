#include "core/RecordHistory.h"

#include "core/HistoryChanges.h"
#include "core/ValueCodec.h"
#include "schema/Migrations.h"

#include <QUuid>

#include <algorithm>

namespace qx::server {

namespace {

QString q(const char* name)
{
    return quoteIdentifier(QLatin1String(name));
}

QString applyText()
{
    static const QString text =
        QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(q(kHistoryApplyTable), q("APPLY_ID"), q("COMPANY"), q("PROGRAM"), q("TABLE_NAME"), q("USER_ID"),
                 q("USR_GROUP"), q("CHANGED_AT"), q("CLIENT"))
            .arg(q("SESSION_ID"), q("FIRST_VERSION"), q("LAST_VERSION"), q("PENDING"), q("PENDING_COUNT"));
    return text;
}

// The ids of `count` new versions, ascending. SQLite: the writer holds the
// file, nobody numbers meanwhile; the latest ids are those of the latest
// apply, filed or not, or of a version carried over from before. PostgreSQL: from the sequence, so that
// writers never wait for each other; ids of concurrent applies interleave.
QList<qint64> newVersionIds(Database& db, qsizetype count)
{
    QList<qint64> ids;
    ids.reserve(count);
    if (db.dialect() == SqlDialect::PostgreSQL) {
        db.forEachRow(QStringLiteral("SELECT nextval('%1') FROM generate_series(1, CAST(? AS INTEGER))")
                          .arg(q(kHistoryIdSequence)),
                      {count}, [&](const SqlRow& row) {
                          ids << row.value(0).toLongLong();
                          return true;
                      });
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static const QString latest =
        QStringLiteral(
            "SELECT COALESCE(MAX(m), 0) + 1 FROM (SELECT MAX(%1) AS m FROM %2 UNION ALL "
            "SELECT a.%3 FROM %4 a WHERE a.%5 = (SELECT MAX(%5) FROM %4)) AS latest")
            .arg(q("VERSION_ID"), q(kHistoryVersionTable), q("LAST_VERSION"), q(kHistoryApplyTable), q("APPLY_ID"));
    qint64 first = 1;
    db.forEachRow(latest, {}, [&](const SqlRow& row) {
        first = row.value(0).toLongLong();
        return false;
    });
    for (qsizetype i = 0; i < count; ++i) ids << first + i;
    return ids;
}

// The record key's room in the version table.
constexpr int kHistoryKeySize = 200;

QString fitted(const QString& text, int size)
{
    return text.left(size);
}

}  // namespace

QString historyTime(const QDateTime& at)
{
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString historyKey(const QStringList& values)
{
    QString key;
    for (qsizetype i = 0; i < values.size(); ++i) appendHistoryKeyValue(key, i, values[i]);
    return key;
}

void appendHistoryKeyValue(QString& key, qsizetype index, const QString& value)
{
    if (index > 0) key += QLatin1String("||");
    key += rightTrimmed(QStringView(value));
}

QString newHistorySessionId()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(16);
}

QString historyValueText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QString historyAppliesWithVersions()
{
    return QStringLiteral("%1 a JOIN %2 v ON v.%3 BETWEEN a.%4 AND a.%5 AND v.%6 = a.%6")
        .arg(q(kHistoryApplyTable), q(kHistoryVersionTable), q("VERSION_ID"), q("FIRST_VERSION"), q("LAST_VERSION"),
             q("APPLY_ID"));
}

// Each step goes to a smaller id, so that no chain, however damaged, loops;
// the versions found must be the record's.
QString historyRecordVersions(const QString& columns)
{
    return QStringLiteral(
               "WITH RECURSIVE chain(id) AS (SELECT r.%1 FROM %2 r WHERE r.%3 = ? AND r.%4 = ? AND r.%5 = ? "
               "UNION ALL SELECT v.%6 FROM chain c JOIN %7 v ON v.%8 = c.id WHERE v.%6 > 0 AND v.%6 < v.%8) "
               "SELECT %9 FROM chain c JOIN %7 v ON v.%8 = c.id JOIN %10 a ON a.%11 = v.%11 "
               "WHERE a.%3 = ? AND a.%4 = ? AND v.%5 = ? ORDER BY v.%8 DESC")
        .arg(q("LAST_VERSION"), q(kHistoryRecordTable), q("COMPANY"), q("TABLE_NAME"), q("RECORD_KEY"),
             q("PREVIOUS_VERSION"), q(kHistoryVersionTable), q("VERSION_ID"), columns)
        .arg(q(kHistoryApplyTable), q("APPLY_ID"));
}

QString historyPendingApplies(const QString& columns)
{
    return QStringLiteral("SELECT %1, a.%2 FROM %3 a WHERE a.%4 > 0 AND a.%5 = ? AND a.%6 = ? ORDER BY a.%7")
        .arg(columns, q("PENDING"), q(kHistoryApplyTable), q("PENDING_COUNT"), q("COMPANY"), q("TABLE_NAME"),
             q("APPLY_ID"));
}

QVariantList historyRecordParams(const QString& company, const QString& table, const QString& key)
{
    return {company, table, key, company, table, key};
}

void HistoryWriter::Version::add(const QString& field, const QString& oldValue, const QString& newValue)
{
    // Room for the three texts and their lengths at once, not as they come;
    // grown by doubling, so a version of many fields is not copied per field.
    const qsizetype needed = changes.size() + field.size() + oldValue.size() + newValue.size() + 3 * 8;
    if (needed > changes.capacity()) changes.reserve(std::max(needed, 2 * changes.capacity()));
    appendHistoryChange(changes, field, oldValue, newValue);
    ++fieldCount;
}

HistoryWriter::HistoryWriter(HistoryContext who, const TableDef& table) : m_who(std::move(who)), m_table(table) {}

void HistoryWriter::inserted(const QString& key, const QStringList& columns, const QVariantList& values)
{
    Version v{'I', key, {}};
    for (int i = 0; i < columns.size(); ++i) {
        const QString text = historyValueText(values.value(i));
        if (!text.isEmpty()) v.add(columns[i], QString(), text);
    }
    m_pending = std::move(v);
}

void HistoryWriter::changing(Database& db, const QString& where, const QVariantList& whereParams, const QString& key,
                             const QStringList& columns, QVariantList oldValues, const QVariantList& newValues)
{
    QStringList unknown;
    for (int i = 0; i < columns.size(); ++i)
        if (!std::as_const(oldValues)[i].isValid()) unknown << quoteIdentifier(columns[i]);
    if (!unknown.isEmpty()) {
        const QList<QVariantList> rows = db.selectRows(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(unknown.join(", "), quoteIdentifier(m_table.name), where),
            whereParams);
        const QVariantList row = rows.value(0);
        int next = 0;
        for (QVariant& old : oldValues)
            if (!old.isValid()) old = row.value(next++);
    }
    Version v{'U', key, {}};
    for (int i = 0; i < columns.size(); ++i) {
        const QString before = historyValueText(std::as_const(oldValues)[i]);
        const QString after = historyValueText(newValues.value(i));
        if (before != after) v.add(columns[i], before, after);
    }
    m_pending = std::move(v);
}

void HistoryWriter::deleting(Database& db, const QString& where, const QVariantList& whereParams, const QString& key)
{
    QStringList names, selected;
    for (const ColumnDef& c : m_table.columns) {
        if (c.secret || (m_table.companyData && c.name == QLatin1String("COMPANY"))) continue;
        names << c.name;
        selected << quoteIdentifier(m_table.name) + '.' + quoteIdentifier(c.name);
    }
    const QList<QVariantList> rows = db.selectRows(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selected.join(", "), quoteIdentifier(m_table.name), where),
        whereParams);
    Version v{'D', key, {}};
    const QVariantList row = rows.value(0);
    for (int i = 0; i < names.size(); ++i) v.add(names[i], historyValueText(row.value(i)), QString());
    m_pending = std::move(v);
}

void HistoryWriter::keepRecord()
{
    if (m_pending) m_versions << std::move(*m_pending);
    m_pending.reset();
}

void HistoryWriter::dropRecord()
{
    m_pending.reset();
}

void HistoryWriter::write(Database& db, const QDateTime& at)
{
    if (m_versions.isEmpty()) return;
    const QList<qint64> ids = newVersionIds(db, m_versions.size());
    qsizetype size = 0;
    for (const Version& v : std::as_const(m_versions)) size += v.key.size() + v.changes.size() + 40;
    QString pending;
    pending.reserve(size);
    for (qsizetype i = 0; i < m_versions.size(); ++i) {
        const Version& v = m_versions[i];
        appendPendingVersion(pending, ids[i], QLatin1Char(v.operation), fitted(v.key, kHistoryKeySize), v.fieldCount,
                             v.changes);
    }
    db.runAffected(applyText(), {ids.first(), m_who.company, m_who.program, m_table.name, m_who.user, m_who.group,
                                 historyTime(at), fitted(m_who.client, 64), fitted(m_who.session, 40), ids.first(),
                                 ids.last(), pending, qint64(m_versions.size())});
    m_versions.clear();
}

}  // namespace qx::server

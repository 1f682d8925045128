#include "core/RecordHistory.h"

#include "core/HistoryChanges.h"
#include "core/ValueCodec.h"
#include "schema/Migrations.h"

#include <QUuid>

#include <algorithm>

namespace qx::server {

namespace {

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

QString applyText()
{
    static const QString text =
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12) VALUES (%13)")
            .arg(q(kHistoryApplyTable), q("APPLY_ID"), q("COMPANY"), q("PROGRAM"), q("TABLE_NAME"), q("USER_ID"),
                 q("USR_GROUP"), q("CHANGED_AT"), q("CLIENT"))
            .arg(q("SESSION_ID"), q("FIRST_VERSION"), q("LAST_VERSION"), valueRows(1, 11).mid(1).chopped(1));
    return text;
}

// The ids of `count` new versions, ascending. SQLite: the writer holds the
// file, nobody numbers meanwhile. PostgreSQL: from the sequence, so that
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
    const qint64 first =
        db.selectValue(
              QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(q("VERSION_ID"), q(kHistoryVersionTable)))
            .toLongLong();
    for (qsizetype i = 0; i < count; ++i) ids << first + i;
    return ids;
}

QString fitted(const QString& text, int size)
{
    return text.left(size);
}

// One shared text per operation rather than one made for every version.
QString operationText(char operation)
{
    static const QString insert = QStringLiteral("I"), change = QStringLiteral("U"), remove = QStringLiteral("D");
    return operation == 'I' ? insert : operation == 'U' ? change : remove;
}

}  // namespace

QString historyTime(const QDateTime& at)
{
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString historyKey(const QStringList& values)
{
    QString key;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) key += QLatin1String("||");
        key += rightTrimmed(values[i]);
    }
    return key;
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
    writeApply(db, ids, at);
    writeVersions(db, ids);
    writeHeads(db, ids);
    m_versions.clear();
}

void HistoryWriter::writeApply(Database& db, const QList<qint64>& ids, const QDateTime& at)
{
    db.runAffected(applyText(),
                   {ids.first(), m_who.company, m_who.program, m_table.name, m_who.user, m_who.group, historyTime(at),
                    fitted(m_who.client, 64), fitted(m_who.session, 40), ids.first(), ids.last()});
}

void HistoryWriter::writeVersions(Database& db, const QList<qint64>& ids)
{
    QHash<QString, qint64> latest;  // of each record the apply met so far
    latest.reserve(m_versions.size());
    const QVariantList shared{ids.first(), m_who.company, m_table.name};
    for (qsizetype batch = 0; batch < m_versions.size(); batch += kRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kRowsPerStatement, m_versions.size() - batch);
        QVariantList params = shared;
        params.reserve(shared.size() + count * 6);
        for (qsizetype i = batch; i < batch + count; ++i) {
            const Version& v = m_versions[i];
            qint64& previous = latest[v.key];
            params << ids[i] << (previous > 0 ? QVariant(previous) : QVariant()) << fitted(v.key, 200)
                   << operationText(v.operation) << v.changes << v.fieldCount;
            previous = ids[i];
        }
        db.runAffected(batchText<versionsText>(int(count)), params);
    }
}

void HistoryWriter::writeHeads(Database& db, const QList<qint64>& ids)
{
    // One head per record, at its last version of the apply.
    QHash<QString, qsizetype> last;
    last.reserve(m_versions.size());
    QStringList keys;
    for (qsizetype i = 0; i < m_versions.size(); ++i) {
        const auto place = last.find(m_versions[i].key);
        if (place == last.end()) {
            last.insert(m_versions[i].key, i);
            keys << m_versions[i].key;
        } else {
            *place = i;
        }
    }
    for (qsizetype batch = 0; batch < keys.size(); batch += kRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kRowsPerStatement, keys.size() - batch);
        QVariantList params{m_who.company, m_table.name};
        params.reserve(2 + count * 2);
        for (qsizetype i = batch; i < batch + count; ++i) params << fitted(keys[i], 200) << ids[last.value(keys[i])];
        db.runAffected(batchText<headsText>(int(count)), params);
    }
}

}  // namespace qx::server

/*
 * Records the change history of a table's records and builds the SQL that reads it back. A
 * HistoryWriter collects pending versions in one text. For each record it takes open, then added
 * fields, then keepRecord to keep the version or dropRecord to discard it. write then files all
 * kept versions as one apply row whose FIRST_VERSION to LAST_VERSION range numbers them, and
 * resets the writer. The free functions format keys, times and values one way for writing, and
 * give the queries that join the apply, version and record tables.
 */
#include "core/RecordHistory.h"

#include "core/HistoryChanges.h"
#include "core/ValueCodec.h"
#include "schema/Migrations.h"

#include <QUuid>

#include <algorithm>

namespace qx::server {

namespace {

// Quotes a fixed identifier name.
QString q(const char* name)
{
    return quoteIdentifier(QLatin1String(name));
}

// Built only once. Its 14 placeholders, the table then 13 columns, are filled over two arg calls;
// in write, both APPLY_ID and FIRST_VERSION get the first version id.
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

// The id of the first of `count` new versions, the others following it,
// or none when they could not be consecutive. SQLite: the writer holds the
// file, nobody numbers meanwhile; the latest ids are those of the latest
// apply, filed or not, or of a version carried over from before.
// PostgreSQL: from the sequence, so that writers never wait for each other;
// the ids one statement takes are consecutive unless another writer took
// some at the same moment. Ids are taken just before the commit, when the
// apply holds its rows: a record's later version always has the larger id.
std::optional<qint64> consecutiveVersionIds(Database& db, qsizetype count)
{
    // One statement takes count values from the sequence. They count as consecutive only when MIN
    // to MAX spans exactly count: 41 to 43 for three returns 41, while 41, 42, 45 returns none.
    if (db.dialect() == SqlDialect::PostgreSQL) {
        std::optional<qint64> first;
        db.forEachRow(QStringLiteral("SELECT MIN(i), MAX(i) FROM (SELECT nextval('%1') AS i FROM "
                                     "generate_series(1, CAST(? AS INTEGER))) AS taken")
                          .arg(q(kHistoryIdSequence)),
                      {count}, [&](const SqlRow& row) {
                          const qint64 low = row.value(0).toLongLong(), high = row.value(1).toLongLong();
                          if (high - low + 1 == count) first = low;
                          return false;
                      });
        return first;
    }
    // Returns one past the larger of the highest stored version id and the latest apply's
    // LAST_VERSION, or 1 when both are empty. Example: versions up to 17 and a latest apply ending
    // at 20 give 21.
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
    return first;
}

// PostgreSQL's ids of `count` new versions, each its own, ascending.
QList<qint64> scatteredVersionIds(Database& db, qsizetype count)
{
    QList<qint64> ids;
    ids.reserve(count);
    db.forEachRow(
        QStringLiteral("SELECT nextval('%1') FROM generate_series(1, CAST(? AS INTEGER))").arg(q(kHistoryIdSequence)),
        {count}, [&](const SqlRow& row) {
            ids << row.value(0).toLongLong();
            return true;
        });
    // Sorted so the ids pair in ascending order with the versions in text order, whatever order
    // the rows came back in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The versions of `text` numbered by `ids`, in the layout that names each
// version's id.
QString withOwnIds(const QString& text, const QList<qint64>& ids)
{
    QList<PendingVersion> versions = decodePendingVersions(text, 0).value();
    QString numbered;
    numbered.reserve(text.size() + 12 * versions.size());
    // Version i takes ids[i] and is written again in the first layout, which carries the id; the
    // reserve allows about 12 extra characters per version.
    for (qsizetype i = 0; i < versions.size(); ++i) {
        versions[i].id = ids[i];
        appendFirstLayoutVersion(numbered, versions[i]);
    }
    return numbered;
}

// The record key's room in the version table.
constexpr int kHistoryKeySize = 200;

// Cuts a text to its column's room; write uses 64 for the client and 40 for the session.
QString fitted(const QString& text, int size)
{
    return text.left(size);
}

}  // namespace

QString historyTime(const QDateTime& at)
{
    // Second precision, with no time zone in the text.
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString historyKey(const QStringList& values)
{
    // Values are joined by ||, each one right-trimmed, so {"A", "7"} gives A||7.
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
    // Id128 gives the UUID as 32 hex digits with no braces or dashes; the first 16 are kept.
    return QUuid::createUuid().toString(QUuid::Id128).left(16);
}

QString historyValueText(const QVariant& value)
{
    // A NULL value becomes a null text, so a NULL and an empty string give the same history text.
    return value.isNull() ? QString() : value.toString();
}

QStringView historyValueView(const QVariant& value, QString& scratch)
{
    // A string variant is viewed in place without a copy. Any other value is converted into
    // scratch, which must outlive the returned view.
    if (value.typeId() == QMetaType::QString) return *static_cast<const QString*>(value.constData());
    scratch = historyValueText(value);
    return scratch;
}

QString historyAppliesWithVersions()
{
    // Pairs each apply with the versions whose ids fall in its range and that belong to the same
    // apply.
    return QStringLiteral("%1 a JOIN %2 v ON v.%3 BETWEEN a.%4 AND a.%5 AND v.%6 = a.%6")
        .arg(q(kHistoryApplyTable), q(kHistoryVersionTable), q("VERSION_ID"), q("FIRST_VERSION"), q("LAST_VERSION"),
             q("APPLY_ID"));
}

// Each step goes to a smaller id, so that no chain, however damaged, loops;
// the versions found must be the record's.
QString historyRecordVersions(const QString& columns)
{
    // Starts at the record's LAST_VERSION and walks PREVIOUS_VERSION. The outer query repeats
    // company, table and key, which historyRecordParams supplies twice in placeholder order, and
    // lists versions newest first.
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
    // Applies that still hold pending versions for one company and table, oldest first. Each
    // apply's first version id and pending text follow the caller's columns.
    return QStringLiteral("SELECT %1, a.%2, a.%3 FROM %4 a WHERE a.%5 > 0 AND a.%6 = ? AND a.%7 = ? ORDER BY a.%8")
        .arg(columns, q("FIRST_VERSION"), q("PENDING"), q(kHistoryApplyTable), q("PENDING_COUNT"), q("COMPANY"),
             q("TABLE_NAME"), q("APPLY_ID"));
}

QVariantList historyRecordParams(const QString& company, const QString& table, const QString& key)
{
    // The six parameters of historyRecordVersions, in placeholder order.
    return {company, table, key, company, table, key};
}

HistoryWriter::HistoryWriter(HistoryContext who, const TableDef& table) : m_who(std::move(who)), m_table(table) {}

void HistoryWriter::open(QChar operation, QStringView key)
{
    // Discards any version that was opened but not kept, then starts a new one; the key is cut to
    // kHistoryKeySize characters.
    m_text.truncate(m_keptEnd);
    openPendingVersion(m_text, operation, key.left(kHistoryKeySize));
}

void HistoryWriter::addField(QStringView field, QStringView oldValue, QStringView newValue)
{
    appendHistoryChange(m_text, field, oldValue, newValue);
}

void HistoryWriter::addInserted(QStringView field, QStringView value)
{
    // Empty values, NULL among them, are left out of an inserted record's version.
    if (!value.isEmpty()) addField(field, {}, value);
}

void HistoryWriter::addInserted(QStringView field, const QVariant& value)
{
    QString scratch;
    addInserted(field, historyValueView(value, scratch));
}

void HistoryWriter::addChange(QStringView field, const QVariant& oldValue, const QVariant& newValue)
{
    QString oldScratch, newScratch;
    const QStringView before = historyValueView(oldValue, oldScratch), after = historyValueView(newValue, newScratch);
    // Only a change whose text differs is written, so NULL to empty is no change.
    if (before != after) addField(field, before, after);
}

void HistoryWriter::addChangesFromRow(Database& db, const QString& where, const QVariantList& whereParams,
                                      const QStringList& columns, const QVariantList& newValues)
{
    QStringList quoted;
    for (const QString& c : columns) quoted << quoteIdentifier(c);
    // Reads the row's current values in one query, so it must run before the row is updated. When
    // no row matches, each old value is invalid and becomes an empty text.
    const QVariantList row =
        db.selectRows(
              QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(quoted.join(", "), quoteIdentifier(m_table.name), where),
              whereParams)
            .value(0);
    for (int i = 0; i < columns.size(); ++i) addChange(columns[i], row.value(i), newValues.value(i));
}

void HistoryWriter::inserted(const QString& key, const QStringList& columns, const QVariantList& values)
{
    open(u'I', key);
    for (int i = 0; i < columns.size(); ++i) addInserted(columns[i], values.value(i));
}

void HistoryWriter::changing(Database& db, const QString& where, const QVariantList& whereParams, const QString& key,
                             const QStringList& columns, const QVariantList& oldValues, const QVariantList& newValues)
{
    open(u'U', key);
    QStringList unknown;
    QVariantList unknownNew;
    // A valid old value is compared directly; an invalid one counts as unknown, and all unknown
    // ones are read from the database together.
    for (int i = 0; i < columns.size(); ++i) {
        if (oldValues[i].isValid()) {
            addChange(columns[i], oldValues[i], newValues.value(i));
        } else {
            unknown << columns[i];
            unknownNew << newValues.value(i);
        }
    }
    if (!unknown.isEmpty()) addChangesFromRow(db, where, whereParams, unknown, unknownNew);
}

void HistoryWriter::deleting(Database& db, const QString& where, const QVariantList& whereParams, const QString& key)
{
    QStringList names, selected;
    for (const ColumnDef& c : m_table.columns) {
        // Secret columns, and COMPANY in company tables, are left out of a deleted record's
        // version.
        if (c.secret || (m_table.companyData && c.name == QLatin1String("COMPANY"))) continue;
        names << c.name;
        selected << quoteIdentifier(m_table.name) + '.' + quoteIdentifier(c.name);
    }
    const QList<QVariantList> rows = db.selectRows(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selected.join(", "), quoteIdentifier(m_table.name), where),
        whereParams);
    open(u'D', key);
    const QVariantList row = rows.value(0);
    // Only the first matching row is stored, each column as an old value with an empty new value.
    for (int i = 0; i < names.size(); ++i) addField(names[i], historyValueText(row.value(i)), {});
}

void HistoryWriter::keepRecord()
{
    // Closes the open version and moves m_keptEnd past it, making it part of the kept text.
    if (m_text.size() == m_keptEnd) return;  // the record made no version
    closePendingVersion(m_text);
    // On the first kept record, the text is sized for all expected records plus a quarter: a first
    // version of 400 characters with 10 records expected reserves 5000.
    if (m_keptCount++ == 0 && m_expectedRecords > 1)
        m_text.reserve(m_text.size() * m_expectedRecords + m_text.size() / 4 * m_expectedRecords);
    m_keptEnd = m_text.size();
}

void HistoryWriter::dropRecord()
{
    // Drops the open version, leaving the kept text as it was.
    m_text.truncate(m_keptEnd);
}

void HistoryWriter::write(Database& db, const QDateTime& at)
{
    // A version left open is dropped, and nothing is filed when no version was kept.
    m_text.truncate(m_keptEnd);
    if (m_keptCount == 0) return;
    const std::optional<qint64> consecutive = consecutiveVersionIds(db, m_keptCount);
    // Scattered ids are taken only when no consecutive range could be had. The pending text then
    // names each version's own id, while a consecutive range numbers them by position.
    const QList<qint64> scattered = consecutive ? QList<qint64>() : scatteredVersionIds(db, m_keptCount);
    const qint64 first = consecutive ? *consecutive : scattered.first();
    const qint64 last = consecutive ? first + m_keptCount - 1 : scattered.last();
    db.runAffected(applyText(), {first, m_who.company, m_who.program, m_table.name, m_who.user, m_who.group,
                                 historyTime(at), fitted(m_who.client, 64), fitted(m_who.session, 40), first, last,
                                 consecutive ? m_text : withOwnIds(m_text, scattered), qint64(m_keptCount)});
    // Reset so the same writer can collect the next apply.
    m_text.clear();
    m_keptEnd = 0;
    m_keptCount = 0;
}

}  // namespace qx::server

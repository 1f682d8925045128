#include "core/RecordHistory.h"

#include "core/HistoryChanges.h"
#include "core/ValueCodec.h"
#include "schema/Migrations.h"

#include <QUuid>

#include <algorithm>

namespace qx::server {

namespace {

// Serialises the numbering of versions between the writers of one
// PostgreSQL database; SQLite writers queue for the file anyway.
constexpr qint64 kHistoryLockId = 0x51584853;
// Rows per INSERT: few statements per apply, well below every engine's
// limit of bound parameters.
constexpr int kRowsPerStatement = 50;

// What every version of an apply shares, bound once per statement, and
// what each version has of its own, bound per row: the engines copy the
// shared values into every row themselves.
const QStringList& sharedColumns()
{
    static const QStringList columns{"APPLY_ID",  "COMPANY",    "PROGRAM", "TABLE_NAME", "USER_ID",
                                     "USR_GROUP", "CHANGED_AT", "CLIENT",  "SESSION_ID"};
    return columns;
}

const QStringList& ownColumns()
{
    static const QStringList columns{"VERSION_ID", "RECORD_KEY", "OPERATION", "CHANGES", "FIELD_COUNT"};
    return columns;
}

// The integer columns: the rows of VALUES are untyped, PostgreSQL reads
// them as texts.
QString selected(const QString& value, const QString& column)
{
    return column == QLatin1String("APPLY_ID") || column == QLatin1String("VERSION_ID") ||
                   column == QLatin1String("FIELD_COUNT")
               ? QStringLiteral("CAST(%1 AS INTEGER)").arg(value)
               : value;
}

QString multiRowText(int rows)
{
    QStringList quoted, values;
    for (const QString& c : sharedColumns() + ownColumns()) quoted << quoteIdentifier(c);
    for (const QString& c : sharedColumns()) values << selected(QStringLiteral("?"), c);
    for (int i = 0; i < ownColumns().size(); ++i)
        values << selected(QStringLiteral("v.column%1").arg(i + 1), ownColumns()[i]);
    const QString marks = QStringLiteral("(") + QStringList(ownColumns().size(), QStringLiteral("?")).join(", ") + ')';
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (VALUES %4) AS v")
        .arg(quoteIdentifier(QLatin1String(kHistoryTable)), quoted.join(", "), values.join(", "),
             QStringList(rows, marks).join(", "));
}

// The statement for `rows` rows, prepared once per size and kept by the
// connection; the text of a full batch is made once.
QString multiRowInsert(int rows)
{
    if (rows == kRowsPerStatement) {
        static const QString full = multiRowText(kRowsPerStatement);
        return full;
    }
    return multiRowText(rows);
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

void HistoryWriter::write(Database& db)
{
    if (m_versions.isEmpty()) return;
    if (db.dialect() == SqlDialect::PostgreSQL)
        db.selectValue(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_advisory_xact_lock(?)) AS held"),
                       {kHistoryLockId});
    const qint64 first = db.selectValue(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2")
                                            .arg(quoteIdentifier("VERSION_ID"), quoteIdentifier(kHistoryTable)))
                             .toLongLong();
    const QString at = historyTime(QDateTime::currentDateTime());
    const QVariantList shared{first,
                              m_who.company,
                              m_who.program,
                              m_table.name,
                              m_who.user,
                              m_who.group,
                              at,
                              fitted(m_who.client, 64),
                              fitted(m_who.session, 40)};
    for (qsizetype batch = 0; batch < m_versions.size(); batch += kRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kRowsPerStatement, m_versions.size() - batch);
        QVariantList params = shared;
        params.reserve(shared.size() + count * ownColumns().size());
        for (qsizetype i = batch; i < batch + count; ++i) {
            const Version& v = m_versions[i];
            params << first + i << fitted(v.key, 200) << operationText(v.operation) << v.changes << v.fieldCount;
        }
        db.runAffected(multiRowInsert(int(count)), params);
    }
    m_versions.clear();
}

}  // namespace qx::server

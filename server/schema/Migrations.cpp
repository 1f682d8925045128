/*
 * Turns the ordered list of migrations into DDL for SQLite or PostgreSQL and applies it to a
 * database. Each migration runs in its own exclusive transaction: it rereads the stored version,
 * runs the statements of its steps, records its version in QX_SCHEMA_VERSION and commits. A
 * failure therefore rolls back only that migration and keeps the earlier ones. currentSchema
 * replays the same steps into an in-memory model, so the model and the tables come from one list.
 */
#include "schema/Migrations.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace qx::server {

MigrationError::MigrationError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

const char* const kVersionTable = "QX_SCHEMA_VERSION";
// Serialises migrations of one PostgreSQL database across processes.
const qint64 kMigrationLockId = 0x51585356;

QString columnType(const ColumnDef& c, SqlDialect dialect)
{
    const bool pg = dialect == SqlDialect::PostgreSQL;
    switch (c.kind) {
    case ColumnKind::Text:
        // Text columns get a fixed width and the "C" collation on PostgreSQL, so comparisons and
        // ORDER BY go by bytes. Every column is NOT NULL with an empty or zero default, which lets
        // AddColumn add a column to a table that already holds rows.
        return pg ? QStringLiteral("VARCHAR(%1) COLLATE \"C\" NOT NULL DEFAULT ''").arg(c.size)
                  : QStringLiteral("TEXT NOT NULL DEFAULT ''");
    case ColumnKind::Memo:
        return pg ? QStringLiteral("TEXT COLLATE \"C\" NOT NULL DEFAULT ''")
                  : QStringLiteral("TEXT NOT NULL DEFAULT ''");
    case ColumnKind::Integer: return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case ColumnKind::Real:
        return pg ? QStringLiteral("DOUBLE PRECISION NOT NULL DEFAULT 0") : QStringLiteral("REAL NOT NULL DEFAULT 0");
    }
    // Reached only for a kind outside the cases above, and yields empty text.
    return {};
}

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names) quoted << quoteIdentifier(n);
    return quoted.join(", ");
}

QString createIndex(const QString& table, const IndexDef& index)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique ? "UNIQUE " : "", quoteIdentifier(index.name), quoteIdentifier(table),
             quotedList(index.columns));
}

QStringList createTable(const TableDef& t, SqlDialect dialect)
{
    QStringList parts;
    for (const ColumnDef& c : t.columns) parts << quoteIdentifier(c.name) + ' ' + columnType(c, dialect);
    parts << QStringLiteral("PRIMARY KEY (%1)").arg(quotedList(t.primaryKey));
    // WITHOUT ROWID is added only for SQLite tables marked clustered; PostgreSQL ignores the flag.
    const QString rowid = t.clustered && dialect == SqlDialect::SQLite ? QStringLiteral(" WITHOUT ROWID") : QString();
    // The result is the CREATE TABLE statement with its columns and PRIMARY KEY, followed by one
    // CREATE INDEX statement for each index.
    QStringList statements{
        QStringLiteral("CREATE TABLE %1 (\n  %2\n)%3").arg(quoteIdentifier(t.name), parts.join(",\n  "), rowid)};
    for (const IndexDef& index : t.indexes) statements << createIndex(t.name, index);
    return statements;
}

void applyToModel(Schema& schema, const SchemaStep& step)
{
    switch (step.kind) {
    case SchemaStep::Kind::CreateTable: schema.addTable(step.table); break;
    case SchemaStep::Kind::AddColumn:
        // A column or index step for a table that the model does not hold changes nothing.
        if (TableDef* t = schema.table(step.table.name)) t->columns << step.column;
        break;
    case SchemaStep::Kind::CreateIndex:
        if (TableDef* t = schema.table(step.table.name)) t->indexes << step.index;
        break;
    case SchemaStep::Kind::DropTable: schema.removeTable(step.table.name); break;
    // CarryRows moves data and leaves the model's shape as it was.
    case SchemaStep::Kind::CarryRows: break;
    }
}

void exec(QSqlDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    bool ok = false;
    // Statements with parameters are prepared and bound in order.
    if (params.isEmpty()) {
        // PostgreSQL cannot prepare DDL or transaction control.
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant& p : params) q.addBindValue(p);
        ok = ok && q.exec();
    }
    // The failing SQL is appended to the driver's message, so the error names the statement.
    if (!ok) throw MigrationError(QStringLiteral("%1\n%2").arg(q.lastError().text(), sql));
}

bool versionTableExists(QSqlDatabase& db, SqlDialect dialect)
{
    QSqlQuery q(db);
    if (dialect == SqlDialect::SQLite) {
        q.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    } else {
        q.prepare("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?");
    }
    q.addBindValue(QString::fromLatin1(kVersionTable));
    if (!q.exec()) throw MigrationError(q.lastError().text());
    // True when the catalog query finds QX_SCHEMA_VERSION, looking in the current schema on
    // PostgreSQL.
    return q.next();
}

void beginExclusive(QSqlDatabase& db, SqlDialect dialect)
{
    if (dialect == SqlDialect::SQLite) {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so two processes cannot both read the
        // same version and then migrate.
        exec(db, "BEGIN IMMEDIATE");
    } else {
        exec(db, "BEGIN");
        // The transaction-level advisory lock is released by COMMIT or ROLLBACK, so no explicit
        // unlock is needed.
        exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLockId));
    }
}

void rollbackQuietly(QSqlDatabase& db)
{
    // The rollback's own failure is ignored, so the exception that caused it is the one rethrown.
    QSqlQuery q(db);
    q.exec("ROLLBACK");
}

}  // namespace

QStringList ddlForStep(const SchemaStep& step, SqlDialect dialect)
{
    switch (step.kind) {
    case SchemaStep::Kind::CreateTable: return createTable(step.table, dialect);
    case SchemaStep::Kind::AddColumn:
        return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(quoteIdentifier(step.table.name), quoteIdentifier(step.column.name),
                         columnType(step.column, dialect))};
    case SchemaStep::Kind::CreateIndex: return {createIndex(step.table.name, step.index)};
    case SchemaStep::Kind::DropTable: return {QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(step.table.name))};
    // CarryRows steps build their own statements for the dialect.
    case SchemaStep::Kind::CarryRows: return step.rows(dialect);
    }
    return {};
}

const QList<Migration>& migrations()
{
    static const QList<Migration> list = {
        {1, QStringLiteral("voucher settings, business, program, login and user tables"), schemaVersion1Steps()},
        {2, QStringLiteral("customers, suppliers, items, bar codes and documents of codes"), schemaVersion2Steps()},
        {3, QStringLiteral("change history of records"), schemaVersion3Steps()},
        {4, QStringLiteral("ids of the committed applies"), schemaApplyIdSteps()},
        {5, QStringLiteral("change history in apply, version and record rows"), schemaHistoryChainSteps()},
        {6, QStringLiteral("change history filed after the apply"), schemaHistoryPendingSteps()},
    };
    return list;
}

int latestSchemaVersion()
{
    // The list is in ascending version order, so its last entry is the latest version.
    return migrations().last().version;
}

const Schema& currentSchema()
{
    // Built once, on the first call, and shared afterwards; C++ makes this static's initialisation
    // thread-safe.
    static const Schema schema = [] {
        Schema s;
        for (const Migration& m : migrations())
            for (const SchemaStep& step : m.steps) applyToModel(s, step);
        return s;
    }();
    return schema;
}

int databaseSchemaVersion(QSqlDatabase& db, SqlDialect dialect)
{
    if (!versionTableExists(db, dialect)) return 0;
    QSqlQuery q(db);
    if (!q.exec(
            QStringLiteral("SELECT MAX(%1) FROM %2").arg(quoteIdentifier("VERSION"), quoteIdentifier(kVersionTable))))
        throw MigrationError(q.lastError().text());
    // MAX over an empty table yields NULL, which toInt reads as 0.
    return q.next() ? q.value(0).toInt() : 0;
}

void migrateDatabase(QSqlDatabase& db, SqlDialect dialect)
{
    // Example: a database at version 4 commits versions 1 to 4 at once without work, then runs 5
    // and 6, each in its own transaction.
    for (const Migration& m : migrations()) {
        beginExclusive(db, dialect);
        try {
            // Read inside the lock: another process may have migrated meanwhile.
            int current = databaseSchemaVersion(db, dialect);
            // A database newer than this program is refused without being changed.
            if (current > latestSchemaVersion())
                throw MigrationError(
                    QStringLiteral("The database has schema version %1; this program knows only up to %2.")
                        .arg(current)
                        .arg(latestSchemaVersion()));
            if (current >= m.version) {
                exec(db, "COMMIT");
                continue;
            }
            // The version table is created in the same transaction as the first migration, so a
            // failed first migration leaves no version table behind.
            if (current == 0)
                exec(db, QStringLiteral(
                             "CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 TEXT NOT NULL, %4 TEXT NOT NULL)")
                             .arg(quoteIdentifier(kVersionTable), quoteIdentifier("VERSION"),
                                  quoteIdentifier("DESCRIPTION"), quoteIdentifier("APPLIED")));
            for (const SchemaStep& step : m.steps)
                for (const QString& sql : ddlForStep(step, dialect)) exec(db, sql);
            // The version row is written in the same transaction as the steps, so the stored
            // version never runs ahead of the tables.
            exec(db,
                 QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                     .arg(quoteIdentifier(kVersionTable), quoteIdentifier("VERSION"), quoteIdentifier("DESCRIPTION"),
                          quoteIdentifier("APPLIED")),
                 {m.version, m.description, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
            exec(db, "COMMIT");
        } catch (...) {
            rollbackQuietly(db);
            throw;
        }
    }
}

}  // namespace qx::server

#include "core/Database.h"

#include "schema/Migrations.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

namespace qx::server {

namespace {
QAtomicInt g_connectionCounter;

bool isDuplicateKey(const QSqlError& error, SqlDialect dialect)
{
    const QString code = error.nativeErrorCode();
    if (dialect == SqlDialect::PostgreSQL) return code == QLatin1String("23505");
    const QString text = error.databaseText();
    return text.contains(QLatin1String("UNIQUE constraint failed")) ||
           text.contains(QLatin1String("PRIMARY KEY must be unique")) || code == QLatin1String("1555") ||
           code == QLatin1String("2067");
}
// A null QString binds as SQL NULL; every text we bind is a value, so an
// empty one must bind as the empty text.
QVariant bindable(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull()) return QVariant(QString(""));
    return value;
}
}  // namespace

DatabaseError::DatabaseError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind)
{}

Database::Database(DatabaseSettings settings) : m_settings(std::move(settings)) {}

Database::~Database()
{
    close();
}

DatabaseError Database::errorOf(const QSqlError& error, const QString& sql) const
{
    if (isDuplicateKey(error, m_settings.dialect))
        return DatabaseError(DatabaseError::Kind::DuplicateKey, error.text());
    if (error.type() == QSqlError::ConnectionError) return DatabaseError(DatabaseError::Kind::Connection, error.text());
    return DatabaseError(DatabaseError::Kind::General,
                         sql.isEmpty() ? error.text() : QStringLiteral("%1 [%2]").arg(error.text(), sql.simplified()));
}

void Database::open()
{
    m_connectionName = QStringLiteral("srvis01s-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    const bool pg = m_settings.dialect == SqlDialect::PostgreSQL;
    QSqlDatabase db = QSqlDatabase::addDatabase(pg ? "QPSQL" : "QSQLITE", m_connectionName);
    db.setDatabaseName(m_settings.databaseName);
    if (pg) {
        db.setHostName(m_settings.host);
        if (m_settings.port > 0) db.setPort(m_settings.port);
        db.setUserName(m_settings.user);
        db.setPassword(m_settings.password);
    } else {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    }
    m_thread = QThread::currentThread();
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connectionName.clear();
        m_schemaChecked = false;
        throw DatabaseError(DatabaseError::Kind::Connection,
                            QStringLiteral("Cannot open the database %1: %2").arg(m_settings.databaseName, text));
    }
    QSqlQuery q(db);
    if (pg) {
        if (!m_settings.schema.isEmpty())
            q.exec(QStringLiteral("SET search_path TO %1").arg(quoteIdentifier(m_settings.schema)));
        q.exec("SET client_encoding TO 'UTF8'");
    } else {
        // Readers never block the writer and the writer never blocks readers.
        q.exec("PRAGMA journal_mode=WAL");
    }
    m_db = db;
}

void Database::close()
{
    m_statements.clear();
    m_plain = QSqlQuery();
    if (m_connectionName.isEmpty()) return;
    if (m_db.isOpen()) m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

QSqlDatabase& Database::connection()
{
    if (!m_connectionName.isEmpty() && m_thread != QThread::currentThread()) close();
    if (m_connectionName.isEmpty()) open();
    return m_db;
}

QSqlQuery& Database::run(const QString& sql, const QVariantList& params)
{
    QSqlDatabase& db = connection();
    // Statements without parameters run as they are: PostgreSQL prepares only
    // data statements, not transaction control or DDL.
    if (params.isEmpty()) {
        m_plain.finish();
        m_plain = QSqlQuery(db);
        m_plain.setForwardOnly(true);
        if (!m_plain.exec(sql)) {
            DatabaseError error = errorOf(m_plain.lastError(), sql);
            m_plain = QSqlQuery();
            throw error;
        }
        return m_plain;
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw errorOf(q.lastError(), sql);
        it = m_statements.insert(sql, q);
    }
    QSqlQuery& q = it.value();
    q.finish();
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, bindable(params[i]));
    if (!q.exec()) {
        DatabaseError error = errorOf(q.lastError(), sql);
        q.finish();
        throw error;
    }
    return q;
}

int Database::runAffected(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = run(sql, params);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QList<QVariantList> Database::selectRows(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = run(sql, params);
    QList<QVariantList> rows;
    const int width = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i) row << q.value(i);
        rows << row;
    }
    q.finish();
    return rows;
}

QVariant Database::selectValue(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = run(sql, params);
    QVariant value = q.next() ? q.value(0) : QVariant();
    q.finish();
    return value;
}

void Database::begin()
{
    runAffected(m_settings.dialect == SqlDialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

void Database::commit()
{
    runAffected(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    try {
        runAffected(QStringLiteral("ROLLBACK"));
    } catch (const DatabaseError&) {
        // Nothing was open, or the connection is gone: nothing left to undo.
    }
}

void Database::savepoint(const QString& name)
{
    runAffected(QStringLiteral("SAVEPOINT ") + name);
}

void Database::rollbackToSavepoint(const QString& name)
{
    runAffected(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
}

void Database::releaseSavepoint(const QString& name)
{
    runAffected(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

int Database::schemaVersion()
{
    try {
        return databaseSchemaVersion(connection(), m_settings.dialect);
    } catch (const MigrationError& e) {
        throw DatabaseError(DatabaseError::Kind::General, e.message());
    }
}

void Database::requireCurrentSchema()
{
    if (m_schemaChecked) return;
    const int version = schemaVersion();
    if (version != latestSchemaVersion())
        throw DatabaseError(DatabaseError::Kind::General,
                            QStringLiteral("The database %1 has schema version %2, this server needs version %3: "
                                           "run \"srvis01s-admin migrate\".")
                                .arg(m_settings.databaseName)
                                .arg(version)
                                .arg(latestSchemaVersion()));
    m_schemaChecked = true;
}

void Database::migrate()
{
    QSqlDatabase& db = connection();
    if (m_settings.dialect == SqlDialect::PostgreSQL && !m_settings.schema.isEmpty()) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteIdentifier(m_settings.schema))))
            throw errorOf(q.lastError(), {});
        q.exec(QStringLiteral("SET search_path TO %1").arg(quoteIdentifier(m_settings.schema)));
    }
    m_statements.clear();
    m_plain = QSqlQuery();
    try {
        migrateDatabase(db, m_settings.dialect);
    } catch (const MigrationError& e) {
        throw DatabaseError(DatabaseError::Kind::General, e.message());
    }
    m_schemaChecked = false;
}

}  // namespace qx::server

/*
 * Checks, backs up and restores a whole database. SQLite work goes through SqliteFile, a raw
 * connection closed with its scope, and copyDatabase, which moves all pages with SQLite's online
 * backup API; PostgreSQL work goes to backupPostgres and restorePostgres. A backup is written to a
 * side file, checked, then renamed. A restore takes the daemon lock, checks the backup, keeps a
 * copy of the current file and only then overwrites it.
 */
#include "admin/DatabaseMaintenance.h"

#include "admin/AdminCommands.h"
#include "admin/DisplayRuleCommands.h"
#include "admin/PostgresBackup.h"
#include "admin/StoredReferences.h"
#include "core/DaemonLock.h"
#include "schema/Migrations.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace qx::server::admin {

namespace {

// A plain SQLite connection, closed when it goes out of scope.
class SqliteFile {
public:
    SqliteFile(const QString& path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason =
                m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            throw AdminRefusal(QStringLiteral("Cannot open %1: %2").arg(path, reason));
        }
        // Waits for a writer's transaction to end rather than failing.
        sqlite3_busy_timeout(m_db, 15000);
    }
    ~SqliteFile() { sqlite3_close(m_db); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // Rows of a statement's first column that are not "ok".
    QStringList complaints(const char* sql) const
    {
        QStringList found;
        sqlite3_stmt* statement = nullptr;
        // A statement that cannot be prepared becomes one complaint rather than an exception, so a
        // check reports it along with the rest.
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) return {error()};
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const QString line = QString::fromUtf8(text ? text : "");
            // integrity_check answers a single ok for a sound file, while foreign_key_check
            // answers nothing. For each foreign-key violation, the first column, the table name,
            // is what is kept.
            if (line != QLatin1String("ok")) found << line;
        }
        if (rc != SQLITE_DONE) found << error();
        sqlite3_finalize(statement);
        return found;
    }

private:
    sqlite3* m_db = nullptr;
};

// Copies every page of one database into another in one step, so that the
// copy is one snapshot of the source.
void copyDatabase(const SqliteFile& from, const SqliteFile& to, const QString& what)
{
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup) throw AdminRefusal(QStringLiteral("%1 cannot start: %2").arg(what, to.error()));
    int rc;
    do {
        // -1 copies every remaining page in one call. On BUSY or LOCKED the loop waits 50 ms and
        // retries; any other code ends it, and only DONE counts as success.
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw AdminRefusal(QStringLiteral("%1 failed: %2").arg(what, QString::fromUtf8(sqlite3_errstr(rc))));
}

QStringList sqliteProblems(const SqliteFile& db)
{
    QStringList problems = db.complaints("PRAGMA integrity_check");
    for (const QString& row : db.complaints("PRAGMA foreign_key_check")) problems << row;
    return problems;
}

void requireKnownSchema(Database& backup, const QString& what)
{
    const int version = backup.schemaVersion();
    // 0 means the file holds none of this server's tables, and a version above latestSchemaVersion
    // is one this program cannot read. With a latest of 7, backups of versions 1 to 7 pass.
    if (version == 0 || version > latestSchemaVersion())
        throw AdminRefusal(QStringLiteral("%1 holds schema version %2; this program restores versions 1 to %3.")
                               .arg(what)
                               .arg(version)
                               .arg(latestSchemaVersion()));
}

// A backup to restore: an SQLite database that passes its checks and whose
// tables this program knows.
void requireRestorableBackup(const QString& backupFile)
{
    if (!QFileInfo(backupFile).isFile()) throw AdminRefusal(QStringLiteral("No such file: %1").arg(backupFile));
    {
        const SqliteFile backup(backupFile, SQLITE_OPEN_READONLY);
        if (const QStringList problems = sqliteProblems(backup); !problems.isEmpty())
            throw AdminRefusal(
                QStringLiteral("%1 is not a whole SQLite database: %2").arg(backupFile, problems.join("; ")));
    }
    Database backup(DatabaseSettings::sqliteFile(backupFile));
    requireKnownSchema(backup, backupFile);
    if (backup.schemaVersion() != latestSchemaVersion()) return;  // checked once migrated
    // Only a backup of the current schema is checked in full here, since checkDatabase reports any
    // other version as a problem.
    if (const QStringList problems = checkDatabase(backup).problems; !problems.isEmpty())
        throw AdminRefusal(QStringLiteral("%1 does not pass the check: %2. Nothing was restored.")
                               .arg(backupFile, problems.join("; ")));
}

// The database as it is, copied beside it before a restore replaces it.
QString keepReplacedDatabase(const SqliteFile& current, const QString& databaseName)
{
    const QString kept = replacedCopyName(databaseName);
    // The copy is taken from the open target handle before the restore writes to it, into a new
    // file made by CREATE.
    const SqliteFile copy(kept, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copyDatabase(current, copy, QStringLiteral("The copy of the database as it was"));
    return kept;
}

}  // namespace

CheckReport checkDatabase(Database& db)
{
    CheckReport report;
    report.schemaVersion = db.schemaVersion();
    if (report.schemaVersion != latestSchemaVersion())
        report.problems << QStringLiteral("schema version %1, this program needs %2 (run srvis01s-admin migrate)")
                               .arg(report.schemaVersion)
                               .arg(latestSchemaVersion());
    for (const TableDef& table : currentSchema().tables()) {
        try {
            // Counting forces each table to be read. A failure is recorded and the loop goes on,
            // so one report lists every missing or unreadable table.
            db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(table.name)));
        } catch (const DatabaseError& e) {
            report.problems << QStringLiteral("table %1: %2").arg(table.name, e.message());
        }
    }
    if (db.dialect() == SqlDialect::SQLite) {
        const SqliteFile file(db.settings().databaseName, SQLITE_OPEN_READONLY);
        report.problems << sqliteProblems(file);
    }
    // Stored rules and references are checked only at the current schema; an outdated version is
    // already reported above.
    if (report.schemaVersion == latestSchemaVersion())
        report.problems << refusedDisplayRules(db) << danglingReferences(db);
    return report;
}

void backupDatabase(const DatabaseSettings& settings, const QString& backupFile)
{
    if (settings.dialect == SqlDialect::PostgreSQL) return backupPostgres(settings, backupFile);
    if (!QFileInfo(settings.databaseName).isFile())
        throw AdminRefusal(QStringLiteral("No such database: %1").arg(settings.databaseName));
    if (QFileInfo::exists(backupFile))
        throw AdminRefusal(QStringLiteral("%1 exists already; a backup never overwrites a file.").arg(backupFile));
    // Written under another name and renamed once checked: a backup file
    // that exists is a whole one.
    const QString partial = backupFile + QStringLiteral(".partial");
    // A partial file left by an earlier failed run is removed first, so the copy starts from
    // nothing.
    QFile::remove(partial);
    try {
        {
            const SqliteFile source(settings.databaseName, SQLITE_OPEN_READONLY);
            const SqliteFile target(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyDatabase(source, target, QStringLiteral("The backup"));
            if (const QStringList problems = sqliteProblems(target); !problems.isEmpty())
                throw AdminRefusal(QStringLiteral("The backup does not pass its check: %1").arg(problems.join("; ")));
        }
        if (!QFile::rename(partial, backupFile))
            throw AdminRefusal(QStringLiteral("Cannot name the backup %1.").arg(backupFile));
    } catch (...) {
        // Any failure, the rename's included, removes the partial file, so a failed backup leaves
        // nothing under either name.
        QFile::remove(partial);
        throw;
    }
}

QString replacedCopyName(const QString& databaseName)
{
    // Uses local time to the second. The literal part is quoted in the format so that its letters
    // are not read as date fields.
    return databaseName + QDateTime::currentDateTime().toString(QStringLiteral("'.replaced-'yyyyMMdd-HHmmss"));
}

QString restoreDatabase(const DatabaseSettings& settings, const QString& backupFile)
{
    if (settings.dialect == SqlDialect::PostgreSQL)
        return QStringLiteral("schema ") + restorePostgres(settings, backupFile);
    // The lock object lives until the function returns, across the checks, the kept copy and the
    // restore.
    DaemonLock lock(settings, DaemonLock::Purpose::Replace);
    if (!lock.tryLock())
        throw AdminRefusal(QStringLiteral("The database %1 is served by %2; stop the daemon before restoring.")
                               .arg(settings.databaseName, lock.holder()));
    // The backup is checked before the target is opened, so a refused backup leaves the database
    // as it was.
    requireRestorableBackup(backupFile);
    // This is taken before the target is opened, because opening with SQLITE_OPEN_CREATE makes the
    // file, after which it would always seem to exist.
    const bool existed = QFileInfo(settings.databaseName).isFile();
    const SqliteFile source(backupFile, SQLITE_OPEN_READONLY);
    const SqliteFile target(settings.databaseName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const QString kept = existed ? keepReplacedDatabase(target, settings.databaseName) : QString();
    copyDatabase(source, target, QStringLiteral("The restore"));
    return kept;
}

}  // namespace qx::server::admin

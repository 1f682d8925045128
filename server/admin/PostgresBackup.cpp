/*
 * Backs up and restores the configured PostgreSQL schema by running pg_dump and pg_restore as
 * child processes through runTool. backupPostgres dumps into a ".partial" file, reads its table of
 * contents back to confirm it holds the configured schema, and only then renames it to the
 * requested name. restorePostgres renames the live schema aside under a timestamped name, restores
 * the dump, and judges the result with restoredProblem. On failure it drops what was restored and
 * renames the old schema back. Both refuse to work when the configuration names no schema or
 * "public".
 */
#include "admin/PostgresBackup.h"

#include "admin/AdminCommands.h"
#include "admin/DatabaseMaintenance.h"
#include "core/Database.h"
#include "schema/Migrations.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace qx::server::admin {

namespace {

// ok is true only on a normal exit with code 0; out and err are the tool's whole output, decoded
// as UTF-8.
struct ToolRun {
    bool ok = false;
    QString out;
    QString err;
};

// Runs pg_dump or pg_restore against the configured server.
ToolRun runTool(const DatabaseSettings& s, const QString& tool, QStringList arguments)
{
    // The password travels in PGPASSWORD rather than on the command line, and --no-password makes
    // the tool fail instead of waiting for a prompt.
    arguments << QStringLiteral("--host=%1").arg(s.host) << QStringLiteral("--port=%1").arg(s.port);
    if (!s.user.isEmpty()) arguments << QStringLiteral("--username=%1").arg(s.user);
    arguments << QStringLiteral("--no-password");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!s.password.isEmpty()) environment.insert(QStringLiteral("PGPASSWORD"), s.password);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    // Only a failure to start throws here; a tool that runs and fails is reported through ok and
    // err.
    if (!process.waitForStarted())
        throw AdminRefusal(QStringLiteral("%1 cannot be started (%2); install the PostgreSQL client programs.")
                               .arg(tool, process.errorString()));
    // Standard input is closed so the tool cannot wait on it, and waitForFinished(-1) waits
    // without a time limit.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

void requireSchema(const DatabaseSettings& s)
{
    if (s.schema.isEmpty() || s.schema == QLatin1String("public"))
        throw AdminRefusal(
            QStringLiteral("Backup and restore on PostgreSQL work on the schema of [DBE Setting] MainSchema; the "
                           "configuration names none (or public)."));
}

// The schema a dump holds, from its table of contents.
QString dumpedSchema(const DatabaseSettings& s, const QString& backupFile)
{
    const ToolRun list = runTool(s, QStringLiteral("pg_restore"), {QStringLiteral("--list"), backupFile});
    // MultilineOption lets ^ match at each line of the --list output; the first line of the form
    // number, semicolon, two numbers, "SCHEMA - " supplies the captured schema name.
    static const QRegularExpression schemaEntry(QStringLiteral("^\\d+; \\d+ \\d+ SCHEMA - (\\S+) "),
                                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = schemaEntry.match(list.out);
    if (!list.ok || !match.hasMatch())
        throw AdminRefusal(QStringLiteral("%1 is not a backup of a schema that pg_restore reads: %2")
                               .arg(backupFile, list.err.trimmed()));
    return match.captured(1);
}

// A connection to the database itself, for moving schemas.
Database serverConnection(const DatabaseSettings& s)
{
    // A copy with the schema cleared, so the connection is not opened on the schema that
    // restorePostgres renames and drops.
    DatabaseSettings plain = s;
    plain.schema.clear();
    return Database(plain);
}

bool schemaExists(Database& db, const QString& schema)
{
    return db.selectValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?"),
                          {schema})
               .toInt() > 0;
}

void renameSchema(Database& db, const QString& from, const QString& to)
{
    // Schema names cannot be bound as parameters, so they are quoted into the statement text.
    db.runAffected(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(quoteIdentifier(from), quoteIdentifier(to)));
}

// Why the restored schema may not stay; empty when it may.
QString restoredProblem(const DatabaseSettings& s)
{
    try {
        Database restored(s);
        // With a latest version of 7, version 0 or 8 is refused, version 3 passes unchecked, and
        // version 7 must pass checkDatabase.
        const int version = restored.schemaVersion();
        if (version == 0 || version > latestSchemaVersion())
            return QStringLiteral("it holds schema version %1; this program restores versions 1 to %2")
                .arg(version)
                .arg(latestSchemaVersion());
        if (version < latestSchemaVersion()) return {};  // checked once migrated
        return checkDatabase(restored).problems.join(QStringLiteral("; "));
    } catch (const DatabaseError& e) {
        return e.message();
    }
}

}  // namespace

void backupPostgres(const DatabaseSettings& settings, const QString& backupFile)
{
    requireSchema(settings);
    if (QFileInfo::exists(backupFile))
        throw AdminRefusal(QStringLiteral("%1 exists already; a backup never overwrites a file.").arg(backupFile));
    const QString partial = backupFile + QStringLiteral(".partial");
    // A leftover partial file from an earlier attempt is removed before pg_dump writes a new one.
    QFile::remove(partial);
    const ToolRun dump = runTool(settings, QStringLiteral("pg_dump"),
                                 {QStringLiteral("--format=custom"), QStringLiteral("--schema=%1").arg(settings.schema),
                                  QStringLiteral("--file=%1").arg(partial), settings.databaseName});
    // Every refusal below deletes the partial file, so a failed backup leaves neither the partial
    // nor the final name behind.
    try {
        if (!dump.ok) throw AdminRefusal(QStringLiteral("pg_dump failed: %1").arg(dump.err.trimmed()));
        if (dumpedSchema(settings, partial) != settings.schema)
            throw AdminRefusal(QStringLiteral("The backup does not hold the schema %1.").arg(settings.schema));
        if (!QFile::rename(partial, backupFile))
            throw AdminRefusal(QStringLiteral("Cannot name the backup %1.").arg(backupFile));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

QString restorePostgres(const DatabaseSettings& settings, const QString& backupFile)
{
    requireSchema(settings);
    if (!QFileInfo(backupFile).isFile()) throw AdminRefusal(QStringLiteral("No such file: %1").arg(backupFile));
    const QString dumped = dumpedSchema(settings, backupFile);
    if (dumped != settings.schema)
        throw AdminRefusal(QStringLiteral("%1 holds the schema %2; the configuration names %3.")
                               .arg(backupFile, dumped, settings.schema));
    Database server = serverConnection(settings);
    // The kept name is the schema name, then "_replaced_", then the date and time to the second.
    const QString kept =
        settings.schema + QDateTime::currentDateTime().toString(QStringLiteral("'_replaced_'yyyyMMdd'_'HHmmss"));
    // A second restore within the same second would collide; it is refused before anything is
    // renamed.
    if (schemaExists(server, kept)) throw AdminRefusal(QStringLiteral("The schema %1 exists already.").arg(kept));
    const bool existed = schemaExists(server, settings.schema);
    // The live schema is moved aside so that pg_restore creates the configured schema afresh.
    if (existed) renameSchema(server, settings.schema, kept);
    const ToolRun restore = runTool(settings, QStringLiteral("pg_restore"),
                                    {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                                     QStringLiteral("--dbname=%1").arg(settings.databaseName), backupFile});
    const QString problem =
        restore.ok ? restoredProblem(settings) : QStringLiteral("pg_restore failed: ") + restore.err.trimmed();
    // On success the caller learns the kept name, or gets an empty string when there was no schema
    // to keep.
    if (problem.isEmpty()) return existed ? kept : QString();
    // The schema as it was comes back.
    server.runAffected(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoteIdentifier(settings.schema)));
    if (existed) renameSchema(server, kept, settings.schema);
    throw AdminRefusal(
        QStringLiteral("%1 does not pass the check: %2. Nothing was restored.").arg(backupFile, problem));
}

}  // namespace qx::server::admin

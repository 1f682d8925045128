#pragma once
// Versioned changes of the database. Each migration is a list of declarative
// steps; the current schema is what all steps build together, and a database
// at version v is brought up to date by running the steps of the later
// migrations only. A released migration is never edited: later changes come
// as new migrations.

#include "schema/SchemaModel.h"
#include "sql/SqlQuoting.h"

#include <QSqlDatabase>

#include <stdexcept>

namespace qx::server {

enum class SqlDialect { SQLite, PostgreSQL };

struct SchemaStep {
    enum class Kind { CreateTable, AddColumn, CreateIndex, DropTable, CarryRows };
    Kind kind = Kind::CreateTable;
    TableDef table;    // CreateTable: the whole table; otherwise its name
    ColumnDef column;  // AddColumn
    IndexDef index;    // CreateIndex
    // CarryRows: the statements that move the rows of a table being
    // replaced into the tables replacing it; they change no table's shape.
    QStringList (*rows)(SqlDialect) = nullptr;
};

struct Migration {
    int version = 0;
    QString description;
    QList<SchemaStep> steps;
};

class MigrationError : public std::runtime_error {
public:
    explicit MigrationError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

const QList<Migration>& migrations();
int latestSchemaVersion();
// The tables as all migrations together define them.
const Schema& currentSchema();

// The version recorded in the database; 0 for a database without our tables.
int databaseSchemaVersion(QSqlDatabase& db, SqlDialect dialect);
// Runs the missing migrations, each in its own transaction. Raises
// MigrationError (nothing of the failed migration stays) when a step fails
// or when the database is newer than this program.
void migrateDatabase(QSqlDatabase& db, SqlDialect dialect);

// The statements of one step in a dialect (exposed for tests and the admin
// command's "--print-ddl").
QStringList ddlForStep(const SchemaStep& step, SqlDialect dialect);
// The server's code writes names by the SQL layer's rule.
using sql::appendQuotedIdentifier;
using sql::quoteIdentifier;

// The migration steps of each version (one function per version file).
QList<SchemaStep> schemaVersion1Steps();
QList<SchemaStep> schemaVersion2Steps();
QList<SchemaStep> schemaVersion3Steps();
QList<SchemaStep> schemaApplyIdSteps();
QList<SchemaStep> schemaHistoryChainSteps();
QList<SchemaStep> schemaHistoryPendingSteps();

}  // namespace qx::server

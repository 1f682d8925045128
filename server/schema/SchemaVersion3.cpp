// The third version of the server's tables: the change history of records.
// Every apply writes one version row per record it inserted, changed or
// deleted, and one field row per field whose value the version set. The
// tables are the server's alone: no client text may name them.

#include "schema/Migrations.h"

namespace qx::server {

namespace {

ColumnDef text(const char* name, int size)
{
    return {name, ColumnKind::Text, size};
}

ColumnDef integer(const char* name)
{
    return {name, ColumnKind::Integer, 0};
}

ColumnDef memo(const char* name)
{
    return {name, ColumnKind::Memo, 0};
}

// One record's version: which apply made it, whose record, who and when.
TableDef versions()
{
    TableDef t;
    t.name = QString::fromLatin1(kHistoryTable);
    t.columns = {integer("VERSION_ID"),    // increasing over all versions
                 integer("APPLY_ID"),      // the first version of its apply
                 text("COMPANY", 20),      //
                 text("PROGRAM", 20),      //
                 text("TABLE_NAME", 30),   //
                 text("RECORD_KEY", 200),  // key values without the company, "||" between them
                 text("OPERATION", 1),     // I, U or D
                 text("USER_ID", 20),      //
                 text("USR_GROUP", 20),    //
                 text("CHANGED_AT", 19),   // server time, yyyy-MM-dd HH:mm:ss
                 text("CLIENT", 64),       // the client's address
                 text("SESSION_ID", 40)};
    t.primaryKey = QStringList{QStringLiteral("VERSION_ID")};
    // A record's versions; a company's history by time (deleted records of a
    // period, the purge, the administrator's listing since a day).
    t.indexes << IndexDef{QStringLiteral("QX_HISTORY_RECORD"),
                          {"COMPANY", "TABLE_NAME", "RECORD_KEY", "VERSION_ID"},
                          false}
              << IndexDef{QStringLiteral("QX_HISTORY_TIME"), {"COMPANY", "CHANGED_AT"}, false};
    t.serverOnly = true;
    return t;
}

// The value of one field before and after the version, as text.
TableDef fieldValues()
{
    TableDef t;
    t.name = QString::fromLatin1(kHistoryFieldTable);
    t.columns = {integer("VERSION_ID"), integer("FIELD_NO"), text("FIELD_NAME", 30), memo("OLD_VALUE"),
                 memo("NEW_VALUE")};
    t.primaryKey = QStringList{QStringLiteral("VERSION_ID"), QStringLiteral("FIELD_NO")};
    t.serverOnly = true;
    return t;
}

}  // namespace

QList<SchemaStep> schemaVersion3Steps()
{
    return {SchemaStep{SchemaStep::Kind::CreateTable, versions(), {}, {}},
            SchemaStep{SchemaStep::Kind::CreateTable, fieldValues(), {}, {}}};
}

}  // namespace qx::server

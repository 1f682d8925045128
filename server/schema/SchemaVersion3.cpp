// The third version of the server's tables: the change history of records.
// Every apply writes one version row per record it inserted, changed or
// deleted, with the fields whose value the version set encoded in it (see
// core/HistoryChanges). The table is the server's alone: no client text may
// name it.

#include "schema/Migrations.h"

namespace qx::server {

namespace {

// One record's version: which apply made it, whose record, who and when.
TableDef versions()
{
    TableDef t;
    t.name = QStringLiteral("QX_HISTORY");
    t.columns = {ColumnDef{"VERSION_ID", ColumnKind::Integer},    // increasing over all versions
                 ColumnDef{"APPLY_ID", ColumnKind::Integer},      // the first version of its apply
                 ColumnDef{"COMPANY", ColumnKind::Text, 20},      //
                 ColumnDef{"PROGRAM", ColumnKind::Text, 20},      //
                 ColumnDef{"TABLE_NAME", ColumnKind::Text, 30},   //
                 ColumnDef{"RECORD_KEY", ColumnKind::Text, 200},  // key values without the company, "||" between them
                 ColumnDef{"OPERATION", ColumnKind::Text, 1},     // I, U or D
                 ColumnDef{"USER_ID", ColumnKind::Text, 20},      //
                 ColumnDef{"USR_GROUP", ColumnKind::Text, 20},    //
                 ColumnDef{"CHANGED_AT", ColumnKind::Text, 19},   // server time, yyyy-MM-dd HH:mm:ss
                 ColumnDef{"CLIENT", ColumnKind::Text, 64},       // the client's address
                 ColumnDef{"SESSION_ID", ColumnKind::Text, 40},   //
                 ColumnDef{"CHANGES", ColumnKind::Memo},          // field, old and new value of each changed field
                 ColumnDef{"FIELD_COUNT", ColumnKind::Integer}};  // how many fields CHANGES holds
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

}  // namespace

QList<SchemaStep> schemaVersion3Steps()
{
    return {SchemaStep{SchemaStep::Kind::CreateTable, versions(), {}, {}}};
}

}  // namespace qx::server

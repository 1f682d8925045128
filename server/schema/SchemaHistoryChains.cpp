// The change history laid out for cheap writing: what one apply shares
// (who, from where, when, which table) is stored once in its apply row; a
// record's versions are appended in the order of their ids, each naming
// the version of the same record before it; and one row per record names
// its latest version, updated in place. An apply writes one apply row, its
// versions at the end of the version table and one head per record,
// instead of three index entries per version at random places. The rows
// of the earlier single history table are carried over and read as before.

#include "schema/Migrations.h"

namespace qx::server {

namespace {

// One apply: its values shared by all its versions, and the range of its
// version ids (on PostgreSQL, concurrent applies may interleave in it).
TableDef applies()
{
    TableDef t;
    t.name = QString::fromLatin1(kHistoryApplyTable);
    t.columns = {ColumnDef{"APPLY_ID", ColumnKind::Integer},       // its first version's id
                 ColumnDef{"COMPANY", ColumnKind::Text, 20},       //
                 ColumnDef{"PROGRAM", ColumnKind::Text, 20},       //
                 ColumnDef{"TABLE_NAME", ColumnKind::Text, 30},    //
                 ColumnDef{"USER_ID", ColumnKind::Text, 20},       //
                 ColumnDef{"USR_GROUP", ColumnKind::Text, 20},     //
                 ColumnDef{"CHANGED_AT", ColumnKind::Text, 19},    // server time, yyyy-MM-dd HH:mm:ss
                 ColumnDef{"CLIENT", ColumnKind::Text, 64},        // the client's address
                 ColumnDef{"SESSION_ID", ColumnKind::Text, 40},    //
                 ColumnDef{"FIRST_VERSION", ColumnKind::Integer},  //
                 ColumnDef{"LAST_VERSION", ColumnKind::Integer}};
    t.primaryKey = QStringList{QStringLiteral("APPLY_ID")};
    // A company's history by time: deleted records of a period, the purge,
    // the administrator's listing since a day.
    t.indexes << IndexDef{QStringLiteral("QX_HISTORY_APPLIES_TIME"), {"COMPANY", "CHANGED_AT"}, false};
    t.serverOnly = true;
    return t;
}

// One version of a record.
TableDef versions()
{
    TableDef t;
    t.name = QString::fromLatin1(kHistoryVersionTable);
    t.columns = {ColumnDef{"VERSION_ID", ColumnKind::Integer},        // increasing over all versions
                 ColumnDef{"APPLY_ID", ColumnKind::Integer},          //
                 ColumnDef{"PREVIOUS_VERSION", ColumnKind::Integer},  // the record's version before; 0 for none
                 ColumnDef{"RECORD_KEY", ColumnKind::Text, 200},      // key values without the company, "||" between
                 ColumnDef{"OPERATION", ColumnKind::Text, 1},         // I, U or D
                 ColumnDef{"CHANGES", ColumnKind::Memo},              // field, old and new value of each changed field
                 ColumnDef{"FIELD_COUNT", ColumnKind::Integer}};      // how many fields CHANGES holds
    t.primaryKey = QStringList{QStringLiteral("VERSION_ID")};
    t.serverOnly = true;
    return t;
}

// Where each record's versions start: its latest one.
TableDef heads()
{
    TableDef t;
    t.name = QString::fromLatin1(kHistoryRecordTable);
    t.columns = {ColumnDef{"COMPANY", ColumnKind::Text, 20},     //
                 ColumnDef{"TABLE_NAME", ColumnKind::Text, 30},  //
                 ColumnDef{"RECORD_KEY", ColumnKind::Text, 200}, ColumnDef{"LAST_VERSION", ColumnKind::Integer}};
    t.primaryKey = QStringList{"COMPANY", "TABLE_NAME", "RECORD_KEY"};
    t.serverOnly = true;
    t.clustered = true;
    return t;
}

QString q(const char* name)
{
    return quoteIdentifier(QLatin1String(name));
}

// The rows of the single history table in the new tables. An apply's rows
// share their values; its version range is what its rows span.
QStringList carriedRows(SqlDialect dialect)
{
    const QString old = q("QX_HISTORY");
    QStringList statements{
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12) "
                       "SELECT %2, MIN(%3), MIN(%4), MIN(%5), MIN(%6), MIN(%7), MIN(%8), MIN(%9), MIN(%10), "
                       "MIN(%13), MAX(%13) FROM %14 GROUP BY %2")
            .arg(q(kHistoryApplyTable), q("APPLY_ID"), q("COMPANY"), q("PROGRAM"), q("TABLE_NAME"), q("USER_ID"),
                 q("USR_GROUP"), q("CHANGED_AT"), q("CLIENT"))
            .arg(q("SESSION_ID"), q("FIRST_VERSION"), q("LAST_VERSION"), q("VERSION_ID"), old),
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) "
                       "SELECT h.%2, h.%3, COALESCE((SELECT MAX(p.%2) FROM %9 p WHERE p.%10 = h.%10 AND "
                       "p.%11 = h.%11 AND p.%5 = h.%5 AND p.%2 < h.%2), 0), h.%5, h.%6, h.%7, h.%8 FROM %9 h")
            .arg(q(kHistoryVersionTable), q("VERSION_ID"), q("APPLY_ID"), q("PREVIOUS_VERSION"), q("RECORD_KEY"),
                 q("OPERATION"), q("CHANGES"), q("FIELD_COUNT"))
            .arg(old, q("COMPANY"), q("TABLE_NAME")),
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) SELECT %2, %3, %4, MAX(%6) FROM %7 GROUP BY %2, %3, %4")
            .arg(q(kHistoryRecordTable), q("COMPANY"), q("TABLE_NAME"), q("RECORD_KEY"), q("LAST_VERSION"),
                 q("VERSION_ID"), old)};
    // PostgreSQL numbers versions from a sequence: writers of different
    // records never wait for each other's commit.
    if (dialect == SqlDialect::PostgreSQL)
        statements << QStringLiteral("CREATE SEQUENCE %1").arg(q(kHistoryIdSequence))
                   << QStringLiteral("SELECT setval('%1', COALESCE(MAX(%2), 0) + 1, false) FROM %3")
                          .arg(q(kHistoryIdSequence), q("VERSION_ID"), q(kHistoryVersionTable));
    return statements;
}

}  // namespace

QList<SchemaStep> schemaHistoryChainSteps()
{
    SchemaStep carry{SchemaStep::Kind::CarryRows, {}, {}, {}};
    carry.rows = carriedRows;
    TableDef old;
    old.name = QStringLiteral("QX_HISTORY");
    return {SchemaStep{SchemaStep::Kind::CreateTable, applies(), {}, {}},
            SchemaStep{SchemaStep::Kind::CreateTable, versions(), {}, {}},
            SchemaStep{SchemaStep::Kind::CreateTable, heads(), {}, {}}, carry,
            SchemaStep{SchemaStep::Kind::DropTable, old, {}, {}}};
}

}  // namespace qx::server

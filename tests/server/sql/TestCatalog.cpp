/*
 * Builds the fixed catalog of tables and typed columns that the grammar tests resolve names
 * against, and writes the CREATE TABLE statements that give the execution tests the same tables on
 * SQLite or PostgreSQL. Columns are text unless they are appended with an integer or real type.
 * createStatements walks m_tables in the order the constructor appended them, one statement per
 * table.
 */
#include "TestCatalog.h"

namespace sqltest {

namespace {

// Makes one text column for each name, in the given order.
QList<TestCatalog::Column> texts(std::initializer_list<const char*> names)
{
    QList<TestCatalog::Column> columns;
    for (const char* n : names) columns.append({QString::fromLatin1(n), ColumnType::Text});
    return columns;
}

}  // namespace

TestCatalog::TestCatalog()
{
    // The types matter to the refused cases: MB010 is real, so "MB010 = 'abc'" is not a number,
    // and FLAG is an integer while MB001 is text, so "MB001 + FLAG" is arithmetic on a text.
    Table kpvmb{QStringLiteral("KPVMB"),
                texts({"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "MODI_DATE", "MODIFIER", "MB001",
                       "MB002",   "MB003",   "MB005",     "MB006",       "MB007",     "MB008",    "MB009",
                       "MB012",   "MB018",   "MB019",     "MB021",       "MB022",     "MB048"})};
    kpvmb.columns.append({QStringLiteral("FLAG"), ColumnType::Integer});
    kpvmb.columns.append({QStringLiteral("MB010"), ColumnType::Real});
    m_tables.append(kpvmb);

    Table admmr{QStringLiteral("ADMMR"),
                texts({"MR001", "MR002", "MR003", "MR004", "MR005", "MR006", "MR007", "MR008", "MR009", "MR010"})};
    admmr.columns.append({QStringLiteral("MR011"), ColumnType::Integer});
    m_tables.append(admmr);

    m_tables.append({QStringLiteral("WARRANT"), texts({"NT001", "NT002"})});
    m_tables.append({QStringLiteral("ADMMQ"), texts({"MQ001", "MQ002", "MQ003", "MQ004"})});
    m_tables.append({QStringLiteral("ADMMB"), texts({"MB001", "MB002", "MB011", "MB012", "MB013"})});
    m_tables.append({QStringLiteral("KPVMA"), texts({"MA006"})});
    m_tables.append({QStringLiteral("ADMNH"), texts({"NH001", "NH003"})});
    m_tables.append({QStringLiteral("ADMTK"), texts({"TK001", "TK003"})});

    Table admtl{QStringLiteral("ADMTL"), texts({"TL001", "TL003", "TL005", "TL006", "TL010", "TL012", "TL013"})};
    admtl.columns.append({QStringLiteral("TL011"), ColumnType::Integer});
    m_tables.append(admtl);

    Table cmsmf{QStringLiteral("CMSMF"), texts({"MF001"})};
    for (const char* n : {"MF003", "MF004", "MF005", "MF006"})
        cmsmf.columns.append({QString::fromLatin1(n), ColumnType::Integer});
    m_tables.append(cmsmf);

    Table numfd{QStringLiteral("NUMFD"), texts({"FD001", "FD002"})};
    numfd.columns.append({QStringLiteral("FD003"), ColumnType::Integer});
    numfd.columns.append({QStringLiteral("FD004"), ColumnType::Integer});
    m_tables.append(numfd);

    // A detail table for the count(*) sub-query of the query form.
    m_tables.append({QStringLiteral("KPVMC"), texts({"MC001", "MC002", "MC003"})});

    // Stored in mixed case, and its name is a keyword of SQLite.
    Table attach{QStringLiteral("ATTACH"), texts({"Parent", "CompanyID", "KeyValues", "UserID", "FileName"})};
    attach.columns.append({QStringLiteral("SeqNo"), ColumnType::Integer});
    m_tables.append(attach);
}

// Every name is double-quoted, so ATTACH, a keyword, is accepted and mixed-case names such as
// SeqNo keep their case; e.g. KPVMA gives CREATE TABLE "KPVMA" ("MA006" TEXT). On PostgreSQL text
// is collated as "C" so it compares by code, as SQLite's default BINARY collation does, and reals
// are DOUBLE PRECISION because PostgreSQL's REAL holds only 4 bytes.
QStringList TestCatalog::createStatements(bool postgres) const
{
    QStringList statements;
    for (const Table& t : m_tables) {
        QStringList columns;
        for (const Column& c : t.columns) {
            const char* text = postgres ? "TEXT COLLATE \"C\"" : "TEXT";
            const char* real = postgres ? "DOUBLE PRECISION" : "REAL";
            const char* type = c.type == ColumnType::Integer ? "INTEGER" : c.type == ColumnType::Real ? real : text;
            columns.append(QStringLiteral("\"%1\" %2").arg(c.name, QLatin1String(type)));
        }
        statements.append(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.name, columns.join(QStringLiteral(", "))));
    }
    return statements;
}

}  // namespace sqltest

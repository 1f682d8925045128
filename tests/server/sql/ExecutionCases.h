/*
 * Shared checks that render client conditions, orders and selects through the sql renderer and run
 * them on a live QSqlDatabase, so the same expectations hold for each engine. An ExecutionDatabase
 * wraps one connection and its dialect. createTables builds the test catalog's tables, insertRows
 * fills KPVMB, KPVMC and CMSMF, and checkConditions, checkOrders and checkTopSelect then compare
 * what comes back with fixed lists. createTables must run before insertRows, and both before any
 * check. Statements run through execBound, which reports errors as non-fatal expectations.
 */
#pragma once
// Rendered statements run against a real database: the same rows and the
// same conditions on SQLite and on PostgreSQL must select the same records.

#include "GrammarTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace sqltest {

struct ExecutedCondition {
    const char* name;
    QString condition;     // a WHERE body for KPVMB as a client sends it
    // Order does not matter because keysWhere sorts its result when no order is given and
    // checkConditions sorts this list too.
    QStringList expected;  // MB002 of the selected rows, in any order
};

// Rows of KPVMB (by MB002): A1, a1, B[1], C_1, C\Z1; see insertRows.
inline std::vector<ExecutedCondition> executedConditions()
{
    // Worked examples. In ArithmeticOnColumns, a1 gives 100+2*2=104 and C\Z1 gives 8+5*2=18, both
    // above 15; C_1 gives exactly 15, A1 gives 14.5, and B[1] has a NULL MB010. In
    // BackslashEscapesNothing, 'C\_1' keeps the backslash literal while '_' matches the Z of C\Z1.
    // In SubstringRange, A1 and a1 start 20040507 and 20040508, but B[1] starts 20031231.
    return {
        {"LiteralWithQuoteAndPercentInLike", "MB019 LIKE '%''s 50%'", {"A1"}},
        {"LiteralWithQuoteAndPercentInEquality", "MB019 = 'it''s 50% off'", {"A1"}},
        {"TrailingBlanksCompareEqual", "MB002 = 'A1  '", {"A1"}},
        {"EqualityIsCaseSensitive", "MB002 = 'a1'", {"a1"}},
        {"LikeIsCaseSensitive", "MB002 LIKE 'a%'", {"a1"}},
        {"BracketIsAnOrdinaryCharacter", "MB002 LIKE 'B[1]'", {"B[1]"}},
        {"StarIsAnOrdinaryCharacter", "MB019 LIKE '%*%'", {"B[1]"}},
        {"QuestionMarkIsAnOrdinaryCharacter", "MB019 LIKE 'star?and%'", {}},
        {"BackslashEscapesNothing", "MB002 LIKE 'C\\_1'", {"C\\Z1"}},
        {"UnderscoreMatchesOneCharacter", "MB002 LIKE 'C_1'", {"C_1"}},
        {"InjectionInsideLiteralIsJustText", "MB019 = 'x''); DROP TABLE KPVMB; --'", {}},
        {"SubstringOfCreationDate", "(SUBSTRING(KPVMB.CREATE_DATE ,1,8 ) = '20040507')", {"A1"}},
        {"SubstringRange",
         " (SUBSTRING(KPVMB.CREATE_DATE ,1,8 ) >= '20040101' ) AND (SUBSTRING(KPVMB.CREATE_DATE ,1,8 ) <= '20041231' "
         ") ",
         {"A1", "a1"}},
        {"NumberWithWildcard", "(KPVMB.MB010 like '12%')", {"A1"}},
        {"InListMixingTextAndNumber", "FLAG IN ('1', 3)", {"A1", "B[1]"}},
        {"BetweenIntegerAndDecimal", "MB010 BETWEEN 7 AND 12.5", {"A1", "C_1", "C\\Z1"}},
        {"TextAgainstRealColumn", "MB010 > '10'", {"A1", "a1"}},
        {"IsNull", "MB019 IS NULL", {"C_1"}},
        {"NotLikeAndIsNotNull", "NOT (MB002 LIKE '%1') AND MB019 IS NOT NULL", {"B[1]"}},
        {"PlusJoinsTexts", "MB002 + '-' + MB019 = 'a1-plain'", {"a1"}},
        {"BarsJoinTexts", "MB002 || '-' || MB019 = 'a1-plain'", {"a1"}},
        {"LengthIgnoresTrailingBlanks", "LEN(MB019) = 5", {"a1"}},
        {"UpperCase", "UPPER(MB002) = 'A1'", {"A1", "a1"}},
        {"ArithmeticOnColumns", "MB010 + FLAG * 2 > 15", {"a1", "C\\Z1"}},
        {"DetailRowCount",
         "(KPVMB.MB002 <> 'x') and  ( select count(*) FROM IUKbyk37..KPVMC KPVMC where  (KPVMB.MB002=KPVMC.MC001) and  "
         "( KPVMC.MC003 like 'z%' ) ) > 0 ",
         {"A1", "B[1]"}},
        {"CorrelatedSubQueryOnTheSameTable",
         "EXISTS (SELECT * FROM KPVMB K2 WHERE K2.FLAG > KPVMB.FLAG)",
         {"A1", "a1", "B[1]", "C_1"}},
        {"AlwaysTrue", "1=1", {"A1", "a1", "B[1]", "C_1", "C\\Z1"}},
    };
}

// Runs SQL with its parameters bound in order; fails the test on an error.
inline QSqlQuery execBound(QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery query(db);
    // A failed prepare does not stop the test. exec then fails too, and the query is returned
    // anyway with no rows.
    EXPECT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString() << "\n" << sql.toStdString();
    // Values are bound by position, so params must follow the order of the '?' in sql.
    for (const QVariant& p : params) query.addBindValue(p);
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString() << "\n" << sql.toStdString();
    return query;
}

inline QStringList firstColumn(QSqlQuery& query)
{
    QStringList values;
    while (query.next()) values.append(query.value(0).toString());
    return values;
}

class ExecutionDatabase {
public:
    ExecutionDatabase(QSqlDatabase db, qx::sql::Dialect dialect) : m_db(db), m_dialect(dialect) {}

    QSqlDatabase& db() { return m_db; }
    qx::sql::Dialect dialect() const { return m_dialect; }

    // The dialect decides whether TestCatalog gives its PostgreSQL or its SQLite statements.
    void createTables()
    {
        const TestCatalog catalog;
        for (const QString& statement : catalog.createStatements(m_dialect == qx::sql::Dialect::PostgreSQL)) {
            QSqlQuery query(m_db);
            EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        }
    }

    // The rows go in as the server's own SQL: clients change no table by text.
    void insertRows()
    {
        // The C++ literal 'C\\Z1' stores C\Z1. B[1] has a NULL MB010 and C_1 a NULL MB019, which
        // the IsNull and order checks rely on.
        execBound(m_db,
                  "INSERT INTO \"KPVMB\" (\"MB002\", \"MB019\", \"CREATE_DATE\", \"FLAG\", \"MB010\") VALUES "
                  "('A1', 'it''s 50% off', '20040507123000000', 1, 12.5), "
                  "('a1', 'plain', '20040508000000000', 2, 100), "
                  "('B[1]', 'star*and?mark', '20031231', 3, NULL), "
                  "('C_1', NULL, '20050101', 4, 7), "
                  "('C\\Z1', 'x', '20050102', 5, 8)",
                  {});
        execBound(m_db,
                  "INSERT INTO \"KPVMC\" (\"MC001\", \"MC002\", \"MC003\") VALUES ('A1', '1', 'zeta'), "
                  "('a1', '1', 'alpha'), ('B[1]', '1', 'zz')",
                  {});
        execBound(m_db,
                  "INSERT INTO \"CMSMF\" (\"MF001\", \"MF003\", \"MF004\", \"MF005\", \"MF006\") VALUES "
                  "('NTD', 0, 0, 2, 2), ('USD', 2, 2, 4, 2)",
                  {});
    }

    // Renders a whole SELECT and returns its first column as text.
    QStringList select(const QString& text)
    {
        const qx::sql::BoundSql bound = qx::sql::renderSelect(text, m_catalog, m_dialect);
        QSqlQuery query = execBound(m_db, bound.sql, bound.params);
        return firstColumn(query);
    }

    // MB002 of the rows matching a condition, in the given order when there is one.
    QStringList keysWhere(const QString& condition, const QString& order = {})
    {
        const QString table = QStringLiteral("KPVMB");
        // Unqualified columns in the condition resolve against KPVMB, since that table is named
        // here.
        const qx::sql::BoundSql where = qx::sql::renderCondition(condition, table, m_catalog, m_dialect);
        const qx::sql::BoundSql orderBy = qx::sql::renderOrderBy(order, table, m_catalog, m_dialect);
        QString sql = QStringLiteral("SELECT \"MB002\" FROM \"KPVMB\"");
        // An empty condition or order renders empty SQL, so its clause is left out entirely.
        if (!where.sql.isEmpty()) sql += QStringLiteral(" WHERE ") + where.sql;
        if (!orderBy.sql.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy.sql;
        // The WHERE values come before the ORDER BY values, matching the order of their
        // placeholders in sql.
        QSqlQuery query = execBound(m_db, sql, where.params + orderBy.params);
        QStringList keys = firstColumn(query);
        // Without an order, engines may return rows in any order, so the keys are sorted before
        // comparison.
        if (order.isEmpty()) keys.sort();
        return keys;
    }

private:
    QSqlDatabase m_db;
    qx::sql::Dialect m_dialect;
    // Used for rendering, and built like the catalog createTables takes its statements from.
    TestCatalog m_catalog;
};

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// ---- checks run on each engine ------------------------------------------------

inline void checkConditions(ExecutionDatabase& db)
{
    for (const ExecutedCondition& c : executedConditions()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db.keysWhere(c.condition), sorted(c.expected));
    }
}

// NULLs first when ascending, last when descending, as SQL Server sorts.
inline void checkOrders(ExecutionDatabase& db)
{
    // MB010 ascending puts NULL (B[1]) first, then 7 (C_1), 8 (C\Z1), 12.5 (A1) and 100 (a1).
    EXPECT_EQ(db.keysWhere({}, QStringLiteral("MB010")), QStringList({"B[1]", "C_1", "C\\Z1", "A1", "a1"}));
    EXPECT_EQ(db.keysWhere({}, QStringLiteral("KPVMB.MB010 desc,KPVMB.MB002 asc")),
              QStringList({"a1", "A1", "C\\Z1", "C_1", "B[1]"}));
    // FLAG > 1 drops A1. The rest sort by code point: 'a' (97) > 'C' (67) > 'B' (66), and '_' (95)
    // > '\' (92), so each engine must compare bytewise.
    EXPECT_EQ(db.keysWhere(QStringLiteral("FLAG > 1"), QStringLiteral("MB002 desc")),
              QStringList({"a1", "C_1", "C\\Z1", "B[1]"}));
}

inline void checkTopSelect(ExecutionDatabase& db)
{
    // Both rows pass MF003 >= 0. USD has MF005 4 against 2 for NTD, so the LIMIT must apply after
    // the descending ORDER BY.
    EXPECT_EQ(
        db.select(QStringLiteral("select top 1 MF001,MF005 from $$CMSMF CMSMF where MF003 >= 0 order by MF005 desc")),
        QStringList({"USD"}));
}

}  // namespace sqltest

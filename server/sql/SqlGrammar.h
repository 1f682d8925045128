#pragma once
// The SQL that clients send (WHERE bodies, ORDER BY bodies, whole selects and
// change statements, in the SQL-Server flavour the screens write) is parsed
// into a tree, every table and column is checked against the catalog, every
// literal becomes a bound parameter, and SQL for SQLite or PostgreSQL is
// rendered. Nothing here executes anything; a text outside the grammar raises
// SqlGrammarError.
//
// Rules of the rendered SQL (the same results on both engines):
// - Identifiers are always double-quoted in the catalog's stored spelling, and
//   every column reference is qualified by its table's alias (the table's own
//   name when it has none). A condition rendered for table T therefore expects
//   the caller's FROM to name T without another alias.
// - Parameters are positional "?" in text order. On PostgreSQL each one is
//   wrapped in CAST(? AS text|bigint|numeric) so that its type never depends on
//   inference.
// - A literal takes the type of the typed expression it meets (comparison,
//   IN list, BETWEEN bounds, assignment, inserted value); "12" against an
//   integer column is bound as the number 12, 12 against a text column as the
//   text "12". Text that is no number against a numeric column is refused.
// - Texts are stored right-trimmed by the server, so SQL Server's blank-padded
//   comparison is had by binding right-trimmed text literals in =, <>, <, >,
//   <=, >=, IN, BETWEEN and in assigned or inserted values. LIKE patterns keep
//   their blanks.
// - "+" adds when either operand is a number (numeric column, number literal,
//   LEN, COUNT, arithmetic) and joins texts otherwise, as SQL Server's type
//   precedence decides; a text literal next to a number is read as a number,
//   a text column next to a number is refused, and "+" between two values of
//   unknown type is refused. "||" always joins. Joining renders as "||".
// - Tables written $$T or db..T are the company's table T: the prefix only
//   says "this company's database" and is dropped.
// - Every table a text names (FROM, JOIN, sub-queries, EXISTS, UPDATE and
//   DELETE targets) gets the catalog's row scope: its WHERE, or a joined
//   table's ON, is ANDed with it, so no text reaches another company's or
//   another user's rows. Tables named by the caller are the caller's to limit.
// - LIKE is case-sensitive on both engines with "%" and "_" as the only
//   wildcards and no escape character ("[" is an ordinary character):
//   PostgreSQL gets LIKE ... ESCAPE '', SQLite gets GLOB with the pattern
//   translated. A LIKE on a numeric expression compares its text form.
//   Patterns are at most kMaxLikePatternLength characters long.
// - SUBSTRING(x, a, b) → substr(x, a, b) / substring(x from a for b);
//   LEN(x) → length(rtrim(x)); ISNULL → coalesce; TOP n → LIMIT n.
// - ORDER BY places NULLs first when ascending and last when descending, as
//   SQL Server and SQLite do (PostgreSQL is told explicitly).
// - Text ordering and < > are by code point: the server creates PostgreSQL
//   text columns with the "C" collation, which equals SQLite's BINARY.

#include "sql/SqlCatalog.h"
#include "sql/SqlGrammarError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qx::sql {

enum class Dialect { SQLite, PostgreSQL };

struct BoundSql {
    QString sql;          // empty for an empty condition or order: no filter
    QVariantList params;  // one per "?", in order
    QStringList columns;  // result column names of a select ("" for an unnamed expression)
};

// A table a condition may refer to; alias empty means the table's own name.
struct TableInScope {
    QString table;
    QString alias;
};

// Longest text accepted, deepest nesting of parentheses, sub-queries and
// NOT/unary operators, and most tables one text may name (FROM, JOIN and
// sub-queries together): every further table multiplies the work a short
// text can ask of the database. The daemon may set another table bound
// (--max-tables) for the whole process.
inline constexpr int kMaxTextLength = 64 * 1024;
inline constexpr int kMaxNestingDepth = 64;
// Matching costs up to the pattern's length times the text's, in one step
// the engine cannot interrupt: a longer literal pattern is refused, a longer
// pattern computed from the rows matches nothing.
inline constexpr int kMaxLikePatternLength = 100;
inline constexpr int kDefaultMaxTablesInText = 6;
int maxTablesInText();
void setMaxTablesInText(int tables);

// WHERE body for one table (columns unqualified or qualified by that table).
BoundSql renderCondition(const QString& conditionText, const QString& table, const Catalog&, Dialect);
BoundSql renderCondition(const QString& conditionText, const QList<TableInScope>& tables, const Catalog&, Dialect);
// ORDER BY body for one table: expressions with ASC/DESC.
BoundSql renderOrderBy(const QString& orderText, const QString& table, const Catalog&, Dialect);
BoundSql renderOrderBy(const QString& orderText, const QList<TableInScope>& tables, const Catalog&, Dialect);
// SELECT [DISTINCT] [TOP n] ... FROM ... [JOIN ... ON ...] [WHERE ...] [ORDER BY ...]
BoundSql renderSelect(const QString& selectText, const Catalog&, Dialect);

}  // namespace qx::sql

#pragma once
// The tree of a parsed client text. The parser fills the syntax; the resolver
// adds what the catalog says (canonical names, types, how literals are bound);
// the renderer only reads.

#include "sql/SqlFunctions.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace qx::sql {

enum class ValueType { Text, Integer, Real, Unknown, Boolean };

inline bool isNumeric(ValueType t)
{
    return t == ValueType::Integer || t == ValueType::Real;
}

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
    Literal,  // a number or a quoted text
    Null,
    Column,
    Star,      // the * of COUNT(*)
    Negate,    // -operand
    Chain,     // operands joined left to right by ops (+ - * / % ||)
    Compare,   // operands[0] op operands[1]
    Like,      // operands[0] [NOT] LIKE operands[1]
    InList,    // operands[0] [NOT] IN (operands[1..])
    InSelect,  // operands[0] [NOT] IN (subquery)
    IsNull,    // operands[0] IS [NOT] NULL
    Between,   // operands[0] [NOT] BETWEEN operands[1] AND operands[2]
    Exists,    // EXISTS (subquery)
    Not,
    And,
    Or,
    Group,  // ( operands[0] )
    Function,
    Subquery,  // a scalar (select ...)
};

struct ColumnRef {
    QString qualifier;  // table or alias as written; empty when unqualified
    QString name;       // as written
    // Resolved:
    QString tableQualifier;  // alias of the bound table, or its canonical name
    QString canonical;
};

struct Expr {
    ExprKind kind;
    int position = 0;          // 1-based position of the first token
    QString op;                // Compare: the operator
    std::vector<QString> ops;  // Chain: operator between operands[i] and operands[i + 1]
    std::vector<ExprPtr> operands;
    bool negated = false;   // NOT LIKE, NOT IN, IS NOT NULL, NOT BETWEEN
    bool distinct = false;  // aggregate over distinct values
    const FunctionInfo* function = nullptr;
    ColumnRef column;
    std::unique_ptr<Select> subquery;
    // Literals as written:
    ValueType literalType = ValueType::Unknown;  // Text, Integer or Real
    QString literalText;                         // the value of a text literal, the digits of a number

    // Resolved:
    ValueType type = ValueType::Unknown;
    std::vector<bool> concatenates;           // Chain: operator i joins texts
    QVariant bindValue;                       // Literal: the parameter
    ValueType bindType = ValueType::Unknown;  // Literal: the parameter's type

    Expr(ExprKind k, int pos) : kind(k), position(pos) {}
};

struct TableRef {
    QString name;   // as written, without $$ or database..
    QString alias;  // as written; empty when none
    int position = 0;
    // Resolved:
    QString canonical;
    QString qualifier() const { return alias.isEmpty() ? canonical : alias; }
};

enum class JoinKind { Inner, Left };

struct Join {
    JoinKind kind = JoinKind::Inner;
    TableRef table;
    ExprPtr on;
};

struct SelectItem {
    ExprPtr expr;  // null for *
    QString alias;
    int position = 0;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct Select {
    bool distinct = false;
    std::optional<qint64> top;
    std::vector<SelectItem> items;
    TableRef from;
    std::vector<Join> joins;
    ExprPtr where;
    std::vector<OrderItem> orderBy;
    // Resolved: * spelled out (empty when the catalog cannot list columns).
    std::vector<ColumnRef> starColumns;
    QStringList resultNames;
};

struct Assignment {
    ColumnRef column;
    int position = 0;
    ExprPtr value;
};

enum class StatementKind { Delete, Update, Insert };

// A change statement as parsed: the server reads one only to refuse it by
// the name of its table.
struct ChangeStatement {
    StatementKind kind = StatementKind::Delete;
    TableRef table;
    std::vector<Assignment> assignments;     // UPDATE
    std::vector<ColumnRef> columns;          // INSERT
    std::vector<int> columnPositions;        // INSERT
    std::vector<std::vector<ExprPtr>> rows;  // INSERT
    ExprPtr where;                           // DELETE, UPDATE
};

// A parenthesised condition counts as a condition.
bool isCondition(const Expr& e);

}  // namespace qx::sql

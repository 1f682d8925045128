/*
 * Walks a resolved tree and writes SQL text into m_sql while collecting the bound values in
 * m_params. Each literal's value is appended at the moment its "?" is written, so the values
 * follow the text order of the placeholders. The dialect changes four things: parameter casts,
 * NULL ordering, LIKE versus GLOB, and the form of substring. A LIKE pattern computed from the
 * rows is first rendered by a nested Renderer so that its text and parameters can be placed twice.
 * Each public entry point creates a fresh Renderer, renders one tree and returns the result.
 */
#include "sql/SqlRenderer.h"

#include "sql/LikePattern.h"
#include "sql/SqlQuoting.h"

namespace qx::sql {

namespace {

// One instance renders one tree. m_sql and m_params only grow, so each entry point uses its own
// instance.
class Renderer {
public:
    explicit Renderer(Dialect dialect) : m_dialect(dialect) {}

    // columns stays empty for a condition or an ORDER BY list; a whole SELECT passes its result
    // names.
    BoundSql result(QStringList columns = {}) { return BoundSql{m_sql, m_params, columns}; }

    // Each case writes its operands left to right, recursing through expr. That keeps every "?" in
    // m_sql aligned with its value in m_params.
    void expr(const Expr& e)
    {
        switch (e.kind) {
        case ExprKind::Literal: parameter(e.bindValue, e.bindType); break;
        case ExprKind::Null: m_sql += QLatin1String("NULL"); break;
        case ExprKind::Star: m_sql += QLatin1Char('*'); break;
        case ExprKind::Column: column(e.column); break;
        case ExprKind::Negate:
            m_sql += QLatin1Char('-');
            operand(*e.operands[0]);
            break;
        case ExprKind::Chain: chain(e); break;
        case ExprKind::Compare:
            expr(*e.operands[0]);
            // "!=" is written as "<>"; any other operator is copied as the tree holds it.
            m_sql += QLatin1Char(' ') + (e.op == QLatin1String("!=") ? QStringLiteral("<>") : e.op) + QLatin1Char(' ');
            expr(*e.operands[1]);
            break;
        case ExprKind::Like: like(e); break;
        case ExprKind::InList:
            expr(*e.operands[0]);
            m_sql += e.negated ? QLatin1String(" NOT IN (") : QLatin1String(" IN (");
            // Operand 0 is the tested value and the list items start at index 1; for example, x IN
            // (1, 2) holds the operands [x, 1, 2].
            for (size_t i = 1; i < e.operands.size(); ++i) {
                if (i > 1) m_sql += QLatin1String(", ");
                expr(*e.operands[i]);
            }
            m_sql += QLatin1Char(')');
            break;
        case ExprKind::InSelect:
            expr(*e.operands[0]);
            m_sql += e.negated ? QLatin1String(" NOT IN (") : QLatin1String(" IN (");
            select(*e.subquery);
            m_sql += QLatin1Char(')');
            break;
        case ExprKind::IsNull:
            expr(*e.operands[0]);
            m_sql += e.negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL");
            break;
        case ExprKind::Between:
            expr(*e.operands[0]);
            m_sql += e.negated ? QLatin1String(" NOT BETWEEN ") : QLatin1String(" BETWEEN ");
            expr(*e.operands[1]);
            m_sql += QLatin1String(" AND ");
            expr(*e.operands[2]);
            break;
        case ExprKind::Exists:
            m_sql += QLatin1String("EXISTS (");
            select(*e.subquery);
            m_sql += QLatin1Char(')');
            break;
        case ExprKind::Not:
            m_sql += QLatin1String("NOT ");
            expr(*e.operands[0]);
            break;
        case ExprKind::And: joined(e, QLatin1String(" AND ")); break;
        case ExprKind::Or: joined(e, QLatin1String(" OR ")); break;
        case ExprKind::Group:
            m_sql += QLatin1Char('(');
            expr(*e.operands[0]);
            m_sql += QLatin1Char(')');
            break;
        case ExprKind::Function: function(e); break;
        case ExprKind::Subquery:
            m_sql += QLatin1Char('(');
            select(*e.subquery);
            m_sql += QLatin1Char(')');
            break;
        }
    }

    void orderItems(const std::vector<OrderItem>& items)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0) m_sql += QLatin1String(", ");
            expr(*items[i].expr);
            m_sql += items[i].descending ? QLatin1String(" DESC") : QLatin1String(" ASC");
            // PostgreSQL alone sorts NULLs as the largest value.
            if (m_dialect == Dialect::PostgreSQL)
                m_sql += items[i].descending ? QLatin1String(" NULLS LAST") : QLatin1String(" NULLS FIRST");
        }
    }

    // Clauses are appended in SQL order: SELECT, FROM, joins, WHERE, ORDER BY, LIMIT. Because the
    // parameters are positional, their values must be appended in this same order.
    void select(const Select& s)
    {
        m_sql += QLatin1String("SELECT ");
        if (s.distinct) m_sql += QLatin1String("DISTINCT ");
        selectItems(s);
        m_sql += QLatin1String(" FROM ");
        table(s.from);
        for (const Join& join : s.joins) {
            m_sql += join.kind == JoinKind::Left ? QLatin1String(" LEFT JOIN ") : QLatin1String(" INNER JOIN ");
            table(join.table);
            m_sql += QLatin1String(" ON ");
            expr(*join.on);
        }
        if (s.where) {
            m_sql += QLatin1String(" WHERE ");
            expr(*s.where);
        }
        if (!s.orderBy.empty()) {
            m_sql += QLatin1String(" ORDER BY ");
            orderItems(s.orderBy);
        }
        // The row limit is the last parameter. For example, a top of 10 writes LIMIT ? (CAST(? AS
        // bigint) on PostgreSQL) and appends 10 after every earlier value.
        if (s.top) {
            m_sql += QLatin1String(" LIMIT ");
            parameter(QVariant(qlonglong(*s.top)), ValueType::Integer);
        }
    }

private:
    bool postgres() const { return m_dialect == Dialect::PostgreSQL; }

    // PostgreSQL is told each parameter's type so that nothing depends on
    // inference from the context (1 = 1, ? || ?, substring's bounds).
    void parameter(const QVariant& value, ValueType type)
    {
        // The value is stored before the placeholder is written. On PostgreSQL an Integer becomes
        // CAST(? AS bigint) and a Real becomes CAST(? AS numeric); every other type is cast to
        // text.
        m_params.append(value);
        if (!postgres()) {
            m_sql += QLatin1Char('?');
            return;
        }
        const char* name = type == ValueType::Integer ? "bigint" : type == ValueType::Real ? "numeric" : "text";
        m_sql += QStringLiteral("CAST(? AS %1)").arg(QLatin1String(name));
    }

    void column(const ColumnRef& c)
    {
        // Every column is written qualified and quoted, for example "t"."Name", so a bare name
        // never depends on the engine's own lookup.
        m_sql += quoteIdentifier(c.tableQualifier) + QLatin1Char('.') + quoteIdentifier(c.canonical);
    }

    void table(const TableRef& t)
    {
        m_sql += quoteIdentifier(t.canonical);
        // Without an alias the table's canonical name serves as its qualifier.
        if (!t.alias.isEmpty()) m_sql += QLatin1String(" AS ") + quoteIdentifier(t.alias);
    }

    void selectItems(const Select& s)
    {
        for (size_t i = 0; i < s.items.size(); ++i) {
            if (i > 0) m_sql += QLatin1String(", ");
            const SelectItem& item = s.items[i];
            // An item without an expression is the star. It is written as the columns the resolver
            // spelled out, or as a literal * when it listed none.
            if (item.expr) {
                expr(*item.expr);
                if (!item.alias.isEmpty()) m_sql += QLatin1String(" AS ") + quoteIdentifier(item.alias);
            } else if (s.starColumns.empty()) {
                m_sql += QLatin1Char('*');
            } else {
                for (size_t c = 0; c < s.starColumns.size(); ++c) {
                    if (c > 0) m_sql += QLatin1String(", ");
                    column(s.starColumns[c]);
                }
            }
        }
    }

    // Operators of one level are written as they came; a nested chain or
    // negation gets parentheses because "||" binds differently on the two
    // engines (tighter than "*" on SQLite, looser than "+" on PostgreSQL).
    void operand(const Expr& e)
    {
        const bool wrap = e.kind == ExprKind::Chain || e.kind == ExprKind::Negate;
        if (wrap) m_sql += QLatin1Char('(');
        expr(e);
        if (wrap) m_sql += QLatin1Char(')');
    }

    // A value used as text: PostgreSQL has no text operators on numbers.
    void textOperand(const Expr& e)
    {
        // On SQLite, or for an operand that is not numeric, this falls back to operand(), so a
        // nested chain or negation is still wrapped.
        if (postgres() && isNumeric(e.type)) {
            m_sql += QLatin1String("CAST(");
            expr(e);
            m_sql += QLatin1String(" AS text)");
        } else {
            operand(e);
        }
    }

    // concatenates[i] says whether operator i joins texts. For example, a + b || c with
    // concatenates [false, true] first writes a + b; at i = 1 the kind changes, so "(" is inserted
    // at start and ")" appended, giving (a + b) || c. The inserted characters are not
    // placeholders, so the parameter order is unchanged.
    void chain(const Expr& e)
    {
        const qsizetype start = m_sql.size();
        auto operandAt = [&](size_t i) {
            // Operand i is text when the operator before it joins; operand 0 is text when the
            // first operator joins.
            const bool joined = (i > 0 && e.concatenates[i - 1]) || (i == 0 && e.concatenates[0]);
            joined ? textOperand(*e.operands[i]) : operand(*e.operands[i]);
        };
        operandAt(0);
        for (size_t i = 0; i < e.ops.size(); ++i) {
            // Joining after adding (or the reverse): the left part is finished first.
            if (i > 0 && e.concatenates[i] != e.concatenates[i - 1]) {
                m_sql.insert(start, QLatin1Char('('));
                m_sql += QLatin1Char(')');
            }
            // A "+" the resolver decided joins texts is written as "||"; for example, first + last
            // becomes "t"."first" || "t"."last".
            m_sql += QLatin1Char(' ') + (e.concatenates[i] ? QStringLiteral("||") : e.ops[i]) + QLatin1Char(' ');
            operandAt(i + 1);
        }
    }

    void joined(const Expr& e, QLatin1String separator)
    {
        for (size_t i = 0; i < e.operands.size(); ++i) {
            if (i > 0) m_sql += separator;
            expr(*e.operands[i]);
        }
    }

    // Case-sensitive on both engines, "%" and "_" the only wildcards.
    void like(const Expr& e)
    {
        const Expr& subject = *e.operands[0];
        const Expr& pattern = *e.operands[1];
        if (postgres()) {
            textOperand(subject);
            m_sql += e.negated ? QLatin1String(" NOT LIKE ") : QLatin1String(" LIKE ");
            // A literal pattern is bound as a single text parameter. Any other pattern is rendered
            // separately so that boundedPattern can place its SQL twice.
            if (pattern.kind == ExprKind::Literal) {
                textOperand(pattern);
            } else {
                Renderer inner(m_dialect);
                inner.textOperand(pattern);
                m_sql += boundedPattern(inner);
            }
            // ESCAPE '' turns off PostgreSQL's default backslash escape, leaving "%" and "_" as
            // the only special characters.
            m_sql += QLatin1String(" ESCAPE ''");
            return;
        }
        // SQLite compares with GLOB, which is case-sensitive. The LIKE pattern is translated: a
        // literal at bind time by likeToGlob, a computed pattern in SQL by likeToGlobSql.
        operand(subject);
        m_sql += e.negated ? QLatin1String(" NOT GLOB ") : QLatin1String(" GLOB ");
        if (pattern.kind == ExprKind::Literal) {
            // The bound value is the translated pattern, not the literal's own text.
            parameter(likeToGlob(pattern.bindValue.toString()), ValueType::Text);
            return;
        }
        Renderer inner(m_dialect);
        inner.operand(pattern);
        m_sql += likeToGlobSql(boundedPattern(inner));
    }

    // A pattern computed from the rows, NULL (matching nothing) when longer
    // than a literal pattern may be.
    QString boundedPattern(const Renderer& inner)
    {
        // The expression is rendered twice: its parameters are bound twice.
        m_params += inner.m_params;
        m_params += inner.m_params;
        // %1 occurs twice in the template, so the inner SQL appears both in the length test and in
        // the THEN branch. That is why its parameters were appended twice just above. With no ELSE
        // branch, a pattern that is too long yields NULL.
        return QStringLiteral("(CASE WHEN length(%1) <= %2 THEN %1 END)").arg(inner.m_sql).arg(kMaxLikePatternLength);
    }

    void function(const Expr& e)
    {
        const auto& args = e.operands;
        // The switch returns in every case.
        switch (e.function->id) {
        case FunctionId::Substring:
            // PostgreSQL gets substring(x from a for b) with integer bounds; SQLite gets substr(x,
            // a, b) with its arguments as written.
            if (postgres()) {
                m_sql += QLatin1String("substring(");
                textOperand(*args[0]);
                m_sql += QLatin1String(" from ");
                integerArgument(*args[1]);
                m_sql += QLatin1String(" for ");
                integerArgument(*args[2]);
                m_sql += QLatin1Char(')');
            } else {
                call("substr", e);
            }
            return;
        case FunctionId::Upper: textCall("upper", *args[0]); return;
        case FunctionId::Lower: textCall("lower", *args[0]); return;
        case FunctionId::LTrim: textCall("ltrim", *args[0]); return;
        case FunctionId::RTrim: textCall("rtrim", *args[0]); return;
        case FunctionId::Len:
            // LEN does not count trailing blanks.
            m_sql += QLatin1String("length(");
            // For example, a value of 'ab  ' becomes length(rtrim('ab  ')), which is 2.
            textCall("rtrim", *args[0]);
            m_sql += QLatin1Char(')');
            return;
        case FunctionId::IsNull:
        // ISNULL and COALESCE both render as coalesce with the same arguments.
        case FunctionId::Coalesce: call("coalesce", e); return;
        case FunctionId::Count: call("count", e); return;
        case FunctionId::Sum: call("sum", e); return;
        case FunctionId::Min: call("min", e); return;
        case FunctionId::Max: call("max", e); return;
        case FunctionId::Avg: call("avg", e); return;
        }
    }

    // substring() takes int4 bounds and bigint does not narrow implicitly.
    void integerArgument(const Expr& e)
    {
        // A literal bound gets its own CAST(? AS integer) instead of going through parameter(),
        // which would add a second, bigint cast. Its value is still appended where its placeholder
        // sits.
        if (e.kind == ExprKind::Literal) {
            m_params.append(e.bindValue);
            m_sql += QLatin1String("CAST(? AS integer)");
            return;
        }
        m_sql += QLatin1String("CAST(");
        expr(e);
        m_sql += QLatin1String(" AS integer)");
    }

    void call(const char* name, const Expr& e)
    {
        m_sql += QLatin1String(name) + QLatin1Char('(');
        // DISTINCT goes inside the parentheses, as in count(DISTINCT x).
        if (e.distinct) m_sql += QLatin1String("DISTINCT ");
        for (size_t i = 0; i < e.operands.size(); ++i) {
            if (i > 0) m_sql += QLatin1String(", ");
            expr(*e.operands[i]);
        }
        m_sql += QLatin1Char(')');
    }

    void textCall(const char* name, const Expr& argument)
    {
        m_sql += QLatin1String(name) + QLatin1Char('(');
        textOperand(argument);
        m_sql += QLatin1Char(')');
    }

    Dialect m_dialect;
    QString m_sql;
    QVariantList m_params;
};

}  // namespace

// A standalone condition has no result columns.
BoundSql renderConditionTree(const Expr& condition, Dialect dialect)
{
    Renderer r(dialect);
    r.expr(condition);
    return r.result();
}

BoundSql renderOrderTree(const std::vector<OrderItem>& items, Dialect dialect)
{
    Renderer r(dialect);
    r.orderItems(items);
    return r.result();
}

BoundSql renderSelectTree(const Select& select, Dialect dialect)
{
    Renderer r(dialect);
    r.select(select);
    // Only a whole SELECT passes the result names the resolver recorded.
    return r.result(select.resultNames);
}

}  // namespace qx::sql

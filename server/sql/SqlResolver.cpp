/*
 * Checks a parsed tree against the catalog, fills in canonical table and column names, and gives
 * each expression a ValueType. A literal is bound to the type of whatever it meets. Any failure
 * throws SqlGrammarError carrying the text position, or 0 for tables named by the caller. Scopes
 * chain through outer, so a sub-query sees the tables around it, and every name lookup walks from
 * the innermost scope outwards. condition() handles boolean nodes and value() handles typed ones;
 * they call each other and resolveSelectIn for sub-queries. The renderer depends on the canonical
 * names, types and concatenates flags set here.
 */
#include "sql/SqlResolver.h"

#include "sql/SqlGrammar.h"
#include "sql/SqlGrammarError.h"
#include "sql/SqlLiteralBinding.h"
#include "sql/SqlTreeBuilding.h"

namespace qx::sql {

namespace {

// Marked noreturn so that lookups such as findQualifier may end on this call without a return
// statement.
[[noreturn]] void fail(const QString& message, int position)
{
    throw SqlGrammarError(message, position);
}

ValueType fromColumnType(ColumnType t)
{
    switch (t) {
    case ColumnType::Text: return ValueType::Text;
    case ColumnType::Integer: return ValueType::Integer;
    case ColumnType::Real: return ValueType::Real;
    case ColumnType::Unknown: break;
    }
    return ValueType::Unknown;
}

// Real wins over everything. The result is Integer only when both sides are Integer; for example,
// Integer with Unknown gives Unknown.
ValueType numericResult(ValueType a, ValueType b)
{
    if (a == ValueType::Real || b == ValueType::Real) return ValueType::Real;
    if (a == ValueType::Integer && b == ValueType::Integer) return ValueType::Integer;
    return ValueType::Unknown;
}

bool isLiteral(const Expr& e)
{
    return e.kind == ExprKind::Literal;
}

// Text against a number between two non-literals cannot be compared alike on
// both engines.
void requireComparable(ValueType a, ValueType b, int position)
{
    // Only a definite Text paired with a numeric type fails; Unknown on either side passes.
    if ((a == ValueType::Text && isNumeric(b)) || (isNumeric(a) && b == ValueType::Text))
        fail(QStringLiteral("Cannot compare a text with a number at position %1").arg(position), position);
}

// An operand of arithmetic: a text literal is read as a number, other texts are refused.
ValueType numericOperand(Expr& e, ValueType type)
{
    if (isLiteral(e)) {
        // A text literal is bound with Real as its target, as in 1 + '3'. Any other literal is
        // bound with Unknown, and whatever type it ends up with is returned.
        bindLiteral(e, e.literalType == ValueType::Text ? ValueType::Real : ValueType::Unknown, false);
        return e.bindType;
    }
    if (type == ValueType::Text)
        fail(QStringLiteral("Arithmetic on a text is not supported at position %1").arg(e.position), e.position);
    return type;
}

}  // namespace

// ---- tables and scopes ----------------------------------------------------------

void Resolver::resolveTable(TableRef& table)
{
    if (!m_catalog.hasTable(table.name)) {
        // Tables named by the caller rather than the text have no position.
        if (table.position == 0) fail(QStringLiteral("Unknown table '%1'").arg(table.name), 0);
        fail(QStringLiteral("Unknown table '%1' at position %2").arg(table.name).arg(table.position), table.position);
    }
    // The catalog's spelling is stored for rendering; table.name keeps the text as written.
    table.canonical = m_catalog.canonicalTable(table.name);
}

void Resolver::resolveTextTable(TableRef& table, ExprPtr& condition)
{
    // m_textTables counts across the whole text on this Resolver, sub-queries included. Tables
    // passed in by the caller are not counted.
    if (++m_textTables > maxTablesInText())
        fail(QStringLiteral("Too many tables: at most %1 may be named in one text (position %2)")
                 .arg(maxTablesInText())
                 .arg(table.position),
             table.position);
    resolveTable(table);
    // The table's row-scope condition is joined onto the WHERE (for FROM) or the ON (for a join).
    // The callers resolve that condition afterwards, so the added part is resolved too.
    condition =
        conjoin(std::move(condition), rowScopeCondition(m_catalog.rowScope(table.canonical), table.qualifier()));
}

void Resolver::addToScope(Scope& scope, TableRef& table)
{
    // Qualifiers are compared case-insensitively, so FROM a JOIN A fails unless one of them has an
    // alias.
    for (const TableRef* other : scope.tables)
        if (other->qualifier().compare(table.qualifier(), Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("Duplicate table alias '%1' at position %2").arg(table.qualifier()).arg(table.position),
                 table.position);
    scope.tables.push_back(&table);
}

TableRef* Resolver::findQualifier(const QString& qualifier, const Scope* scope, int position)
{
    // In each scope aliases are tried before unaliased table names, and inner scopes are searched
    // before outer ones.
    for (const Scope* s = scope; s; s = s->outer) {
        for (TableRef* t : s->tables)
            if (!t->alias.isEmpty() && t->alias.compare(qualifier, Qt::CaseInsensitive) == 0) return t;
        // As in SQL Server, an aliased table is known by its alias only.
        for (TableRef* t : s->tables)
            if (t->alias.isEmpty() && t->canonical.compare(qualifier, Qt::CaseInsensitive) == 0) return t;
    }
    fail(QStringLiteral("Unknown table or alias '%1' at position %2").arg(qualifier).arg(position), position);
}

// The innermost scope that has the column decides; two tables there are ambiguous.
TableRef* Resolver::findOwner(const QString& column, const Scope* scope, int position)
{
    for (const Scope* s = scope; s; s = s->outer) {
        TableRef* owner = nullptr;
        for (TableRef* t : s->tables) {
            if (!m_catalog.hasColumn(t->canonical, column)) continue;
            if (owner) fail(QStringLiteral("Ambiguous column '%1' at position %2").arg(column).arg(position), position);
            owner = t;
        }
        if (owner) return owner;
    }
    fail(QStringLiteral("Unknown column '%1' at position %2").arg(column).arg(position), position);
}

void Resolver::resolveColumn(Expr& e, const Scope* scope)
{
    ColumnRef& c = e.column;
    TableRef* table = nullptr;
    if (c.qualifier.isEmpty()) {
        // An unqualified name goes to findOwner. A qualified one must exist on exactly the table
        // its qualifier names.
        table = findOwner(c.name, scope, e.position);
    } else {
        table = findQualifier(c.qualifier, scope, e.position);
        if (!m_catalog.hasColumn(table->canonical, c.name))
            fail(QStringLiteral("Unknown column '%1.%2' at position %3").arg(c.qualifier, c.name).arg(e.position),
                 e.position);
    }
    // The renderer writes every column as qualifier.canonical.
    c.tableQualifier = table->qualifier();
    c.canonical = m_catalog.canonicalColumn(table->canonical, c.name);
    e.type = fromColumnType(m_catalog.columnType(table->canonical, c.name));
}

// ---- entry points ---------------------------------------------------------------

void Resolver::resolveCondition(Expr& e, std::vector<TableRef>& tables)
{
    // Caller tables get no row-scope condition and no count, have no outer scope, and do not allow
    // aggregates.
    Scope scope;
    for (TableRef& t : tables) {
        resolveTable(t);
        addToScope(scope, t);
    }
    condition(e, {&scope, false});
}

void Resolver::resolveOrderBy(std::vector<OrderItem>& items, std::vector<TableRef>& tables)
{
    Scope scope;
    for (TableRef& t : tables) {
        resolveTable(t);
        addToScope(scope, t);
    }
    // Aggregates are refused here, whereas a SELECT's own ORDER BY allows them.
    for (OrderItem& item : items) value(*item.expr, {&scope, false});
}

void Resolver::resolveSelect(Select& select)
{
    resolveSelectIn(select, nullptr);
}

void Resolver::resolveSelectIn(Select& select, const Scope* outer)
{
    Scope scope;
    scope.outer = outer;
    resolveTextTable(select.from, select.where);
    addToScope(scope, select.from);
    // Each ON is resolved as soon as its table joins the scope, so it sees FROM and the earlier
    // joins, never a later join.
    for (Join& join : select.joins) {
        resolveTextTable(join.table, join.on);
        addToScope(scope, join.table);
        condition(*join.on, {&scope, false});
    }
    // Items come after every join, so they see all the tables; aggregates are allowed in them.
    for (SelectItem& item : select.items) {
        if (!item.expr) {
            // The star expands over the tables of this scope only, not the outer ones.
            expandStar(select, scope);
            continue;
        }
        value(*item.expr, {&scope, true});
        // A result name is the alias, else the canonical column name, else an empty string.
        if (!item.alias.isEmpty())
            select.resultNames.append(item.alias);
        else if (item.expr->kind == ExprKind::Column)
            select.resultNames.append(item.expr->column.canonical);
        else
            select.resultNames.append(QString());
    }
    // WHERE refuses aggregates; the ORDER BY below allows them.
    if (select.where) condition(*select.where, {&scope, false});
    for (OrderItem& item : select.orderBy) value(*item.expr, {&scope, true});
}

// "*" is spelled out so that the columns come in the catalog's order and
// quoted; when the catalog cannot list a table's columns it stays "*".
void Resolver::expandStar(Select& select, const Scope& scope)
{
    std::vector<ColumnRef> columns;
    QStringList names;
    for (const TableRef* t : scope.tables) {
        const QStringList tableColumns = m_catalog.columnNames(t->canonical);
        // If any table has no listed columns, the star is left unexpanded and written as "*".
        if (tableColumns.isEmpty()) {
            select.starColumns.clear();
            return;
        }
        for (const QString& name : tableColumns) {
            ColumnRef c;
            c.name = name;
            c.tableQualifier = t->qualifier();
            c.canonical = m_catalog.canonicalColumn(t->canonical, name);
            columns.push_back(c);
            names.append(c.canonical);
        }
    }
    select.starColumns = std::move(columns);
    select.resultNames = names;
}

// ---- conditions -----------------------------------------------------------------

// Both sides typed; a literal takes the other side's type.
void Resolver::comparison(Expr& left, Expr& right, bool trimText)
{
    // A lone literal takes the other side's type; for example, price = '5' binds '5' to price's
    // type. When both or neither side is a literal, each is bound with Unknown as its target.
    if (isLiteral(left) && !isLiteral(right)) {
        bindLiteral(left, right.type, trimText);
    } else if (isLiteral(right) && !isLiteral(left)) {
        bindLiteral(right, left.type, trimText);
    } else {
        bindLiteral(left, ValueType::Unknown, trimText);
        bindLiteral(right, ValueType::Unknown, trimText);
    }
    requireComparable(left.type, right.type, right.position);
}

void Resolver::condition(Expr& e, const Context& ctx)
{
    // The Boolean type is set first, before any operand is looked at.
    e.type = ValueType::Boolean;
    switch (e.kind) {
    case ExprKind::And:
    case ExprKind::Or:
    case ExprKind::Not:
        for (ExprPtr& operand : e.operands) condition(*operand, ctx);
        return;
    case ExprKind::Group: condition(*e.operands.front(), ctx); return;
    case ExprKind::Compare:
    // Compare has one right side. Between compares operand 0 with each of its two bounds in turn.
    case ExprKind::Between:
        value(*e.operands[0], ctx);
        for (size_t i = 1; i < e.operands.size(); ++i) {
            value(*e.operands[i], ctx);
            comparison(*e.operands[0], *e.operands[i], true);
        }
        return;
    case ExprKind::Like:
        value(*e.operands[0], ctx);
        value(*e.operands[1], ctx);
        bindLiteral(*e.operands[0], ValueType::Text, false);
        bindLiteral(*e.operands[1], ValueType::Text, false);
        // The limit is checked on the literal's text as written.
        if (isLiteral(*e.operands[1]) && e.operands[1]->literalText.size() > kMaxLikePatternLength)
            fail(QStringLiteral("A LIKE pattern may have at most %1 characters").arg(kMaxLikePatternLength),
                 e.operands[1]->position);
        return;
    case ExprKind::InList: {
        const ValueType left = value(*e.operands[0], ctx);
        // Items are bound to the left side's type, unless the left side is itself a literal, in
        // which case each item is bound with Unknown.
        bindLiteral(*e.operands[0], ValueType::Unknown, true);
        for (size_t i = 1; i < e.operands.size(); ++i) {
            Expr& item = *e.operands[i];
            value(item, ctx);
            bindLiteral(item, isLiteral(*e.operands[0]) ? ValueType::Unknown : left, true);
            requireComparable(e.operands[0]->type, item.type, item.position);
        }
        return;
    }
    case ExprKind::InSelect: {
        value(*e.operands[0], ctx);
        // The sub-query is resolved with this scope as its outer scope and must select one column;
        // the left side is bound to that column's type.
        const ValueType inner = subqueryValue(*e.subquery, ctx, e.position);
        bindLiteral(*e.operands[0], inner, true);
        requireComparable(e.operands[0]->type, inner, e.position);
        return;
    }
    case ExprKind::IsNull: value(*e.operands[0], ctx); return;
    // EXISTS places no limit on how many columns the sub-query selects.
    case ExprKind::Exists: resolveSelectIn(*e.subquery, ctx.scope); return;
    default: fail(QStringLiteral("Expected a condition at position %1").arg(e.position), e.position);
    }
}

// ---- values ---------------------------------------------------------------------

ValueType Resolver::value(Expr& e, const Context& ctx)
{
    switch (e.kind) {
    case ExprKind::Literal: bindLiteral(e, ValueType::Unknown, false); break;
    case ExprKind::Null:
    case ExprKind::Star: e.type = ValueType::Unknown; break;
    case ExprKind::Column: resolveColumn(e, ctx.scope); break;
    // The operand is resolved first; numericOperand then refuses a non-literal text.
    case ExprKind::Negate: e.type = numericOperand(*e.operands[0], value(*e.operands[0], ctx)); break;
    case ExprKind::Chain: e.type = chain(e, ctx); break;
    case ExprKind::Group: e.type = value(*e.operands.front(), ctx); break;
    case ExprKind::Function: e.type = function(e, ctx); break;
    case ExprKind::Subquery: e.type = subqueryValue(*e.subquery, ctx, e.position); break;
    default: fail(QStringLiteral("Expected a value at position %1").arg(e.position), e.position);
    }
    return e.type;
}

// Left to right, as SQL Server evaluates: "+" adds when either side is a
// number and joins texts otherwise; "||" always joins.
ValueType Resolver::chain(Expr& e, const Context& ctx)
{
    // Examples: with texts first and last, first + last joins and gives Text. With integers price
    // and qty, price + qty adds and gives Integer. With name a text, name + 1 fails, because the
    // number makes "+" add and name is text.
    ValueType acc = value(*e.operands[0], ctx);
    e.concatenates.assign(e.ops.size(), false);
    for (size_t i = 0; i < e.ops.size(); ++i) {
        // Only operand 0 is ever the left side, and it is bound only at i = 0; after that acc
        // carries the running type.
        Expr& left = *e.operands[0];
        Expr& right = *e.operands[i + 1];
        const ValueType rightType = value(right, ctx);
        const QString& op = e.ops[i];
        bool joins = op == QLatin1String("||");
        if (op == QLatin1String("+") && !isNumeric(acc) && !isNumeric(rightType)) {
            // When neither side is a number nor a text, as in NULL + NULL, the meaning of "+"
            // cannot be told, so it fails.
            if (acc != ValueType::Text && rightType != ValueType::Text)
                fail(QStringLiteral("Cannot tell whether '+' adds or joins texts at position %1").arg(right.position),
                     right.position);
            joins = true;
        }
        e.concatenates[i] = joins;
        if (joins) {
            if (i == 0) bindLiteral(left, ValueType::Text, false);
            bindLiteral(right, ValueType::Text, false);
            acc = ValueType::Text;
        } else {
            if (i == 0)
                acc = numericOperand(left, acc);
            else if (acc == ValueType::Text)
                fail(QStringLiteral("Arithmetic on a text is not supported at position %1").arg(right.position),
                     right.position);
            acc = numericResult(acc, numericOperand(right, rightType));
        }
    }
    return acc;
}

ValueType Resolver::function(Expr& e, const Context& ctx)
{
    const FunctionInfo& f = *e.function;
    // Aggregates are allowed only in a SELECT's items and its ORDER BY.
    if (f.aggregate && !ctx.aggregatesAllowed)
        fail(QStringLiteral("%1 is not allowed here at position %2").arg(QLatin1String(f.name)).arg(e.position),
             e.position);
    // Arguments never allow aggregates, so count(sum(x)) fails.
    const Context args{ctx.scope, false};
    std::vector<ValueType> types;
    for (ExprPtr& arg : e.operands) types.push_back(value(*arg, args));
    auto textArgument = [&](size_t i) { bindLiteral(*e.operands[i], ValueType::Text, false); };
    auto wholeArgument = [&](size_t i) {
        Expr& arg = *e.operands[i];
        // A literal is bound with Integer as its target; an argument that is still Text afterwards
        // fails.
        bindLiteral(arg, ValueType::Integer, false);
        if (arg.type == ValueType::Text)
            fail(QStringLiteral("Expected a number at position %1").arg(arg.position), arg.position);
    };
    switch (f.id) {
    case FunctionId::Substring:
        textArgument(0);
        wholeArgument(1);
        wholeArgument(2);
        return ValueType::Text;
    case FunctionId::Upper:
    case FunctionId::Lower:
    case FunctionId::LTrim:
    case FunctionId::RTrim: textArgument(0); return ValueType::Text;
    case FunctionId::Len: textArgument(0); return ValueType::Integer;
    case FunctionId::IsNull:
    case FunctionId::Coalesce: {
        // The common type is that of the first non-literal argument whose type is known; failing
        // that, of the first argument with a known type. For example, coalesce(name, 'x') takes
        // Text from name and binds 'x' to Text.
        ValueType common = ValueType::Unknown;
        for (size_t i = 0; i < e.operands.size() && common == ValueType::Unknown; ++i)
            if (!isLiteral(*e.operands[i])) common = types[i];
        for (size_t i = 0; i < e.operands.size() && common == ValueType::Unknown; ++i) common = types[i];
        for (ExprPtr& arg : e.operands) {
            bindLiteral(*arg, common, false);
            requireComparable(common, arg->type, arg->position);
        }
        return common;
    }
    // COUNT is Integer whatever its argument. SUM keeps its operand's numeric type, AVG is always
    // Real, and MIN and MAX take their argument's type.
    case FunctionId::Count: return ValueType::Integer;
    case FunctionId::Sum: return numericOperand(*e.operands[0], types[0]);
    case FunctionId::Avg: numericOperand(*e.operands[0], types[0]); return ValueType::Real;
    case FunctionId::Min:
    case FunctionId::Max: return types[0];
    }
    return ValueType::Unknown;
}

ValueType Resolver::subqueryValue(Select& select, const Context& ctx, int position)
{
    resolveSelectIn(select, ctx.scope);
    // The sub-query is resolved first, with this scope as its outer scope. It must then have
    // exactly one item, and that item must not be the star.
    if (select.items.size() != 1 || !select.items.front().expr)
        fail(QStringLiteral("A sub-query used as a value must select one column at position %1").arg(position),
             position);
    return select.items.front().expr->type;
}

}  // namespace qx::sql

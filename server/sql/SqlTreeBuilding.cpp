/*
 * Builds expression nodes in code instead of parsing them: text literals, column references,
 * equalities, an AND over two conditions, and the row-scope condition of a table. Every node made
 * here has position 0, except the AND and Group that conjoin makes, which take the existing
 * condition's position. rowScopeCondition joins textEquality, oneOf and membership terms, and
 * conjoin attaches such a condition to an existing WHERE or ON.
 */
#include "sql/SqlTreeBuilding.h"

namespace qx::sql {

ExprPtr textLiteral(const QString& text)
{
    auto e = std::make_unique<Expr>(ExprKind::Literal, 0);
    e->literalType = ValueType::Text;
    e->literalText = text;
    // The value is stored twice: literalText holds it as written and bindValue holds the value to
    // bind.
    e->bindValue = text;
    return e;
}

ExprPtr columnReference(const QString& qualifier, const QString& name)
{
    auto e = std::make_unique<Expr>(ExprKind::Column, 0);
    e->column.qualifier = qualifier;
    e->column.name = name;
    return e;
}

ExprPtr textEquality(const QString& qualifier, const QString& column, const QString& value)
{
    auto e = std::make_unique<Expr>(ExprKind::Compare, 0);
    e->op = QStringLiteral("=");
    e->operands.push_back(columnReference(qualifier, column));
    e->operands.push_back(textLiteral(value));
    return e;
}

ExprPtr conjoin(ExprPtr existing, ExprPtr extra)
{
    if (!existing) return extra;
    if (!extra) return existing;
    // The Group keeps the existing condition's own operators together: existing "a OR b" with
    // extra "c" gives "(a OR b) AND c", not "a OR b AND c".
    auto group = std::make_unique<Expr>(ExprKind::Group, existing->position);
    group->operands.push_back(std::move(existing));
    auto both = std::make_unique<Expr>(ExprKind::And, group->position);
    both->operands.push_back(std::move(group));
    both->operands.push_back(std::move(extra));
    return both;
}

namespace {

// qualifier.column IN ('a', 'b', ...)
ExprPtr oneOf(const RowChoice& choice, const QString& qualifier)
{
    auto e = std::make_unique<Expr>(ExprKind::InList, 0);
    e->operands.push_back(columnReference(qualifier, choice.column));
    for (const QString& value : choice.values) e->operands.push_back(textLiteral(value));
    return e;
}

// qualifier.column IN (SELECT memberColumn FROM table): the inner table is
// named like any other and gets its own rules when resolved.
ExprPtr membership(const RowMembership& m, const QString& qualifier)
{
    auto inner = std::make_unique<Select>();
    // The inner select has no WHERE, and its item is qualified by the table name itself, since no
    // alias is given to that table here.
    inner->from.name = m.table;
    SelectItem item;
    item.expr = columnReference(m.table, m.memberColumn);
    inner->items.push_back(std::move(item));
    auto e = std::make_unique<Expr>(ExprKind::InSelect, 0);
    e->operands.push_back(columnReference(qualifier, m.column));
    e->subquery = std::move(inner);
    return e;
}

}  // namespace

ExprPtr rowScopeCondition(const RowScope& scope, const QString& qualifier)
{
    ExprPtr condition;
    auto add = [&condition](ExprPtr term) {
        if (!condition) {
            condition = std::move(term);
            return;
        }
        // Terms chain to the left with no Group between them: two rules and a choice give ((e1 AND
        // e2) AND choice).
        auto both = std::make_unique<Expr>(ExprKind::And, 0);
        both->operands.push_back(std::move(condition));
        both->operands.push_back(std::move(term));
        condition = std::move(both);
    };
    for (const RowRule& rule : scope.equal) add(textEquality(qualifier, rule.column, rule.value));
    for (const RowChoice& choice : scope.oneOf) add(oneOf(choice, qualifier));
    if (scope.membership) add(membership(*scope.membership, qualifier));
    return condition;
}

}  // namespace qx::sql

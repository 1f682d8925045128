#pragma once
// Tree nodes the server adds to a parsed text (row rules, audit values):
// built here rather than parsed, so that no value is ever pasted into a text.

#include "sql/SqlAst.h"
#include "sql/SqlCatalog.h"

namespace qx::sql {

ExprPtr textLiteral(const QString& text);
ExprPtr columnReference(const QString& qualifier, const QString& name);
// qualifier.column = 'value'
ExprPtr textEquality(const QString& qualifier, const QString& column, const QString& value);
// existing AND extra, the existing condition kept whole in parentheses;
// extra alone when there is no existing condition.
ExprPtr conjoin(ExprPtr existing, ExprPtr extra);
// The condition a row of the table known as `qualifier` must meet; null when
// the scope is empty.
ExprPtr rowScopeCondition(const RowScope& scope, const QString& qualifier);

}  // namespace qx::sql

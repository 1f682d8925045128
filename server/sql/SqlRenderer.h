#pragma once
// Writes a resolved tree as SQL of one engine, with every literal as a
// positional parameter in text order.

#include "sql/SqlAst.h"
#include "sql/SqlGrammar.h"

namespace qx::sql {

BoundSql renderConditionTree(const Expr& condition, Dialect dialect);
BoundSql renderOrderTree(const std::vector<OrderItem>& items, Dialect dialect);
BoundSql renderSelectTree(const Select& select, Dialect dialect);

}  // namespace qx::sql

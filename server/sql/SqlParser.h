#pragma once
// Recursive-descent parser of the client SQL dialect. Syntax only: names are
// checked against the catalog afterwards (SqlResolver).

#include "sql/SqlAst.h"
#include "sql/SqlToken.h"

#include <QList>

namespace qx::sql {

// Each raises SqlGrammarError. Token lists come from tokenize().
ExprPtr parseCondition(const QList<Token>& tokens);  // null for an empty text
std::vector<OrderItem> parseOrderBy(const QList<Token>& tokens);
std::unique_ptr<Select> parseSelect(const QList<Token>& tokens);
ChangeStatement parseChangeStatement(const QList<Token>& tokens);

}  // namespace qx::sql

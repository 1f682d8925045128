#pragma once
// How a literal is bound: a literal takes the type of the typed value it
// meets, as SQL Server converts it, and compared texts lose their trailing
// blanks because stored texts have none.

#include "sql/SqlAst.h"

namespace qx::sql {

// Sets bindType, bindValue and type of a Literal for the target type
// (Unknown: the literal's own type); other expressions are left alone.
// Raises SqlGrammarError for a text that is no number against a number.
void bindLiteral(Expr& literal, ValueType target, bool trimTrailingBlanks);

// The text without trailing blanks (only U+0020, as CHAR padding is made of).
QString withoutTrailingBlanks(const QString& text);

}  // namespace qx::sql

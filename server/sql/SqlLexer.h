#pragma once
// Splits a client SQL text into tokens. Comments, stacked statements and
// characters outside the grammar are refused here, before any parsing.

#include "sql/SqlToken.h"

#include <QList>
#include <QString>

namespace qx::sql {

// The last token is always End. Raises SqlGrammarError.
QList<Token> tokenize(const QString& text);

// A token as shown in messages: the source, shortened when long.
QString describeToken(const Token& token);

}  // namespace qx::sql

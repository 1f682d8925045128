#pragma once
// A text written into a statement the server's grammar reads: one string
// literal, enclosed in single quotes, each quote inside doubled. Every other
// character (blanks, control characters, NUL, "%" and "_" wildcards, Chinese)
// stands as it is: the grammar reads the literal back whole and binds it as a
// parameter, so nothing of the text is lost and nothing escapes the literal.

#include <QString>

namespace qx {

QString QuotedSqlText(const QString& value);

}  // namespace qx

#pragma once
// How the server writes names and texts into the SQL it runs itself (the
// tables, the migrations, the administration commands, the formulas it
// fills): a name in double quotes, a text as one string literal. Both
// double the quote inside, so that the lexer reads the whole back as one
// token; every other character, NUL and control characters included, stands
// as it is. Client texts never pass through here: they are parsed and bound.

#include <QString>

namespace qx::sql {

// "name", inner double quotes doubled.
QString quoteIdentifier(const QString& name);
// The same, appended to `out` without temporaries (select lists built per packet).
void appendQuotedIdentifier(QString& out, const QString& name);
// 'text', inner single quotes doubled.
QString quoteLiteral(const QString& text);

}  // namespace qx::sql

#pragma once
// How the server writes names into the SQL it runs itself (the tables, the
// migrations, the administration commands): in double quotes, each double
// quote inside doubled; every other character, NUL and control characters
// included, stands as it is. A text goes in as the one string literal of
// platform/core/SqlLiteral.h. Client texts never pass through here: they
// are parsed and bound.

#include <QString>

namespace qx::sql {

// "name", inner double quotes doubled.
QString quoteIdentifier(const QString& name);
// The same, appended to `out` without temporaries (select lists built per packet).
void appendQuotedIdentifier(QString& out, const QString& name);

}  // namespace qx::sql

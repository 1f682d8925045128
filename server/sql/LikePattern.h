#pragma once
// LIKE patterns as SQLite's GLOB reads them. GLOB is case-sensitive like
// PostgreSQL's LIKE, which SQLite's LIKE is not; "%" and "_" become "*" and
// "?", and the characters GLOB treats specially are put in brackets so that
// they match themselves.

#include <QString>

namespace qx::sql {

QString likeToGlob(const QString& likePattern);

// The same translation as SQL around an expression yielding the pattern at run time.
QString likeToGlobSql(const QString& patternSql);

}  // namespace qx::sql

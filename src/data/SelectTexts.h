#pragma once
// The program's select texts as the server describes them ("M11_SELECT",
// "D11_SELECT"), taken apart into the column list and the join clause that
// the query screens put around their own conditions. Pure functions; all
// results are upper case.

#include <QString>

struct MasterSelectParts {
    QString columns;     // the columns behind the first, " AS " read as " "
    QString joinClause;  // " LEFT JOIN ..." up to WHERE; empty without a join
};

// Splits at the top-level FROM (outside parentheses and quotes). The join
// clause starts at the earliest LEFT, RIGHT or INNER behind it and runs up
// to WHERE or the end.
MasterSelectParts ParseMasterSelect(const QString& text);

// The column list of a detail select: the columns behind the first, up to
// FROM, " AS " read as " ".
QString ParseDetailSelect(const QString& text);

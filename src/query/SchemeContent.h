#pragma once
// The stored text of a query scheme and how it is read back.
//
// Grid page (0): row limit, BEL, then per row field CR LF operator CR LF
// value CR LF connective BS.
// Free-text pages (1, 2): row limit, BEL, condition memo, ETX, per sort
// entry the entry, BS, "1" or "0" (descending), TAB; ETX, "1" or "0" (detail
// filter on), ETX, detail memo.

#include "query/GridCondition.h"
#include "query/OrderBy.h"

#include <QList>
#include <QString>
#include <functional>

// The database conversion of scheme texts (code pages); identity by default.
using TSchemeConversion = std::function<QString(const QString&)>;

struct TGridScheme {
    QString TopRow;
    QList<TConditionRow> Rows;
};

struct TAdvancedScheme {
    QString TopRow;
    QString Condition;  // Memo1
    QList<TSortEntry> SortEntries;
    bool DetailFilter = false;  // chkBody
    QString DetailCondition;    // Memo2
};

// Rows whose field and value cells are both empty are not written. A
// separator character inside a text (BEL, BS, ETX, and line breaks in the
// one-line cells and sort entries) is written as a blank, so that reading
// gives back the same parts. The whole content passes toDatabase.
QString WriteGridScheme(const TGridScheme& scheme, const TSchemeConversion& toDatabase = {});
QString WriteAdvancedScheme(const TAdvancedScheme& scheme, const TSchemeConversion& toDatabase = {});

// Read stored content into `scheme`, converting the texts with fromDatabase.
// False when the content is malformed (a missing separator, a row of more
// than four lines, a sort entry without its flag); what was read up to that
// point stays in `scheme`. Grid rows get trimmed field, operator and
// connective cells; a value of blanks only becomes empty.
bool ReadGridScheme(const QString& content, TGridScheme& scheme, const TSchemeConversion& fromDatabase = {});
bool ReadAdvancedScheme(const QString& content, TAdvancedScheme& scheme, const TSchemeConversion& fromDatabase = {});

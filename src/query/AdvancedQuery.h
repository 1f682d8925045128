#pragma once
// The texts the free-text pages hand back: the condition typed or gathered
// in the condition memo, the optional detail-row filter and the order.

#include "query/DetailCondition.h"
#include "query/OrderBy.h"

#include <QList>
#include <QString>

struct TAdvancedQueryInput {
    QString ConditionText;        // Memo1, lines joined with CR LF
    bool DetailFilter = false;    // chkBody
    QString DetailConditionText;  // Memo2
    QList<TSortEntry> SortEntries;
    QString TableName;
    QString ExtraColumns;
    QString KeyFields;
    // Detail settings: the detail condition itself comes from the memo.
    QString DetailTable;
    QString DetailKeys;
    QString DatabaseName;
    bool QualifyWithDatabase = true;
};

struct TAdvancedQuery {
    QString Condition;        // FCondition
    QString DetailCondition;  // FDetailCondition
    QString FullCondition;    // FFullCondition
    QString OrderBy;          // FOrderBy

    // What the caller receives: the full condition with the detail filter
    // on, else the plain one.
    QString ResultCondition(bool detailFilter) const { return detailFilter ? FullCondition : Condition; }
};

// With the detail filter on, both memos are trimmed and the full condition
// is built (the plain condition when the detail memo is empty); otherwise
// the condition memo is taken as it stands, line breaks included.
TAdvancedQuery BuildAdvancedQuery(const TAdvancedQueryInput& input);

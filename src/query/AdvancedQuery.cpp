/*
 * Packs the free-text page's memos, detail settings and sort entries into one TAdvancedQuery,
 * passing the detail filter to BuildFullCondition and the sort entries to BuildOrderBy.
 */
#include "query/AdvancedQuery.h"

TAdvancedQuery BuildAdvancedQuery(const TAdvancedQueryInput& input)
{
    TAdvancedQuery query;
    if (input.DetailFilter) {
        query.Condition = input.ConditionText.trimmed();
        query.DetailCondition = input.DetailConditionText.trimmed();
        TDetailFilterInput detail;
        detail.Condition = query.Condition;
        detail.TableName = input.TableName;
        detail.KeyFields = input.KeyFields;
        detail.DetailTable = input.DetailTable;
        detail.DetailKeys = input.DetailKeys;
        detail.DetailCondition = query.DetailCondition;
        detail.DatabaseName = input.DatabaseName;
        detail.QualifyWithDatabase = input.QualifyWithDatabase;
        // The trimmed condition fills both Condition and the detail input, so the plain and full
        // conditions share one master text.
        query.FullCondition = BuildFullCondition(detail);
    } else {
        query.Condition = input.ConditionText;
    }
    // The order is built the same way whether the detail filter is on or off.
    query.OrderBy = BuildOrderBy(input.SortEntries, input.TableName, input.ExtraColumns);
    return query;
}

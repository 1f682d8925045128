/*
 * Looks client function names up in a fixed table of names, argument bounds and aggregate flags.
 */
#include "sql/SqlFunctions.h"

#include <iterator>

namespace qx::sql {

namespace {

// COALESCE's maxArgs of -1 leaves its count open above two; COUNT, SUM, MIN, MAX and AVG are the
// aggregates.
const FunctionInfo kFunctions[] = {
    {FunctionId::Substring, "SUBSTRING", 3, 3, false},
    {FunctionId::Upper, "UPPER", 1, 1, false},
    {FunctionId::Lower, "LOWER", 1, 1, false},
    {FunctionId::LTrim, "LTRIM", 1, 1, false},
    {FunctionId::RTrim, "RTRIM", 1, 1, false},
    {FunctionId::Len, "LEN", 1, 1, false},
    {FunctionId::IsNull, "ISNULL", 2, 2, false},
    {FunctionId::Coalesce, "COALESCE", 2, -1, false},
    {FunctionId::Count, "COUNT", 1, 1, true},
    {FunctionId::Sum, "SUM", 1, 1, true},
    {FunctionId::Min, "MIN", 1, 1, true},
    {FunctionId::Max, "MAX", 1, 1, true},
    {FunctionId::Avg, "AVG", 1, 1, true},
};

}  // namespace

const FunctionInfo* findFunction(const QString& name)
{
    // Linear scan with the first match returned, so "upper" finds UPPER and an unknown name ends
    // in nullptr.
    for (const FunctionInfo& f : kFunctions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

}  // namespace qx::sql

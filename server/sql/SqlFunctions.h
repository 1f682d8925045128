#pragma once
// The functions a client text may call, with their arity.

#include <QString>

namespace qx::sql {

enum class FunctionId { Substring, Upper, Lower, LTrim, RTrim, Len, IsNull, Coalesce, Count, Sum, Min, Max, Avg };

struct FunctionInfo {
    FunctionId id;
    const char* name;  // as written in client texts (upper case)
    int minArgs;
    int maxArgs;  // -1: no upper bound
    bool aggregate;
};

// The function of that name (case-insensitive), or nullptr.
const FunctionInfo* findFunction(const QString& name);

}  // namespace qx::sql

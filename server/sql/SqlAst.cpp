/*
 * Decides whether an expression node yields a truth value, so callers can tell conditions from
 * plain values.
 */
#include "sql/SqlAst.h"

namespace qx::sql {

bool isCondition(const Expr& e)
{
    switch (e.kind) {
    case ExprKind::Compare:
    case ExprKind::Like:
    case ExprKind::InList:
    case ExprKind::InSelect:
    case ExprKind::IsNull:
    case ExprKind::Between:
    case ExprKind::Exists:
    case ExprKind::Not:
    case ExprKind::And:
    case ExprKind::Or: return true;
    // A group is judged by its inner operand, recursing through nesting such as ((a = 1)).
    case ExprKind::Group: return isCondition(*e.operands.front());
    default: return false;
    }
}

}  // namespace qx::sql

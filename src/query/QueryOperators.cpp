/*
 * Holds one fixed table of query operators and derives the other lookups from it: the finders, the
 * pick-list text and the like wildcards. The table is a function-local static built on the first
 * call, so the pointers the finders return stay valid for the rest of the run. LLIKE, RLIKE and
 * ILIKE all write "like" into the condition and differ only in their kind, which WithWildcards
 * uses to decide where the "%" goes.
 */
#include "query/QueryOperators.h"

const QList<TQueryOperator>& QueryOperators()
{
    using K = TQueryOperatorKind;
    static const QList<TQueryOperator> operators = {
        {QStringLiteral("等于"), QStringLiteral("="), QStringLiteral("="), K::Compare},
        {QStringLiteral("大于或等于"), QStringLiteral(">="), QStringLiteral(">="), K::Compare},
        {QStringLiteral("小于或等于"), QStringLiteral("<="), QStringLiteral("<="), K::Compare},
        {QStringLiteral("大于"), QStringLiteral(">"), QStringLiteral(">"), K::Compare},
        {QStringLiteral("小于"), QStringLiteral("<"), QStringLiteral("<"), K::Compare},
        {QStringLiteral("不等于"), QStringLiteral("<>"), QStringLiteral("<>"), K::Compare},
        {QStringLiteral("起始于"), QStringLiteral("LLIKE"), QStringLiteral("like"), K::StartsWith},
        {QStringLiteral("终止于"), QStringLiteral("RLIKE"), QStringLiteral("like"), K::EndsWith},
        {QStringLiteral("包含"), QStringLiteral("ILIKE"), QStringLiteral("like"), K::Contains},
        {QStringLiteral("存在于"), QStringLiteral("IN"), QStringLiteral("IN"), K::InList},
    };
    return operators;
}

const TQueryOperator* FindOperatorByCode(const QString& code)
{
    for (const TQueryOperator& op : QueryOperators())
        if (op.code.compare(code, Qt::CaseInsensitive) == 0) return &op;
    return nullptr;
}

const TQueryOperator* PageOneOperator(int index)
{
    // Index 9 is the IN entry, the last in the table, so the box can never pick it.
    if (index < 0 || index > 8) return nullptr;
    return &QueryOperators().at(index);
}

QString DefaultOperatorPickListText()
{
    QStringList lines;
    // One line per operator in table order, in the "shown TAB code" form that LookupCode splits at
    // the first TAB.
    for (const TQueryOperator& op : QueryOperators()) lines << op.shown + QLatin1Char('\t') + op.code;
    return lines.join(QLatin1String("\r\n"));
}

QStringList ConnectivePickList()
{
    return {QStringLiteral("AND"), QStringLiteral("OR")};
}

QString WithWildcards(const TQueryOperator& op, const QString& value)
{
    const QString percent = QStringLiteral("%");
    // With the value "ab", StartsWith gives "ab%", EndsWith "%ab" and Contains "%ab%"; Compare and
    // InList return "ab" unchanged.
    switch (op.kind) {
    case TQueryOperatorKind::StartsWith: return value + percent;
    case TQueryOperatorKind::EndsWith: return percent + value;
    case TQueryOperatorKind::Contains: return percent + value + percent;
    default: return value;
    }
}

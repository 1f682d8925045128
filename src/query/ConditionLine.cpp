/*
 * Turns one field, operator and value from the free-text page into a parenthesised SQL term and
 * appends it to the memo lines. Values are normalised or quoted by the QueryTexts helpers, and an
 * empty term means nothing is appended.
 */
#include "query/ConditionLine.h"

#include "query/QueryOperators.h"
#include "query/QueryTexts.h"

namespace {

bool isAuditDate(const QString& fieldName)
{
    // The names are matched case-insensitively; only these two columns get the SUBSTRING form
    // below.
    return fieldName.compare(QLatin1String("CREATE_DATE"), Qt::CaseInsensitive) == 0 ||
           fieldName.compare(QLatin1String("MODI_DATE"), Qt::CaseInsensitive) == 0;
}

// The value as it is written after the operator; empty when it cannot be.
QString lineValue(const TConditionLineInput& input, const TQueryOperator& op)
{
    if (!input.Numeric) return QuotedSqlText(WithWildcards(op, input.Value));
    const QString number = NormalisedNumberText(input.Value);
    if (number.isEmpty()) return {};
    // A number with wildcards is a pattern, and patterns are quoted.
    return op.isLike() ? QuotedSqlText(WithWildcards(op, number)) : number;
}

}  // namespace

QString ColumnQualifier(const QString& tableName)
{
    return tableName.trimmed().isEmpty() ? QString() : tableName + QLatin1Char('.');
}

QString BuildConditionLine(const TConditionLineInput& input)
{
    const TQueryOperator* op = PageOneOperator(input.OperatorIndex);
    if (!op || input.Value.trimmed().isEmpty()) return {};
    const QString value = lineValue(input, *op);
    if (value.isEmpty()) return {};

    // An expression named in ExtraColumns is used as written: it gets no table qualifier and no
    // audit-date treatment.
    if (IsWholeWordIn(input.Expression, input.ExtraColumns))
        return QStringLiteral("(%1 %2 %3)").arg(input.Expression, op->sql, value);
    const QString column = ColumnQualifier(input.TableName) + input.FieldName;
    if (!input.Numeric && isAuditDate(input.FieldName)) {
        if (input.ServerSqlType != 0) return {};
        // Compares the column's first 8 characters: table T, field MODI_DATE, an operator whose
        // SQL is = and value 'X' give "(SUBSTRING(T.MODI_DATE ,1,8 ) = 'X')".
        return QStringLiteral("(SUBSTRING(%1 ,1,8 ) %2 %3)").arg(column, op->sql, value);
    }
    return QStringLiteral("(%1 %2 %3)").arg(column, op->sql, value);
}

void AppendConditionLine(QStringList& memoLines, const QString& connective, const QString& line)
{
    if (line.isEmpty()) return;
    if (memoLines.isEmpty())
        memoLines << line;
    else
        memoLines << QLatin1String("  ") + connective + QLatin1Char(' ') + line;
}

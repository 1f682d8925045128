/*
 * Builds the detail-row filter. The key lists are split and checked, each master key is equated
 * with its detail key by position, and the master condition is joined by "and" with a count
 * sub-query over the detail table.
 */
#include "query/DetailCondition.h"

#include "query/ConditionLine.h"

#include <QStringList>

namespace {

QStringList keyNames(const QString& list)
{
    QStringList names;
    for (const QString& name : list.split(QLatin1Char(','))) names << name.trimmed();
    // Splitting an empty text yields one empty name; clearing it lets an empty list count as no
    // keys.
    if (names.size() == 1 && names.first().isEmpty()) names.clear();
    return names;
}

QString joinTerms(const QStringList& keys, const QStringList& detailKeys, const TDetailFilterInput& input)
{
    QString terms;
    // Each pair ends in " and ", and the detail condition appended after the terms closes the
    // chain; T with MB001 and D with MC001 give " (T.MB001=D.MC001) and ".
    for (int i = 0; i < keys.size(); ++i)
        terms +=
            QStringLiteral(" (%1%2=%3%4)")
                .arg(ColumnQualifier(input.TableName), keys[i], ColumnQualifier(input.DetailTable), detailKeys[i]) +
            QLatin1String(" and ");
    return terms;
}

}  // namespace

QString BuildFullCondition(const TDetailFilterInput& input)
{
    const QStringList keys = keyNames(input.KeyFields);
    const QStringList detailKeys = keyNames(input.DetailKeys);
    if (input.DetailCondition.trimmed().isEmpty() || keys.isEmpty() || keys.size() != detailKeys.size() ||
        keys.contains(QString()) || detailKeys.contains(QString()))
        return input.Condition;

    QString subQuery = QStringLiteral(" select count(*) FROM ");
    if (input.QualifyWithDatabase) subQuery += input.DatabaseName + QLatin1String("..");
    subQuery += input.DetailTable + QLatin1Char(' ') + input.DetailTable + input.DetailHint + QLatin1String(" where ") +
                joinTerms(keys, detailKeys, input) + QLatin1String(" ( ") + input.DetailCondition +
                QLatin1String(" ) ");

    QString full;
    if (!input.Condition.isEmpty())
        full = QLatin1Char('(') + input.Condition + QLatin1Char(')') + QLatin1String(" and ");
    return full + QLatin1String(" (") + subQuery + QLatin1String(") > 0 ");
}

/*
 * Builds the condition that selects one record from field/value parts, and tests whether a date
 * combo's text holds only separators and blanks.
 */
#include "forms/framework/BaseTexts.h"

#include "query/QueryTexts.h"

#include <QStringList>

QString RecordKeyCondition(const QString& table, const QList<TKeyConditionPart>& parts)
{
    const QString prefix = table.trimmed().isEmpty() ? QString() : table.trimmed() + QLatin1Char('.');
    QStringList terms;
    for (const TKeyConditionPart& part : parts) {
        const QString value = part.bare ? part.valueText : QuotedSqlText(part.valueText);
        terms.append(prefix + part.field + QLatin1Char('=') + value);
    }
    return terms.join(QLatin1String(" and "));
}

bool IsOnlyDateSeparators(const QString& text, const QString& separator)
{
    QString rest = text;
    // An empty separator removes nothing, so only blanks then count.
    if (!separator.isEmpty()) rest.remove(separator);
    return rest.trimmed().isEmpty();
}

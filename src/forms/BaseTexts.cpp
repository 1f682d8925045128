/*
 * Builds text for the base forms: a key condition whose terms are joined by " and ", and a test
 * for date text that holds nothing but separators.
 */
#include "forms/BaseTexts.h"

#include <QStringList>

QString RecordKeyCondition(const QString& table, const QList<TKeyConditionPart>& parts)
{
    const QString prefix = table.trimmed().isEmpty() ? QString() : table.trimmed() + QLatin1Char('.');
    QStringList terms;
    for (const TKeyConditionPart& part : parts) {
        QString value = part.valueText;
        if (!part.bare)
            value = QLatin1Char('\'') + value.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        terms.append(prefix + part.field + QLatin1Char('=') + value);
    }
    return terms.join(QLatin1String(" and "));
}

bool IsOnlyDateSeparators(const QString& text, const QString& separator)
{
    QString rest = text;
    // With an empty separator, only blank text passes.
    if (!separator.isEmpty()) rest.remove(separator);
    return rest.trimmed().isEmpty();
}

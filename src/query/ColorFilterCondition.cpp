/*
 * Builds the colour filter's condition from the chosen texts and the current one, then expands
 * "$$".
 */
#include "query/ColorFilterCondition.h"

QString ColorFilterCondition(const QStringList& chosen, const QString& current, const QString& databaseName)
{
    QString text;
    for (const QString& value : chosen) text += QStringLiteral(" ( ") + value + QStringLiteral(" ) or ");
    // For chosen [a, b] the loop gives " ( a ) or  ( b ) or "; chop(3) leaves " ( a ) or  ( b ) ".
    if (!text.isEmpty()) text.chop(3);
    if (text.isEmpty())
        text = current;
    else if (!current.trimmed().isEmpty() && !text.contains(current))
        text = QStringLiteral("(") + current + QStringLiteral(") and (") + text + QStringLiteral(")");
    return text.replace(QStringLiteral("$$"), databaseName + QStringLiteral(".."));
}

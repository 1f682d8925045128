/*
 * Makes an SQL string literal by doubling each single quote: O'Brien becomes 'O''Brien', and an
 * empty value gives ''.
 */
#include "platform/core/SqlLiteral.h"

namespace qx {

QString QuotedSqlText(const QString& value)
{
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted += QLatin1Char('\'');
    for (const QChar c : value) {
        if (c == QLatin1Char('\'')) quoted += QLatin1Char('\'');
        quoted += c;
    }
    quoted += QLatin1Char('\'');
    return quoted;
}

}  // namespace qx

/*
 * Wraps a name in double quotes and doubles each double quote inside it, either into a new string
 * or appended to an existing one; for example, a"b becomes "a""b".
 */
#include "sql/SqlQuoting.h"

namespace qx::sql {

namespace {

void appendQuoted(QString& out, const QString& text, QChar quote)
{
    out += quote;
    for (const QChar c : text) {
        if (c == quote) out += quote;
        out += c;
    }
    out += quote;
}

}  // namespace

QString quoteIdentifier(const QString& name)
{
    QString quoted;
    quoted.reserve(name.size() + 2);
    appendQuoted(quoted, name, QLatin1Char('"'));
    return quoted;
}

void appendQuotedIdentifier(QString& out, const QString& name)
{
    appendQuoted(out, name, QLatin1Char('"'));
}

}  // namespace qx::sql

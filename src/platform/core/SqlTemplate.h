#pragma once
// Templates of SQL texts with places for caller values. Each value goes in
// as a quoted literal (SqlLiteral.h) that the server's grammar reads back and
// binds:
//   {n}    the n-th value (from 0)
//   {n%}   the n-th value followed by "%" (a prefix pattern)
//   {n+}   the values from the n-th on, separated by ","
// The suite fills its query templates this way, the server the formulas of
// computed user-defined fields.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qx {

struct SqlPlaceholder {
    QString digits;          // n as written
    qint64 index = -1;       // n; -1 when it has more digits than an index holds
    qsizetype position = 0;  // where its "{" stands, from 1
};

// The placeholders of a template, in text order.
QList<SqlPlaceholder> SqlPlaceholders(const QString& templateText);

// The template with the values written in. Check sees each placeholder
// before it is filled and raises for one the caller refuses; a value beyond
// those given is written as an empty text.
QString FillSqlTemplate(const QString& templateText, const QStringList& values,
                        const std::function<void(const SqlPlaceholder&)>& check);

}  // namespace qx

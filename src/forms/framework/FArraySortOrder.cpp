#include "forms/framework/FArraySortOrder.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr int kMaxFieldText = 12;

// Cut at "," boundaries; a single name longer than the limit stays whole,
// since half a field name would name another field or none.
QString cutToLimit(QString fields)
{
    while (fields.size() > kMaxFieldText) {
        const int comma = fields.lastIndexOf(QLatin1Char(','));
        if (comma < 0) break;
        fields.truncate(comma);
    }
    return fields;
}

}  // namespace

QString SortFieldOf(const QString& label, const QString& fieldMap)
{
    const QStringList lines = fieldMap.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals) == label) return cutToLimit(line.mid(equals + 1).trimmed());
    }
    return cutToLimit(label.trimmed());
}

QString SortOrderText(const QList<QPair<QString, bool>>& chosen, const QString& fieldMap)
{
    QString order;
    for (const auto& [label, descending] : chosen)
        order += SortFieldOf(label, fieldMap) + (descending ? QStringLiteral(" DESC,") : QStringLiteral(" ASC,"));
    order.chop(order.endsWith(QLatin1Char(',')) ? 1 : 0);
    return order;
}

/*
 * Picks the definition row a record follows and builds the target program's opening condition from
 * the record's source values, following the shapes in the header. Every value goes through
 * QuotedSqlText, and server type 0 gets "+" and SUBSTRING where any other type gets "||".
 */
#include "query/LinkCondition.h"

#include "query/QueryTexts.h"

namespace {

// The joined target fields are compared with at most this many leading characters of VA.
const int kJoinedValueLength = 15;

bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString joined(int serverSqlType, const QStringList& parts)
{
    return parts.join(serverSqlType == 0 ? QStringLiteral("+") : QStringLiteral("||"));
}

std::optional<QString> splitCondition(const LinkDefinition& d, const QString& value, int serverSqlType)
{
    const QString& s = d.separator;
    // Only the first occurrence of S splits the value; without S the whole value is P1 and P2 is
    // empty.
    const int at = value.indexOf(s);
    const QString p1 = at < 0 ? value : value.left(at);
    const QString p2 = at < 0 ? QString() : value.mid(at + s.size());
    if (p1.trimmed().isEmpty() && p2.trimmed().isEmpty()) return std::nullopt;
    const QString x = d.targetX.trimmed();
    const QString y = d.targetY.trimmed();
    // On type 0 each target field is cut to its part's length: P1 "AB", P2 "C" and S "-" give
    // "SUBSTRING(X,1,2)+'-'+SUBSTRING(Y,1,1)='AB-C'".
    const QString left = serverSqlType == 0
                             ? joined(0, {QStringLiteral("SUBSTRING(%1,1,%2)").arg(x).arg(p1.size()), QuotedSqlText(s),
                                          QStringLiteral("SUBSTRING(%1,1,%2)").arg(y).arg(p2.size())})
                             : joined(1, {x, QuotedSqlText(s), y});
    return left + QLatin1Char('=') + QuotedSqlText(p1 + s + p2);
}

}  // namespace

std::optional<LinkDefinition> ChooseLinkDefinition(const QList<LinkDefinition>& rows,
                                                   const std::function<QString(const QString& field)>& recordValue)
{
    if (rows.isEmpty()) return std::nullopt;
    // Only the first row's selector field counts; the selector fields of later rows are ignored.
    const QString selector = rows.first().selector.trimmed();
    if (selector.isEmpty()) return rows.first();
    const QString value = recordValue(selector).trimmed();
    for (const LinkDefinition& row : rows) {
        const QString wanted = row.selectorValue.trimmed();
        // A row with a blank selector value never matches, and no match gives nothing rather than
        // the first row.
        if (!wanted.isEmpty() && wanted == value) return row;
    }
    return std::nullopt;
}

std::optional<QString> LinkCondition(const LinkDefinition& d, const QString& valueA, const QString& valueB,
                                     int serverSqlType)
{
    const QString va = valueA.trimmed();
    const QString vb = valueB.trimmed();
    const QString x = d.targetX.trimmed();
    const QString y = d.targetY.trimmed();
    // Names are compared trimmed and case-insensitively.
    const bool oneSource = sameName(d.sourceA, d.sourceB);
    const bool oneTarget = sameName(x, y);
    if (oneSource && oneTarget) {
        if (va.isEmpty()) return std::nullopt;
        return x + QLatin1Char('=') + QuotedSqlText(va);
    }
    if (!oneSource) {
        if (va.isEmpty() && vb.isEmpty()) return std::nullopt;
        if (oneTarget) return x + QLatin1Char('=') + QuotedSqlText(va + d.separator + vb);
        return x + QLatin1Char('=') + QuotedSqlText(va) + QStringLiteral(" and ") + y + QLatin1Char('=') +
               QuotedSqlText(vb);
    }
    if (!d.separator.isEmpty()) return splitCondition(d, va, serverSqlType);
    if (va.isEmpty()) return std::nullopt;
    // A 17-character VA on type 1 gives "X||Y=" followed by its first 15 characters in quotes.
    return joined(serverSqlType, {x, y}) + QLatin1Char('=') + QuotedSqlText(va.left(kJoinedValueLength));
}

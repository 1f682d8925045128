/*
 * Turns a rendered ORDER BY body into separate terms, each with its own expression, parameters,
 * direction and NULLS clause, so that later statements can compare against a row's key.
 * splitTopLevel cuts the text at commas outside parentheses and quotes. splitOrderBy strips each
 * term's direction suffix and hands each term the next run of parameters, counting its
 * placeholders left to right. providerOrder then appends every key column the client's order does
 * not already name, ascending.
 */
#include "core/OrderTerms.h"

#include <QRegularExpression>

#include <stdexcept>

namespace qx::server {

namespace {

// Top-level pieces of a rendered list: commas inside parentheses or quotes
// do not split.
QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    // Inside quotes, only the same quote character closes. A doubled quote such as 'it''s' closes
    // and reopens, so the state still ends outside. "f(a, b), \"x,y\" DESC" splits into two parts.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts << text.mid(start, i - start);
            start = i + 1;
        }
    }
    // The last piece is always added, so text with no top-level comma gives one part.
    parts << text.mid(start);
    return parts;
}

int placeholderCount(const QString& text)
{
    int count = 0;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '?') {
            ++count;
        }
    }
    return count;
}

bool isPlainColumn(const QString& sql)
{
    static const QRegularExpression column(QStringLiteral("^\"[^\"]+\"\\.\"[^\"]+\"$"));
    return column.match(sql).hasMatch();
}

QString normalised(const QString& sql)
{
    // All blanks are removed and the text is upper-cased, so "t"."c" and "T" . "C" compare equal.
    return sql.simplified().remove(' ').toUpper();
}

}  // namespace

QList<OrderTerm> splitOrderBy(const qx::sql::BoundSql& rendered)
{
    QList<OrderTerm> terms;
    if (rendered.sql.trimmed().isEmpty()) return terms;
    static const QRegularExpression suffix(QStringLiteral("\\s+(ASC|DESC)(\\s+NULLS\\s+(FIRST|LAST))?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    int used = 0;
    for (const QString& part : splitTopLevel(rendered.sql)) {
        OrderTerm term;
        QString expression = part.trimmed();
        const QRegularExpressionMatch m = suffix.match(expression);
        if (m.hasMatch()) {
            term.descending = m.captured(1).compare("DESC", Qt::CaseInsensitive) == 0;
            term.nullsClause = m.captured(2).simplified();
            // Only the matched suffix is cut off. A term without ASC or DESC keeps any NULLS text
            // inside its expression.
            expression = expression.left(m.capturedStart()).trimmed();
        }
        if (expression.isEmpty()) throw std::invalid_argument("empty ORDER BY term");
        const int n = placeholderCount(expression);
        // Parameters are handed out in text order. For "COALESCE(x, ?) DESC, y" with params [5],
        // the first term gets [5] and the second gets none. Parameters left over also throw,
        // below.
        if (used + n > rendered.params.size()) throw std::invalid_argument("ORDER BY parameters do not match");
        term.params = rendered.params.mid(used, n);
        used += n;
        term.sql = expression;
        if (isPlainColumn(expression)) term.nullsClause.clear();
        terms << term;
    }
    if (used != rendered.params.size()) throw std::invalid_argument("ORDER BY parameters do not match");
    return terms;
}

QList<OrderTerm> providerOrder(const qx::sql::BoundSql& renderedOrder, const ProviderLayout& layout)
{
    QList<OrderTerm> terms = splitOrderBy(renderedOrder);
    for (const QString& key : layout.keyColumns) {
        const QString column = layout.qualifiedColumn(key);
        bool named = false;
        for (const OrderTerm& t : terms) named = named || normalised(t.sql) == normalised(column);
        // A key column already named, in either direction, is not added twice. Added keys carry no
        // parameters, sort ascending and have no NULLS clause.
        if (!named) terms << OrderTerm{column, {}, false, {}};
    }
    return terms;
}

}  // namespace qx::server

/*
 * Finds the placeholders {n}, {n%} and {n+} in an SQL template with one pattern and writes caller
 * values into them as quoted literals. SqlPlaceholders only lists the matches. FillSqlTemplate
 * copies the text between matches and replaces each match through filledValue. Check runs before
 * each placeholder is written, so if it throws, no text is returned.
 */
#include "platform/core/SqlTemplate.h"

#include "platform/core/SqlLiteral.h"

#include <QRegularExpression>

namespace qx {

namespace {

const QRegularExpression& placeholderPattern()
{
    // Only digits followed by an optional "%" or "+" inside braces match, so text like "{x}" or
    // "{1-}" stays in the template as written.
    static const QRegularExpression pattern(QStringLiteral("\\{(\\d+)([%+]?)\\}"));
    return pattern;
}

SqlPlaceholder placeholderOf(const QRegularExpressionMatch& match)
{
    SqlPlaceholder placeholder;
    placeholder.digits = match.captured(1);
    bool ok = false;
    // toLongLong fails when the digits overflow qint64, and then the index becomes -1.
    const qint64 index = placeholder.digits.toLongLong(&ok);
    placeholder.index = ok ? index : -1;
    // capturedStart is 0-based and points at the "{", so "a{0}" gives position 2.
    placeholder.position = match.capturedStart() + 1;
    return placeholder;
}

QString filledValue(const QStringList& values, qint64 index, const QString& kind)
{
    if (kind == QLatin1String("+")) {
        // An index too long to hold lies beyond every value.
        QStringList literals;
        // With values a, b, c, "{1+}" yields 'b','c'. An index at or past the end, or -1, yields
        // an empty text with no quotes at all.
        for (qint64 i = index < 0 ? values.size() : index; i < values.size(); ++i)
            literals << QuotedSqlText(values.at(i));
        return literals.join(QLatin1Char(','));
    }
    const QString value = index >= 0 && index < values.size() ? values.at(index) : QString();
    // The "%" is appended before quoting, so it stands inside the literal: value ab gives 'ab%'.
    return QuotedSqlText(kind == QLatin1String("%") ? value + QLatin1Char('%') : value);
}

}  // namespace

QList<SqlPlaceholder> SqlPlaceholders(const QString& templateText)
{
    QList<SqlPlaceholder> placeholders;
    for (auto it = placeholderPattern().globalMatch(templateText); it.hasNext();)
        placeholders.append(placeholderOf(it.next()));
    return placeholders;
}

QString FillSqlTemplate(const QString& templateText, const QStringList& values,
                        const std::function<void(const SqlPlaceholder&)>& check)
{
    QString text;
    qsizetype last = 0;
    for (auto it = placeholderPattern().globalMatch(templateText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const SqlPlaceholder placeholder = placeholderOf(match);
        check(placeholder);
        text += templateText.mid(last, match.capturedStart() - last);
        // Last marks where the previous match ended, so the next copy starts right after it.
        last = match.capturedEnd();
        text += filledValue(values, placeholder.index, match.captured(2));
    }
    return text + templateText.mid(last);
}

}  // namespace qx

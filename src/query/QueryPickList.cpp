/*
 * Maps between a pick list's shown text and its stored code by cutting each line at its first TAB,
 * and splits a pick list held as one text into its lines.
 */
#include "query/QueryPickList.h"

#include <QRegularExpression>

QString LookupCode(const QStringList& pickList, const QString& text)
{
    if (text.isEmpty()) return text;
    for (const QString& line : pickList) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) continue;
        // The match is exact and case-sensitive: with the lines "Yes\tY" and "No\tN", "No" gives
        // "N", while "no" or "Maybe" comes back unchanged.
        if (QStringView(line).left(tab) == text) return line.mid(tab + 1);
    }
    return text;
}

QString PickListShownText(const QString& line)
{
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    return tab < 0 ? line : line.left(tab);
}

QStringList PickListLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Also splits at a lone CR; trailing empty lines, such as the one a final line break leaves,
    // are dropped below, while empty lines in the middle stay.
    QStringList lines = text.split(lineBreak);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

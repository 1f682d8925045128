/*
 * Finds words and commas at the top level of a select text, outside quotes and parentheses, and
 * uses them to cut the text apart. Both parsers upper-case the text, find the first top-level
 * FROM, and take the column list before it minus its first column. ParseMasterSelect also searches
 * from FROM for the earliest join keyword and keeps everything from there up to WHERE.
 */
#include "data/SelectTexts.h"

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Position of `word` (a keyword as a whole word) at parenthesis depth 0 and outside
// quotes, from `from` on; -1 when there is none.
qsizetype topLevelWord(const QString& text, const QString& word, qsizetype from = 0)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A quote toggles the quoted state before anything else. Parentheses and commas inside a
        // quoted literal are therefore never counted or matched.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = qMax(0, depth - 1);
        // Depth is tracked from the start of the text even before `from`, so a search that begins
        // inside a subquery still sees the right nesting. A stray closing parenthesis cannot push
        // the depth below zero.
        if (i < from || depth != 0 || !QStringView(text).mid(i).startsWith(word)) continue;
        // Punctuation needs no word boundary; keywords do.
        const bool keyword = isWordChar(word.at(0));
        // A keyword must stand alone: FROM inside FROMDATE or T_FROM is skipped, because letters,
        // digits, '_' and '$' count as word characters.
        const bool starts = !keyword || i == 0 || !isWordChar(text.at(i - 1));
        const qsizetype end = i + word.size();
        const bool ends = !keyword || end >= text.size() || !isWordChar(text.at(end));
        if (starts && ends) return i;
    }
    return -1;
}

// The column list without its first column, " AS " read as " ".
QString columnsBehindFirst(const QString& columnList)
{
    QString columns = columnList;
    // For "SELECT A.NO, A.NAME AS N " this gives "A.NAME N" after the comma behind A.NO. A list
    // with no top-level comma gives an empty text. The " AS " match is case-sensitive, which holds
    // here because both callers pass upper-cased text.
    columns.replace(QStringLiteral(" AS "), QStringLiteral(" "));
    const qsizetype comma = topLevelWord(columns, QStringLiteral(","));
    return comma < 0 ? QString() : columns.mid(comma + 1).trimmed();
}

}  // namespace

MasterSelectParts ParseMasterSelect(const QString& text)
{
    const QString upper = text.toUpper();
    const qsizetype from = topLevelWord(upper, QStringLiteral("FROM"));
    MasterSelectParts parts;
    parts.columns = columnsBehindFirst(from < 0 ? upper : upper.left(from));
    if (from < 0) return parts;
    qsizetype join = -1;
    for (const char* keyword : {"LEFT", "RIGHT", "INNER"}) {
        // Each keyword is searched from FROM on, and the smallest position wins, so the first join
        // of any kind starts the clause.
        const qsizetype at = topLevelWord(upper, QLatin1String(keyword), from);
        if (at >= 0 && (join < 0 || at < join)) join = at;
    }
    if (join < 0) return parts;
    const qsizetype where = topLevelWord(upper, QStringLiteral("WHERE"), join);
    // For "... FROM T LEFT JOIN U ON X WHERE Y" this gives " LEFT JOIN U ON X": the text is
    // trimmed and then given one leading space. WHERE is only looked for behind the join.
    parts.joinClause = QLatin1Char(' ') + upper.mid(join, where < 0 ? -1 : where - join).trimmed();
    return parts;
}

QString ParseDetailSelect(const QString& text)
{
    const QString upper = text.toUpper();
    const qsizetype from = topLevelWord(upper, QStringLiteral("FROM"));
    return columnsBehindFirst(from < 0 ? upper : upper.left(from));
}

/*
 * Prepares the search text once and each cell on every call, removing the cell's trailing
 * whitespace before upper-casing it.
 */
#include "lib/SearchMatch.h"

namespace {

QString WithoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.left(end);
}

}  // namespace

// Prepared reads m_caseSensitive and m_locale, so those members must stay declared before m_text.
TSearchMatch::TSearchMatch(const QString& Text, bool WholeCell, bool CaseSensitive)
    : m_wholeCell(WholeCell), m_caseSensitive(CaseSensitive), m_text(Prepared(Text))
{}

QString TSearchMatch::Prepared(const QString& Text) const
{
    return m_caseSensitive ? Text : m_locale.toUpper(Text);
}

bool TSearchMatch::Matches(const QString& CellText) const
{
    const QString cell = Prepared(WithoutTrailingBlanks(CellText));
    if (m_wholeCell) return cell == m_text;
    return !m_text.isEmpty() && cell.contains(m_text);
}

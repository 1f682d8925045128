#pragma once
// The quick locate's comparison of one grid cell with the search text. The
// cell's trailing blanks do not count; unless the case matters both sides
// are upper-cased as the user's locale does it; a whole-cell search wants
// the cell to equal the text, otherwise the text may stand anywhere in it.
// An empty text matches nothing but an empty cell searched as a whole.

#include <QLocale>
#include <QString>

class TSearchMatch {
public:
    TSearchMatch(const QString& Text, bool WholeCell, bool CaseSensitive);
    bool Matches(const QString& CellText) const;

private:
    QString Prepared(const QString& Text) const;

    QLocale m_locale;
    bool m_wholeCell;
    bool m_caseSensitive;
    QString m_text;
};

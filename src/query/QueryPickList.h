#pragma once
// Pick lists of the query grid: lines of shown text, TAB, stored code. A
// cell shows the text before the TAB and the condition uses the code.

#include <QString>
#include <QStringList>

// The code of the first line whose text before the first TAB equals `text`
// exactly; `text` itself when no line matches, the list is empty or the text
// is empty. A line without TAB has no code and never matches.
QString LookupCode(const QStringList& pickList, const QString& text);

// The shown part of one pick-list line (the whole line when it has no TAB).
QString PickListShownText(const QString& line);

// A pick list held as one text (lines separated by CR LF or LF).
QStringList PickListLines(const QString& text);

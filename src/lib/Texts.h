#pragma once
// Padding, splitting and replacing texts. Widths here count characters
// (Unicode code points); widths measured against a database field's size
// are in FieldWidth.h.

#include <QList>
#include <QString>

// Params: { width } or { width, code of the fill character } (a blank when
// absent or not a valid character). A text already as wide as the width, or
// wider, is returned unchanged, never cut.
QString PadLeft(const QString& text, const QList<int>& params);
QString PadRight(const QString& text, const QList<int>& params);

// The index-th (1-based) field of text split at delimiter (matched
// case-sensitively); empty when there is no such field. With an empty
// delimiter the whole text is the only field.
QString GetToken(const QString& text, const QString& delimiter, int index);

// Number of fields: occurrences of delimiter plus one; 0 for an empty text.
int TokenCount(const QString& text, const QString& delimiter);

// Removes the first field and its delimiter from text and returns the field;
// without a delimiter the whole text is returned and text becomes empty.
QString CutToken(QString& text, const QString& delimiter);

// Replaces every occurrence of oldText (case-sensitive) by newText. Nothing
// is replaced when the two are equal ignoring case. trimResult removes
// leading and trailing blanks and control characters from the result.
QString ReplaceAllText(const QString& text, const QString& oldText, const QString& newText, bool trimResult);

// value in decimal with at least `digits` digits, zero-padded ("%.*d").
QString ZeroPadInt(int digits, qint64 value);

// Removes leading and trailing characters up to and including the blank.
QString TrimBlanksAndControls(const QString& text);

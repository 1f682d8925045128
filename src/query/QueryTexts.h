#pragma once
// Small text rules shared by the condition builders: whole-word search in
// the extra-column list, SQL quoting, the number normalisation of numeric
// values and the row connectives.

#include "platform/core/SqlLiteral.h"

#include <QString>

// True when the first occurrence of `name` in `list` starts the list or
// follows a line feed, carriage return, blank or comma, and ends the list or
// is followed by one of the same four characters. Only the first occurrence
// counts; an empty name never occurs.
bool IsWholeWordIn(const QString& name, const QString& list);

// Values are quoted by the platform's one rule; "%" and "_" stay the user's wildcards.
using qx::QuotedSqlText;

// The value read as a floating-point number and written back in the default
// float format ("007" -> "7", "1e3" -> "1000", "0.5" -> "0.5"); empty when the
// trimmed text is not a finite number in plain decimal notation. Numeric
// values go into the condition unquoted, so nothing but a number may pass.
QString NormalisedNumberText(const QString& value);

// The connective of a grid row in its canonical spelling: "AND" or "OR"
// (compared case-insensitively, blanks trimmed); an empty cell is "AND",
// the grid's default. Any other text gives an empty result.
QString NormalisedConnective(const QString& connective);

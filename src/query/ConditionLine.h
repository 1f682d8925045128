#pragma once
// The free-text page's condition lines: one line per "add" of a field,
// operator and value, gathered in the condition memo with a connective.

#include <QString>
#include <QStringList>

struct TConditionLineInput {
    QString FieldName;      // SQL name of the chosen entry
    QString Expression;     // the shown entry's part after the TAB
    int OperatorIndex = 0;  // 0..8 of the operator box
    QString Value;
    bool Numeric = false;  // see IsUnquotedLineType
    QString TableName;
    QString ExtraColumns;
    int ServerSqlType = 0;
};

// The table name and "." when the table name is not blank, else empty.
QString ColumnQualifier(const QString& tableName);

// One parenthesised term, e.g. "(T.MB001 = 'A01')". Empty when there is
// nothing to add: a blank value, an operator index outside 0..8, a numeric
// value that is no number, or an audit date on a server whose SQL type is
// not 0 (only that dialect has the SUBSTRING form for them).
QString BuildConditionLine(const TConditionLineInput& input);

// Appends `line` to the memo's lines: the first line alone, each later one
// as two blanks, the connective, one blank and the line. An empty line adds
// nothing, so no connective is left dangling.
void AppendConditionLine(QStringList& memoLines, const QString& connective, const QString& line);

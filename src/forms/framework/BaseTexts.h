#pragma once
// Small texts of the base form that need no screen: the condition that
// selects one record by its key, the date-combo blank test and the help
// context in browse.

#include <QList>
#include <QString>

struct TKeyConditionPart {
    QString field;
    QString valueText;
    bool bare = false;  // numbers go unquoted
};

// "T.K1=v1 and T.K2='v2'": each key field prefixed with the table and "."
// unless the table is blank; texts quoted (quotes inside doubled so that a
// key value cannot end the literal). Empty without parts.
QString RecordKeyCondition(const QString& table, const QList<TKeyConditionPart>& parts);

// True when text holds nothing but date separators and blanks.
bool IsOnlyDateSeparators(const QString& text, const QString& separator);

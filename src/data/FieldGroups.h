#pragma once
// Field group texts: groups separated by ";", each a dataset name,
// ":" and field names separated by "," ("cdsMain:MB001,MB002;cdsBody1:X").
// Also the whole-word test by which a field name is found in such lists.

#include <QList>
#include <QString>
#include <QStringList>

struct FieldSpecGroup {
    QString dataSetName;
    QStringList fieldNames;  // trimmed, empty names dropped
};

// Groups without a ":" or without a dataset name are skipped.
QList<FieldSpecGroup> ParseFieldSpec(const QString& spec);

// The field names the group text lists for one dataset (name compared
// without case); empty when the dataset is not named.
QStringList FieldSpecFieldsOf(const QString& spec, const QString& dataSetName);

// True when `name` occurs in `list` as a whole word, delimited by the text's
// ends, line breaks, blanks, ",", ":" or ";" (compared without case). A
// name that merely begins a longer word does not match.
bool ContainsWholeWord(const QString& list, const QString& name);

#pragma once
// The order text the picker's sort page gives: each chosen field followed
// by " DESC" (checked) or " ASC", separated by commas.
//
// The field map holds one "label=FIELDS" line per label shown in the lists
// (lines separated by line breaks). FIELDS may name several fields
// separated by ","; trailing ones are dropped until at most 12 characters
// remain. A label the map does not name is taken as the field name.

#include <QList>
#include <QPair>
#include <QString>

// The field name for a label shown in the lists.
QString SortFieldOf(const QString& label, const QString& fieldMap);

// labels: the chosen labels in order, each with its checked (descending) state.
QString SortOrderText(const QList<QPair<QString, bool>>& chosen, const QString& fieldMap);

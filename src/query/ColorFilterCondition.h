#pragma once
// The condition of the colour filter: the chosen colour conditions joined
// with "or", within the screen's current condition. Each condition text
// still goes through the server's grammar like any query.

#include <QString>
#include <QStringList>

// `chosen` are the texts of the enabled conditions, in order; "$$" in them
// becomes `databaseName` followed by "..". Without a chosen condition the
// current condition stays.
QString ColorFilterCondition(const QStringList& chosen, const QString& current, const QString& databaseName);

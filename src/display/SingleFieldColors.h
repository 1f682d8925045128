#pragma once
// The colours that mark the key and required fields of a single-table
// screen, and the reading of the data module's key list ("MB001,MB002" or
// items with an order word after a blank, "MB001 DESC"). Pure functions.

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

inline const QColor kKeyFieldColor{0, 200, 200};
inline const QColor kRequiredFieldColor{255, 255, 175};

// The field names of the key list: each item cut at its first blank.
QStringList KeyFieldNames(const QString& keyList);

// Whether `fieldName` is one of the key fields. Whole names are compared,
// case-insensitively, so "B002" is not taken for "MB002".
bool IsKeyField(const QString& keyList, const QString& fieldName);

// How a control shows its colour: edits take both colours; combo boxes,
// radio groups and check boxes only the key colour.
enum class FieldColorControl { Edit, KeyColorOnly };

// The colour of a control bound to a field, or none to leave it as it is.
// The key colour wins over the required colour.
std::optional<QColor> FieldControlColor(bool isKey, bool isRequired, FieldColorControl control);

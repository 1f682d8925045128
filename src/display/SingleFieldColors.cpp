/*
 * Compares trimmed key names case-insensitively against the whole names of the key list. A key
 * field always gets the key colour, and a required field gets its colour only as an edit.
 */
#include "display/SingleFieldColors.h"

QStringList KeyFieldNames(const QString& keyList)
{
    QStringList names;
    for (const QString& item : keyList.split(u',')) {
        // For example, " MB001 DESC" gives MB001.
        const QString name = item.trimmed().section(u' ', 0, 0);
        if (!name.isEmpty()) names.append(name);
    }
    return names;
}

bool IsKeyField(const QString& keyList, const QString& fieldName)
{
    const QString name = fieldName.trimmed();
    return !name.isEmpty() && KeyFieldNames(keyList).contains(name, Qt::CaseInsensitive);
}

std::optional<QColor> FieldControlColor(bool isKey, bool isRequired, FieldColorControl control)
{
    if (isKey) return kKeyFieldColor;
    if (isRequired && control == FieldColorControl::Edit) return kRequiredFieldColor;
    return std::nullopt;
}

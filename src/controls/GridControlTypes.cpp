/*
 * Reads ControlType entries split on ";": the field name first, then the kind, then its
 * parameters.
 */
#include "controls/GridControlTypes.h"

std::optional<TGridControlType> FindGridControlType(const QStringList& entries, const QString& fieldName)
{
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(';');
        // Entries with fewer than two parts are skipped, and the first entry matching the name
        // wins.
        if (parts.size() < 2 || parts[0].compare(fieldName, Qt::CaseInsensitive) != 0) continue;
        return TGridControlType{parts[1], parts.mid(2)};
    }
    return std::nullopt;
}

std::optional<TGridCheckBox> GridCheckBoxOf(const QStringList& entries, const QString& fieldName)
{
    const auto type = FindGridControlType(entries, fieldName);
    if (!type || type->Kind.compare("CheckBox", Qt::CaseInsensitive) != 0) return std::nullopt;
    // Missing texts default to "True" and "False": "ACTIVE;CheckBox;Y" gives Y and False.
    return TGridCheckBox{type->Params.value(0, "True"), type->Params.value(1, "False")};
}

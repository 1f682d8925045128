#pragma once
// The grid control types of a dataset (its ControlType list): entries
// "FIELD;CheckBox;checked;unchecked" show a field as check boxes, entries
// "FIELD;CustomEdit;cboName" edit it through the named combo box.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

struct TGridControlType {
    QString Kind;        // "CheckBox", "CustomEdit", ...
    QStringList Params;  // what follows the kind
};

// The control type of `fieldName` (case-insensitive), if one is listed.
std::optional<TGridControlType> FindGridControlType(const QStringList& entries, const QString& fieldName);

// For a check-box field: its checked and unchecked texts.
struct TGridCheckBox {
    QString Checked;
    QString Unchecked;
};
std::optional<TGridCheckBox> GridCheckBoxOf(const QStringList& entries, const QString& fieldName);

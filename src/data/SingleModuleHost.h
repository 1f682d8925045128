#pragma once
// What the single-table data module needs of its form on top of
// TDataModuleHost: the browse grid (selection, column set-up, combo boxes),
// the colour conditions, the user's own default values and the definitions
// of computed user-defined fields. The single-table form implements it; a
// data module finds it through its owner, or a test hands one over with
// TdmSingle::SetSingleHost. Every operation has a harmless default so that a
// form without grid or colours still works.

#include "data/StaleRecordResolver.h"
#include "data/UDFFields.h"
#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qx {
class ClientDataSet;
}

class TSingleModuleHost {
public:
    virtual ~TSingleModuleHost() = default;

    // True while the form is still being built or filled: scrolling then
    // does not re-evaluate colour conditions.
    virtual bool IsLoading() const { return false; }
    // Whether the browse grid has the record selected.
    virtual bool IsRecordSelected(const qx::Bookmark& record) const { return false; }
    // Lets the browse grid set its columns up as the main dataset opens.
    virtual void PrepareGridColumns(qx::ClientDataSet& dataSet) {}
    // The items ("display text" TAB "value") of the form's database combo
    // box of that name; nullopt when the form has no such combo box.
    virtual std::optional<QStringList> ComboItems(const QString& comboName) const { return std::nullopt; }
    // Shows an error box with an already converted text.
    virtual void ShowErrorBox(const QString& text);
    // The interface code page: "936", "950", "437" ...
    virtual QString UICodePage() const { return QStringLiteral("936"); }

    // ---- colour conditions
    virtual bool UsesColorManagement() const { return false; }
    // Re-applies the colour condition for the record just added.
    virtual void ApplyColorConditionForRecord() {}
    // Re-applies the colour condition with the current condition and order.
    virtual void ApplyColorCondition() {}
    // Lets the colour components forget the previous record's colours.
    virtual void ResetColorComponents() {}
    // Applies the colour conditions to the current record of the colour
    // dataset (positioned on the main dataset's current record).
    virtual void ApplyRecordColors(qx::ClientDataSet& colorDataSet) {}

    // ---- defaults of a new record
    // The user's own default values from the user settings document.
    virtual void ApplyUserDefaults(qx::ClientDataSet& dataSet) {}
    // Computed user-defined fields of the kind ("Z01"); relatedMode "Y"
    // those with related fields, "N" those without, anything else all.
    virtual TUDFFields UserDefinedFields(const QString& kind, const QString& relatedMode) { return {}; }

    // ---- saving over another user's save
    // Who decides how a change meets a record someone else saved or
    // deleted meanwhile; none: nobody can be asked, nothing is merged.
    virtual TStaleRecordResolver* StaleRecordResolver() { return nullptr; }
};

#pragma once
// The single-table form as its data module sees it (TSingleModuleHost):
// the browse grid's selection and columns, the form's combo boxes, its
// error box and code page. A separate object because the form's own
// operations of the same names (the colour conditions) answer the form's
// callers, not the data module's.

#include "data/SingleModuleHost.h"

class TfrmSingle;

class TSingleFormHost : public TSingleModuleHost {
public:
    explicit TSingleFormHost(TfrmSingle* form) : m_form(form) {}

    bool IsRecordSelected(const qx::Bookmark& record) const override;
    void PrepareGridColumns(qx::ClientDataSet& dataSet) override;
    std::optional<QStringList> ComboItems(const QString& comboName) const override;
    QString UICodePage() const override;
    bool UsesColorManagement() const override;
    void ResetColorComponents() override;
    void ApplyRecordColors(qx::ClientDataSet& colorDataSet) override;
    void ApplyUserDefaults(qx::ClientDataSet& dataSet) override;
    TUDFFields UserDefinedFields(const QString& kind, const QString& relatedMode) override;

private:
    TfrmSingle* m_form;
};

// TfrmSingle: the form as its collaborators and its data module see it,
// and the collaborators it makes. One object answers them all, apart from
// the form, because the form's own operations of the same names answer the
// form's callers.

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "data/SingleCD.h"
#include "data/SingleModuleHost.h"
#include "forms/single/SingleAttachments.h"
#include "forms/single/SingleCF.h"
#include "forms/single/SingleColorFilter.h"
#include "forms/single/SingleColors.h"
#include "forms/single/SingleGridView.h"
#include "forms/single/SingleHistory.h"
#include "forms/single/SingleQuery.h"
#include "forms/single/SingleRecordMerge.h"
#include "forms/single/SingleUDF.h"
#include "forms/single/SingleVoucherFormats.h"
#include "platform/widgets/DBComboBox.h"
#include "settings/Brokers.h"
#include "settings/MT_Doc.h"

#include <QComboBox>

// Each member reads from or calls into the form at the moment it is called, so hosts always see
// the form's current state. Side holds only a reference, so it must not outlive the form that owns
// it through m_side.
class TfrmSingle::Side final : public TSingleColorsHost,
                               public TSingleAttachmentsHost,
                               public TSingleColorFilterHost,
                               public TSingleUDFHost,
                               public TSingleVoucherFormatsHost,
                               public TSingleQueryHost,
                               public TSingleGridViewHost,
                               public TSingleRecordMergeHost,
                               public TSingleHistoryHost,
                               public TSingleModuleHost {
public:
    explicit Side(TfrmSingle& form) : m_form(form) {}

    // ---- TSingleFormServices
    QWidget& Window() const override { return m_form; }
    TBrokers* Brokers() const override { return m_form.Brokers(); }
    TdmSingle* DataModule() const override { return m_form.SingleDataModule(); }
    QString FromDBText(const QString& Text) const override { return m_form.FromDBText(Text); }
    QString ToDBText(const QString& Text) const override { return m_form.ToDBText(Text); }
    QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const override
    {
        return m_form.LanguageText(Section, Key, Default);
    }

    // ---- TSingleColorsHost
    QString ThirdLogin() const override { return m_form.Session().thirdLogin; }
    QString RequiredFields() const override { return m_form.RequiredFields(); }

    // ---- TSingleAttachmentsHost
    bool AttachmentsOn() const override { return m_form.m_views.attachmentsOn; }
    // The form state is narrowed to quint8 for the attachments host.
    quint8 FormState() const override { return quint8(m_form.FormState()); }
    QString NewRecordKey() const override { return m_form.m_views.newRecordKey; }
    QString ProgramCode() const override { return m_form.GetProgramCode(); }

    // ---- TSingleColorFilterHost
    QMenu* ColorConditionMenu() const override { return m_form.pmColorCondition; }
    // Colors() creates m_colors on first use, so asking for the conditions may build the colour
    // object.
    TColorConditions* GridColorConditions() override { return m_form.Colors().GridConditions(); }
    void ColorItemChosen(QAction* Item) override { m_form.RefreshColorFilter(Item); }

    // ---- TSingleUDFHost
    QWidget* UserFieldPage() const override { return m_form.tbsUDF; }
    qx::Field* FieldOfReference(const QString& Text) override { return m_form.FieldOfReference(Text); }
    void UpdateUserFields(qx::Field* Field) override { m_form.UpdateUserFields(Field); }
    TMT_Doc* UserSettings() override { return m_form.UserSettings(); }
    void FillPhrase(qx::Field* Field) override { m_form.FillPhrase(Field); }
    QList<QList<qx::Variant>> LookupRows(const TLookupRequest& Request) override { return m_form.LookupRows(Request); }
    QString SystemCodePage() const override { return m_form.SystemCodePage(); }
    // Also the data module's TSingleModuleHost::UICodePage.
    QString UICodePage() const override { return m_form.UICodePage(); }

    // ---- TSingleVoucherFormatsHost
    QString ReportProgram() const override { return m_form.Session().reportProgram; }
    // The form fills an out parameter, and that becomes the return value. It is empty if the form
    // leaves it untouched.
    QString PrintFormatKey() override
    {
        QString key;
        m_form.PrintFormatKey(key);
        return key;
    }
    QString UIText(const QString& DesignText) const override
    {
        // The design text is wrapped in a Variant for ConvertByUIMode and read back as a string.
        return m_form.ConvertByUIMode(qx::Variant(DesignText)).toString();
    }

    // ---- TSingleQueryHost
    TfrmRadical* QueryOwner() override { return &m_form; }
    void QueryFormMade(TQXForm* QueryForm) override { m_form.SetQueryForm(QueryForm); }
    quint8 ServerSqlType() const override { return m_form.Session().serverSqlType; }
    QToolButton* QueryButton() const override { return m_form.btnQuery; }
    QMenu* SchemeMenu() const override { return m_form.mnCondition; }
    void SchemeChosen(QAction* Item) override { m_form.RunSavedCondition(Item); }

    // ---- TSingleGridViewHost
    TFDBGrid* BrowseGrid() const override { return m_form.gdHead; }
    QMenu* ViewMenu() const override { return m_form.MenuItem1; }
    QAction* SaveViewCommand() const override { return m_form.NG; }
    QString GridViewFile() const override { return m_form.GridViewFile(); }

    // ---- TSingleRecordMergeHost
    bool HasAddRight() const override { return m_form.HasRight(UserRights::kAdd); }

    // ---- TSingleHistoryHost
    bool MayChangeRecord() const override { return m_form.miEdit->isEnabled(); }
    bool MayAddRecord() const override { return m_form.miAdd->isEnabled(); }
    // The form's own result is passed back, so the history collaborator can tell whether editing
    // actually began.
    bool BeginChange() override { return m_form.DoEdit(); }
    bool BeginAdd() override { return m_form.DoAdd(true); }
    void CancelEditing() override { m_form.DoCancel(false); }
    QString GridText(const qx::Field& Field, const qx::Variant& Value) const override
    {
        return m_form.gdHead->ValueText(Field, Value);
    }

    // ---- TSingleModuleHost
    bool IsRecordSelected(const qx::Bookmark& record) const override
    {
        // Gives false while the form has no grid.
        return m_form.gdHead && m_form.gdHead->IsSelectedRecord(record);
    }
    // Nothing is prepared per dataset here.
    void PrepareGridColumns(qx::ClientDataSet&) override {}
    std::optional<QStringList> ComboItems(const QString& comboName) const override;
    bool UsesColorManagement() const override { return m_form.m_views.colorManage; }
    // Colors() may create the colour object here as well.
    void ResetColorComponents() override { m_form.Colors().RestoreColours(); }
    void ApplyRecordColors(qx::ClientDataSet& colorDataSet) override { m_form.Colors().PaintControls(colorDataSet); }
    void ApplyUserDefaults(qx::ClientDataSet& dataSet) override
    {
        m_form.UserSettings()->ApplyDefaults(&m_form, &dataSet);
    }
    TUDFFields UserDefinedFields(const QString& kind, const QString& relatedMode) override;
    // This is null before CreateCollaborators has made m_recordMerge.
    TStaleRecordResolver* StaleRecordResolver() override { return m_form.m_recordMerge.get(); }

private:
    TfrmSingle& m_form;
};

// Searches the form's descendants by object name. std::nullopt means no such box, which differs
// from a box with no entries.
std::optional<QStringList> TfrmSingle::Side::ComboItems(const QString& comboName) const
{
    auto* combo = m_form.findChild<QComboBox*>(comboName);
    if (!combo) return std::nullopt;
    // A data-aware box with a map list keeps its entries as "text TAB value".
    if (const auto* bound = qobject_cast<const qx::DBComboBox*>(combo); bound && bound->MapList())
        return bound->Items();
    QStringList items;
    // Otherwise the entries are the displayed item texts, in list order.
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

TUDFFields TfrmSingle::Side::UserDefinedFields(const QString& kind, const QString& relatedMode)
{
    // Those computed without related fields were read once the data was open.
    TSingleUDF& fields = m_form.UserFields();
    // Only kind "Z01" with related mode "N" is served from the cached set.
    if (kind == QLatin1String("Z01") && relatedMode == QLatin1String("N")) return fields.WithoutRelatedFields();
    // Every other combination is loaded again on each call. Without brokers the result is an empty
    // set.
    return m_form.Brokers() ? fields.Load(m_form.Brokers()->ProgramCode(), kind, relatedMode) : TUDFFields{};
}

// The deleter is defined here, where Side is a complete type, so the header can hold m_side
// without Side's definition.
void TfrmSingle::SideDeleter::operator()(Side* side) const
{
    delete side;
}

void TfrmSingle::CreateCollaborators()
{
    // Side must exist first: every collaborator below is constructed with *m_side.
    m_side.reset(new Side(*this));
    m_query = std::make_unique<TSingleQuery>(*m_side);
    m_attachments = std::make_unique<TSingleAttachments>(*m_side);
    m_udf = std::make_unique<TSingleUDF>(*m_side);
    m_gridView = std::make_unique<TSingleGridView>(*m_side);
    m_recordMerge = std::make_unique<TSingleRecordMerge>(*m_side);
    m_history = std::make_unique<TSingleHistory>(*m_side);
}

// Gives the data module the Side as its host. This is null before CreateCollaborators.
TSingleModuleHost* TfrmSingle::ModuleHost() const
{
    return m_side.get();
}

// Built on first use, and only after CreateCollaborators, because it is constructed with *m_side.
TSingleColors& TfrmSingle::Colors()
{
    if (!m_colors) m_colors = std::make_unique<TSingleColors>(*m_side);
    return *m_colors;
}

TSingleColorFilter& TfrmSingle::ColorFilter()
{
    // Built lazily on first use, like Colors().
    if (!m_colorFilter) m_colorFilter = std::make_unique<TSingleColorFilter>(*m_side);
    return *m_colorFilter;
}

TSingleVoucherFormats& TfrmSingle::VoucherFormats()
{
    // Built lazily on first use, like Colors().
    if (!m_voucherFormats) m_voucherFormats = std::make_unique<TSingleVoucherFormats>(*m_side);
    return *m_voucherFormats;
}

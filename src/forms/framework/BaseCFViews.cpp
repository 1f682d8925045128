// TfrmBase: the user's settings document, grid views, the document viewer,
// the characteristics pick (F11) and the colour conditions.

#include "forms/framework/BaseCF.h"

#include "controls/FDBGrid.h"
#include "data/BaseCD.h"
#include "data/FieldGroups.h"
#include "data/KnlBase.h"
#include "forms/framework/BaseTexts.h"
#include "lib/AlertLog.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Exception.h"
#include "platform/core/Presenter.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "settings/Brokers.h"
#include "settings/MT_Doc.h"

using qx::ClientDataSet;
using qx::Field;
using qx::Variant;

namespace {

// For an array, the element at its low bound, or empty; for a scalar, its text; empty or null give
// an empty string.
QString FirstText(const Variant& value)
{
    if (value.isArray()) {
        const qx::VariantArray& items = value.toArray();
        return items.count() > 0 && !items.at(items.lowBound()).isEmptyOrNull() ? items.at(items.lowBound()).toString()
                                                                                : QString();
    }
    return value.isEmptyOrNull() ? QString() : value.toString();
}

QString ElementText(const Variant& value, int position)
{
    // A scalar answers only position 0.
    if (!value.isArray()) return position == 0 ? FirstText(value) : QString();
    const qx::VariantArray& items = value.toArray();
    if (position >= items.count()) return {};
    // Positions count from the low bound: with low bound 1 and items A, B, position 1 gives B;
    // positions past the count give empty.
    const Variant& item = items.at(items.lowBound() + position);
    return item.isEmptyOrNull() ? QString() : item.toString();
}

}  // namespace

// ---------------------------------------------------------------- user settings

TMT_Doc* TfrmBase::UserSettings()
{
    // The document is built once and cached for the form's lifetime.
    if (FUserSettings) return FUserSettings.get();
    QString text;
    try {
        const TdmBase* dm = BaseDataModule();
        // The server is asked only when AppServer is an object.
        if (dm && Brokers() && dm->AppServer().isObject()) {
            const Variant answer =
                qx::oleInvoke(dm->AppServer(), QStringLiteral("GetFormat"),
                              {Variant(Brokers()->CompanyCode()), Variant(Brokers()->ProgramCode())});
            if (!answer.isEmptyOrNull()) text = FromDBCodePage(answer).toString();
        }
    } catch (const std::exception&) {
        // Any failure leaves the text empty, which produces an empty document.
        text.clear();
    }
    try {
        FUserSettings = text.trimmed().isEmpty() ? std::make_unique<TMT_Doc>() : std::make_unique<TMT_Doc>(text);
    } catch (const std::exception& error) {
        // A document that cannot be read counts as none; the log says why.
        WriteAlertLog(QStringLiteral("UserSettings"),
                      QStringLiteral("The settings document of %1 cannot be read: %2")
                          .arg(Brokers() ? Brokers()->ProgramCode() : QString(), qx::exceptionText(error)));
        FUserSettings = std::make_unique<TMT_Doc>();
    }
    return FUserSettings.get();
}

void TfrmBase::LoadUserSettings()
{
    TfrmRadical::LoadUserSettings();
    TMT_Doc* settings = UserSettings();
    settings->ApplyToForm(this, [this](const QString& text) { return ConvertByUIMode(Variant(text)).toString(); });
    // Components whose Required value is -1 become required fields of cdsMain.
    const QString required = settings->SelectIDs(QStringLiteral("Components/*[Required='-1']"));
    if (!required.isEmpty()) AddRequiredFields(QStringLiteral("cdsMain:") + required);
}

void TfrmBase::AfterFormShow()
{
    TfrmRadical::AfterFormShow();
    // Mode 10 skips settings and grid views.
    if (StartRequest().mode == 10) return;
    LoadUserSettings();
    LoadGridViews();
    AfterLoadGridViews();
}

// ---------------------------------------------------------------- grid views

namespace {

QString ViewFileBase(const TBrokers* brokers)
{
    // Layout files are named by program code plus 'C' and kept per user ID.
    return brokers ? brokers->ProgramCode() + QLatin1Char('C') : QString();
}

QString ViewFolder(const TBrokers* brokers)
{
    return brokers ? brokers->UserID() : QString();
}

}  // namespace

void TfrmBase::SaveGridViews()
{
    const TdmBase* dm = BaseDataModule();
    if (!dm || !Brokers()) return;
    const QList<ClientDataSet*> dataSets = dm->ClientDataSets();
    // Each dataset's position in ClientDataSets identifies its layout, so that order must match
    // between save and load.
    for (int i = 0; i < dataSets.size(); ++i)
        ::SaveGridLayout(ViewFolder(Brokers()), ViewFileBase(Brokers()), dataSets[i], i);
}

void TfrmBase::LoadGridViews()
{
    const TdmBase* dm = BaseDataModule();
    if (!dm || !Brokers()) return;
    const QList<ClientDataSet*> dataSets = dm->ClientDataSets();
    for (int i = 0; i < dataSets.size(); ++i)
        ::LoadGridLayout(ViewFolder(Brokers()), ViewFileBase(Brokers()), dataSets[i], i);
}

void TfrmBase::AfterLoadGridViews() {}

QString TfrmBase::GridViewFile() const
{
    return ::GridLayoutFileName(ViewFolder(Brokers()), ViewFileBase(Brokers()));
}

void TfrmBase::SaveGridLayout(TFDBGrid* Grid)
{
    const TdmBase* dm = BaseDataModule();
    if (!Grid || !Grid->DataSet() || !dm || !Brokers()) return;
    // The index comes from the same list SaveGridViews uses, so a single grid's layout is stored
    // where LoadGridViews reads it.
    const int index = int(dm->ClientDataSets().indexOf(Grid->DataSet()));
    ::SaveGridLayout(ViewFolder(Brokers()), ViewFileBase(Brokers()), Grid->DataSet(), index);
}

// ---------------------------------------------------------------- documents

bool TfrmBase::ViewDocument()
{
    const TdmBase* dm = BaseDataModule();
    const QList<FieldSpecGroup> items = ParseFieldSpec(m_itemFields.spec);
    // Only the first group's first field is used.
    if (!dm || !Brokers() || items.isEmpty() || items.first().fieldNames.isEmpty()) return false;
    ClientDataSet* ds = dm->DataSetNamed(items.first().dataSetName);
    Field* field = ds ? ds->findField(items.first().fieldNames.first()) : nullptr;
    if (!field) return false;

    Variant keys;
    // itemDocuments chooses the table and kind pair passed to CheckValue.
    const QString table = m_itemFields.itemDocuments ? QStringLiteral("INVMB") : QStringLiteral("CMSMV");
    const QString kind = m_itemFields.itemDocuments ? QStringLiteral("12") : QStringLiteral("07");
    Brokers()->CheckValue(table, kind, keys, Variant::array({field->value()}));
    // No first key means no document.
    if (ElementText(keys, 0).isEmpty()) return false;

    const Variant server = qx::CreateOleObject(QStringLiteral("DocVaultC.DVClass1"));
    qx::VariantList args{Variant(Brokers()->UserID()), Variant(QStringLiteral("R")), Variant(ElementText(keys, 0)),
                         Variant(ElementText(keys, 1)), Variant(QString())};
    const Variant code = server.toObject()->invoke(QStringLiteral("CheckOut"), args);
    // An empty or negative result means nothing was checked out.
    if (code.isEmptyOrNull() || code.toInt() < 0) return false;
    // The file names come back in the last argument.
    const QString fileName = FirstText(args[4]);
    if (!fileName.isEmpty()) qx::presenter().shellExecute(QStringLiteral("open"), fileName);
    return true;
}

void TfrmBase::DoF11Key(quint16& Key, QWidget* Control)
{
    TfrmRadical::DoF11Key(Key, Control);
    // Key is cleared in every case, even when nothing is picked.
    Key = 0;
    if (StartRequest().mode == 10 || !Control || !Brokers()) return;
    const QVariant readOnly = qx::getProperty(Control, QStringLiteral("ReadOnly"));
    if (readOnly.isValid() && readOnly.toBool()) return;

    ClientDataSet* ds = nullptr;
    Field* field = nullptr;
    if (auto* grid = qobject_cast<TFDBGrid*>(Control)) {
        ds = grid->DataSet();
        field = grid->GetField(grid->SelectedIndex());
    } else {
        auto* source = qx::getProperty(Control, QStringLiteral("DataSource")).value<qx::DataSource*>();
        ds = source ? source->dataSet() : nullptr;
        const QString name = qx::getProperty(Control, QStringLiteral("DataField")).toString();
        field = ds && !name.isEmpty() ? ds->findField(name) : nullptr;
    }
    if (!ds || !field || field->isReadOnly()) return;
    // Only fields listed in the item spec for this dataset's name accept a pick.
    if (!FieldSpecFieldsOf(m_itemFields.spec, ds->objectName()).contains(field->fieldName(), Qt::CaseInsensitive))
        return;

    const QString picked = Brokers()->ShowCharacters(2);
    // The pick is discarded unless the form is adding or changing, though the dialog was already
    // shown.
    if (picked.isEmpty() || (FormState() != fsChange && FormState() != fsAdd)) return;
    if (ds->state() != qx::dsEdit && ds->state() != qx::dsInsert) ds->edit();
    field->setAsString(picked);
}

// ---------------------------------------------------------------- colour conditions

bool TfrmBase::ApplyColorCondition(const QString& Condition, const QString& Order)
{
    TdmBase* dm = BaseDataModule();
    bool applied = false;
    // The colour dataset opens only when it exists and has a provider name; AfterColorCondition
    // runs either way.
    if (dm && dm->cdsMainColor && !dm->cdsMainColor->providerName().isEmpty())
        applied = OpenWithCondition(dm->cdsMainColor, Condition, Variant(Order));
    AfterColorCondition();
    return applied;
}

bool TfrmBase::ApplyColorConditionForRecord()
{
    const TdmBase* dm = BaseDataModule();
    ClientDataSet* ds = MainDataSet();
    if (!dm || !ds) return false;
    try {
        QList<TKeyConditionPart> parts;
        // Key fields are comma-separated; integer, large-integer and float values are marked bare.
        for (const QString& raw : dm->KeyFields().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const Field* field = ds->fieldByName(raw.trimmed());
            const bool bare = field->dataType() == qx::FieldType::Integer ||
                              field->dataType() == qx::FieldType::LargeInt || field->dataType() == qx::FieldType::Float;
            parts.append({field->fieldName(), field->asString(), bare});
        }
        // The condition narrows to this record while the browse order is kept.
        m_browseQuery.condition = RecordKeyCondition(dm->MainTable(), parts);
        ApplyColorCondition(m_browseQuery.condition, m_browseQuery.order);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmBase::AfterColorCondition() {}

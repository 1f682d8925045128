// TfrmSingle: initialisation steps, the start modes the host asks for, the
// import of records, document numbers and the key and required colours.

#include "forms/single/SingleCF.h"

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/QxRadioGroup.h"
#include "data/SingleCD.h"
#include "display/SingleFieldColors.h"
#include "forms/single/ImportText.h"
#include "forms/single/SingleGridTitles.h"
#include "forms/single/SingleGridView.h"
#include "forms/single/SingleQuery.h"
#include "forms/single/SingleStartModes.h"
#include "forms/single/SingleUDF.h"
#include "lib/AlertLog.h"
#include "lib/DateTexts.h"
#include "platform/core/Abort.h"
#include "platform/core/ApplicationErrors.h"
#include "platform/core/Component.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberedMessage.h"
#include "platform/core/Presenter.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "settings/Brokers.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

// The fields the required-field list names for dataset `name`.
QStringList RequiredFieldsOf(const QString& requiredFields, const QString& name)
{
    // The list has the form "dataset: field, field; dataset: field". For example, "cdsMain: Code,
    // Name; cdsBody1: Qty" with name "cdsMain" gives ["Code", "Name"].
    QStringList fields;
    for (const QString& item : requiredFields.split(u';', Qt::SkipEmptyParts)) {
        const int colon = int(item.indexOf(u':'));
        // Items without a colon are skipped. Dataset names are trimmed and compared ignoring case,
        // and repeated items for the same dataset add to the list.
        if (colon < 0 || item.left(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0) continue;
        for (const QString& field : item.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) fields.append(field.trimmed());
    }
    return fields;
}

// Combo boxes, radio groups and check boxes show only the key colour.
FieldColorControl ColorControlKind(const QWidget* control)
{
    // QAbstractButton covers check boxes and the buttons of radio groups.
    if (qobject_cast<const QComboBox*>(control) || qobject_cast<const TQxRadioGroup*>(control) ||
        qobject_cast<const QAbstractButton*>(control))
        return FieldColorControl::KeyColorOnly;
    return FieldColorControl::Edit;
}

void SetControlColor(QWidget* control, const QColor& color)
{
    // Both Base and Window are set, so input areas and plain backgrounds both take the colour.
    // Auto-fill makes the Window colour actually paint.
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

}  // namespace

// ---------------------------------------------------------------- initialisation steps

void TfrmSingle::ReadHostConfiguration()
{
    TfrmBase::ReadHostConfiguration();
    // After the host configuration is read, attachments are switched off and the grid's
    // multi-select option is cleared, whatever the host asked for.
    m_views.attachmentsOn = false;
    gdHead->SetOptions(gdHead->Options() & ~TDBGridOptions(dgMultiSelect));
}

void TfrmSingle::LoadSystemSettings()
{
    SingleDataModule();  // the data module finds its form's grid from now on
    TfrmBase::LoadSystemSettings();
    PreparePages();
    // Without a data module, the user-defined fields are neither set up nor hooked.
    if (!SingleDataModule()) return;
    SetupUserDefinedFields();
    // The "Z01" hook needs brokers for the program code.
    if (Brokers()) m_udf->Hook(Brokers()->ProgramCode(), QStringLiteral("Z01"));
}

void TfrmSingle::SetupUserDefinedFields()
{
    m_udf->SetupControls();
}

void TfrmSingle::PreparePages()
{
    ShowRecordPage();
    // Both are reset before refilling, so a repeated call does not keep stale names.
    m_focus.pageLastControls.clear();
    m_focus.lastControl = nullptr;
    const QList<TPageLastControl> lastControls = pgHead->LastControls(this);
    for (const TPageLastControl& last : lastControls) m_focus.pageLastControls.append(last.Name);
    // The last listed control becomes the form's last control, which HandleEnter compares against.
    if (!lastControls.isEmpty()) m_focus.lastControl = lastControls.last().Control;
}

void TfrmSingle::ApplyFieldRights()
{
    TfrmBase::ApplyFieldRights();
    // Runs after the base rights: combos are made required, the query form is built, the UDF tab
    // follows whether there is a UDF page, then two user settings are read.
    RequireComboFields();
    m_query->QueryForm();
    tbsUDF->SetTabVisible(m_udf->HasPage());
    // Colour management defaults to off and fast input defaults to on when the user has not set
    // them.
    m_views.colorManage = GetUserDefine(QStringLiteral("InputSettings003"), QStringLiteral("IsColorManage"), false);
    SetFastInput(GetUserDefine(QStringLiteral("InputSettings004"), QStringLiteral("FastInputEnabled"), true));
}

void TfrmSingle::SaveGridViews()
{
    // The grid view is written back before the base saves the views, and the sort is stored
    // afterwards.
    m_gridView->WriteBack();
    TfrmBase::SaveGridViews();
    m_gridView->SaveSort();
}

void TfrmSingle::LoadGridViews()
{
    // The designed layout is remembered before the base applies the saved views over it.
    m_gridView->RememberDesign();
    TfrmBase::LoadGridViews();
}

void TfrmSingle::AfterLoadGridViews()
{
    TfrmBase::AfterLoadGridViews();
    // The saved sort is restored only after the views are loaded, then columns are fitted and
    // controls recoloured.
    m_gridView->RestoreSort();
    gdHead->FitColumns();
    ColourFieldControls();
    gdHead->viewport()->update();
    m_titles->viewport()->update();
}

// Colours each control bound to a cdsMain field according to whether the field is a key, whether
// it is required, and the kind of control.
void TfrmSingle::ColourFieldControls()
{
    TdmSingle* dm = SingleDataModule();
    if (!dm) return;
    const QString keys = dm->KeyFields();
    const QStringList required = RequiredFieldsOf(RequiredFields(), QStringLiteral("cdsMain"));
    for (QWidget* control : FieldControls()) {
        const qx::Field* field = ControlField(control);
        if (!field) continue;
        const std::optional<QColor> color =
            FieldControlColor(IsKeyField(keys, field->fieldName()),
                              required.contains(field->fieldName(), Qt::CaseInsensitive), ColorControlKind(control));
        // When FieldControlColor gives no colour, the control's palette is left as it is.
        if (color) SetControlColor(control, *color);
    }
}

// ---------------------------------------------------------------- start modes

void TfrmSingle::AfterFormShow()
{
    TfrmBase::AfterFormShow();
    TdmSingle* dm = SingleDataModule();
    // The plan depends on the start mode and on whether a start key was given.
    const SingleStartPlan plan = SingleStartPlanFor(StartRequest().mode, !StartRequest().key.isEmpty());
    if (plan.queryStartKey && dm) {
        // The flag is set before the attempt, so it also stays set when the condition fails.
        m_startEffects.conditionApplied = true;
        try {
            SetQueryCondition(dm->cdsMain, StartRequest().key, QString());
        } catch (const std::exception& e) {
            WriteAlertLog(QStringLiteral("Class BaseCF-476"), QString::fromUtf8(e.what()));
            // Shown rather than thrown on: the show event cannot pass it on.
            qx::HandleException(e);
            // On failure the rest of the start is skipped: no query reinitialisation, no start
            // action and no import.
            return;
        }
    }
    m_query->Reinitialise();
    AfterStartQuery();
    // The key is copied before being cleared, so the import below still receives it.
    const QString startKey = StartRequest().key;
    SetStartKey(QString());

    switch (plan.action) {
    case SingleStartAction::Add: DoAdd(true); break;
    case SingleStartAction::Edit: DoEdit(); break;
    case SingleStartAction::Print:
        m_editing.preview = false;
        DoPrint();
        break;
    // StartAdd and StartEdit take the request's parameter, not the key.
    case SingleStartAction::StartAdd: StartAdd(StartRequest().param); break;
    case SingleStartAction::StartEdit: StartEdit(StartRequest().param); break;
    case SingleStartAction::Import:
    case SingleStartAction::None: break;
    }
    // Look-up hints are set up for every start mode except 10.
    if (StartRequest().mode != 10) m_udf->SetupLookupHints();
    // The import runs last and gets the saved start key as its text.
    if (plan.action == SingleStartAction::Import) ImportData(startKey);
}

// ---------------------------------------------------------------- import

namespace {

qx::NumberedMessage importStoppedMessage(int saved)
{
    // The arguments are the number of the failing record and the count saved. For example, saved =
    // 3 gives "4" and "3".
    return {QStringLiteral("E"), QStringLiteral("000042"), {QString::number(saved + 1), QString::number(saved)}};
}

}  // namespace

QString TfrmSingle::ImportStoppedText(int Saved) const
{
    const qx::NumberedMessage message = importStoppedMessage(Saved);
    // The broker's message text is used when there is one. Otherwise the English fallback is
    // filled with the same two numbers.
    if (Brokers())
        if (std::optional<QString> text = Brokers()->MessageText(message.type, message.id, message.args)) return *text;
    return QStringLiteral(
               "Record %1 of the import text could not be saved; %2 record(s) were imported, the rest were not.")
        .arg(Saved + 1)
        .arg(Saved);
}

// Adds and saves one record per entry of the import text and reports how far it got. The form is
// always marked to close after showing.
void TfrmSingle::ImportData(const QString& Xml)
{
    m_editing.keepOnAdd = false;
    int saved = 0;
    // Separates failures before the first add, which are reported alone, from failures during the
    // adds, which report how many records were saved.
    bool importing = false;  // records are being added
    try {
        TdmSingle* dm = SingleDataModule();
        if (!dm) throw ImportTextError(QStringLiteral("The screen has no data to import into."));
        const ImportText text = ParseImportText(Xml);
        // Everything is checked before the first record is added, so that a
        // text the screen cannot take adds nothing.
        if (text.hasBodyRows() && !dm->DataSetNamed(QStringLiteral("cdsBody1")))
            throw ImportTextError(
                QStringLiteral("The import text has detail rows, but this screen keeps no detail records."));
        for (const QString& name : text.headFields)
            if (!dm->cdsMain->findField(name))
                throw ImportTextError(
                    QStringLiteral("The import text names the field %1, which this screen does not have.").arg(name));
        importing = true;
        for (const ImportRecord& record : text.records) {
            AddImportedRecord(record);
            // The first record that fails to save stops the import. Records saved before it stay
            // saved.
            if (!DoSave()) {
                // The failure has been told (E 000008); the record is given up
                // so that closing does not ask about it, and the rest waits.
                TfrmBase::DoCancel(false);
                WarnImportFailed(ImportStoppedText(saved));
                break;
            }
            ++saved;
        }
    } catch (const ImportTextError& e) {
        WarnImportFailed(e.message());
    } catch (const qx::EAbort&) {
        // A value refused while a record was filled in has been told (a
        // duplicate key, say); what became of the import has not.
        if (IsEditing()) TfrmBase::DoCancel(false);
        // An abort while the text is still being checked adds no import report.
        if (importing) WarnImportFailed(ImportStoppedText(saved));
    } catch (const std::exception& e) {
        if (IsEditing()) TfrmBase::DoCancel(false);
        const QString reason = qx::exceptionText(e);
        // During the adds, the broker's stopped text comes first and the exception's reason
        // follows it.
        WarnImportFailed(importing ? ImportStoppedText(saved) + QLatin1Char(' ') + reason : reason);
    }
    // Set on every path, success or failure.
    m_startEffects.closeAfterShow = true;
}

void TfrmSingle::AddImportedRecord(const ImportRecord& Record)
{
    DoAdd(true);
    TdmSingle* dm = SingleDataModule();
    // Head fields use fieldByName, since ImportData has already checked that each head field
    // exists.
    for (const ImportValue& value : Record.head) dm->cdsMain->fieldByName(value.first)->setAsString(value.second);
    if (Record.body.isEmpty()) return;
    qx::ClientDataSet* body = dm->DataSetNamed(QStringLiteral("cdsBody1"));
    for (const ImportRow& row : Record.body) {
        body->append();
        for (const ImportValue& value : row)
            if (qx::Field* field = body->findField(value.first)) field->setAsString(value.second);
        // Each detail row is posted straight away, before the next one is appended.
        body->post();
    }
}

void TfrmSingle::WarnImportFailed(const QString& Text)
{
    // Every failure is logged first.
    WriteAlertLog(QStringLiteral("SingleCF-Import"), Text);
    if (Brokers()) {
        // With brokers the text is shown as a broker message. Without them the presenter shows an
        // error dialog.
        ShowBrokerMessage(QStringLiteral("E"), QStringLiteral("000032"), {Text});
        return;
    }
    qx::MessageRequest request;
    request.text = Text;
    request.kind = qx::DialogKind::Error;
    qx::presenter().showMessage(request);
}

// ---------------------------------------------------------------- document numbers

void TfrmSingle::GenerateDocumentNumber(QString& Number)
{
    // The number is cleared first, so a failure never leaves an old value behind.
    Number.clear();
    TdmSingle* dm = SingleDataModule();
    try {
        if (!dm || !Brokers()) throw std::runtime_error("no data module or services");
        // The date defaults to the data module's today.
        QString date = dm->Today();
        if (qx::Field* field =
                m_views.documentDateField.isEmpty() ? nullptr : dm->cdsMain->findField(m_views.documentDateField)) {
            if (field->dataType() == qx::FieldType::DateTime)
                date = field->asDateTime().toString(QStringLiteral("yyyyMMdd"));
            else
                date =
                    DateToFmtStr(Session().dateFormat, Session().dateSeparator, YMDToDate(field->asString().trimmed()));
        }
        // The broker returns the next sequence number for the main table, the date and the key
        // fields.
        Number = Brokers()->QueryMaxSeq(dm->cdsMain, dm->MainTable(), date, dm->KeyFields());
        // The services answer "unKnow" rather than raise.
        if (Number.trimmed().isEmpty() || Number == QLatin1String("unKnow"))
            throw std::runtime_error("no sequence number");
    } catch (const std::exception&) {
        // Any failure, including the "unKnow" answer, yields kUnknownNumber and broker message E
        // 000033.
        Number = QLatin1String(kUnknownNumber);
        ShowBrokerMessage(QStringLiteral("E"), QStringLiteral("000033"));
    }
}

// ---------------------------------------------------------------- controls bound to fields

QList<QWidget*> TfrmSingle::FieldControls() const
{
    // Collects every descendant widget with a DataField property, except the grid, that resolves
    // to a cdsMain field.
    QList<QWidget*> controls;
    TdmSingle* dm = SingleDataModule();
    if (!dm) return controls;
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (widget == gdHead || widget->metaObject()->indexOfProperty("DataField") < 0) continue;
        if (ControlField(widget)) controls.append(widget);
    }
    return controls;
}

// Resolves a control's DataSource and DataField properties to a cdsMain field.
qx::Field* TfrmSingle::ControlField(QWidget* Control) const
{
    TdmSingle* dm = SingleDataModule();
    if (!dm || !Control) return nullptr;
    auto* source = Control->property("DataSource").value<qx::DataSource*>();
    const QString name = Control->property("DataField").toString();
    // Controls bound to another dataset, or with no source or field name, give null.
    if (!source || source->dataSet() != dm->cdsMain || name.isEmpty()) return nullptr;
    return dm->cdsMain->findField(name);
}

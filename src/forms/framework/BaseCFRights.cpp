// TfrmBase: rights per command, record and field; required fields; the
// look-up keys on read-only controls; the system settings step.

#include "forms/framework/BaseCF.h"

#include "controls/FDBGrid.h"
#include "data/BaseCD.h"
#include "data/FieldGroups.h"
#include "data/KnlBase.h"
#include "forms/framework/BaseTexts.h"
#include "lib/AlertLog.h"
#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/wire/SocketConnection.h"
#include "settings/Brokers.h"

#include <QPalette>
#include <QStackedWidget>
#include <QTabWidget>

#include <pugixml.hpp>

using qx::ClientDataSet;
using qx::Field;

namespace {

// The dataset a data-aware component is bound to, through its DataSource.
ClientDataSet* BoundDataSet(const QObject* component)
{
    // Null when the component has no DataSource property or it holds no DataSource.
    const QVariant source = qx::getProperty(component, QStringLiteral("DataSource"));
    auto* dataSource = source.value<qx::DataSource*>();
    return dataSource ? dataSource->dataSet() : nullptr;
}

bool IsBoundTo(const QObject* component, const QString& fieldName)
{
    const QVariant dataField = qx::getProperty(component, QStringLiteral("DataField"));
    // A component without a DataField property is never bound; names compare case-insensitively.
    return dataField.isValid() && dataField.toString().compare(fieldName, Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---------------------------------------------------------------- commands and records

void TfrmBase::ApplyRights()
{
    // Permissions are recomputed from the rights and then pushed to every command.
    m_permissions = BaseRights::Apply(Rights(), m_permissions);
    UpdateCommandStates();
}

void TfrmBase::RecordChanged(ClientDataSet* DataSet)
{
    // Record-level rights are applied only when that right is present and the dataset is open.
    if (DataSet && BaseRights::Has(Rights(), BaseRights::kRecordLevel) && DataSet->isActive()) {
        // Without a record the fields read blank: the user's own rights.
        const Field* creator = DataSet->findField(QStringLiteral("CREATOR"));
        const Field* group = DataSet->findField(QStringLiteral("USR_GROUP"));
        // Without Brokers the user ID is empty.
        const QString userID = Brokers() ? Brokers()->UserID() : QString();
        const auto owner =
            BaseRights::ClassifyRecord(creator ? creator->asString().trimmed() : QString(),
                                       group ? group->asString().trimmed() : QString(), userID, Session().groupList);
        m_permissions = BaseRights::ForRecord(Rights(), owner, m_permissions);
    }
    // Rights are applied even for a null dataset.
    ApplyRights();
    if (DataSet) {
        const TdmBase* dm = BaseDataModule();
        // The data module's count wins when above zero, else the fetched count of an open dataset,
        // else 0; with RecCount 0, 25 records fetched and recNo 3, panel 3 shows position 3 of 25.
        const int total =
            dm && dm->RecCount() > 0 ? dm->RecCount() : (DataSet->isActive() ? DataSet->recordCount() : 0);
        SetStatusText(3, RecordPositionText(DataSet->isActive() ? DataSet->recNo() : 0, total));
    }
}

void TfrmBase::RecordChanged()
{
    RecordChanged(MainDataSet());
}

// ---------------------------------------------------------------- fields

void TfrmBase::ApplyFieldRights()
{
    TfrmRadical::ApplyFieldRights();
    ApplyAmountRights(AmountGroupFields(m_governedFields.amount1, 1), 1);
    ApplyAmountRights(AmountGroupFields(m_governedFields.amount2, 2), 2);

    // SYS024 "1" disables both sets, "2" only setting2, "3" only setting1; anything else leaves
    // both.
    const QString setting = Brokers() ? Brokers()->GetSysValue(QStringLiteral("SYS024")).trimmed() : QString();
    if (setting == QLatin1String("1") || setting == QLatin1String("3"))
        SetFieldAccess(m_governedFields.setting1, QStringLiteral("Disabled"));
    if (setting == QLatin1String("1") || setting == QLatin1String("2"))
        SetFieldAccess(m_governedFields.setting2, QStringLiteral("Disabled"));

    // A hint whose short part is blank gets a leading space, so that the
    // hint window shows the long part.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString hint = child->toolTip();
        if (!hint.isEmpty() && hint.section(QLatin1Char('|'), 0, 0).trimmed().isEmpty())
            child->setToolTip(QLatin1Char(' ') + hint);
    }

    // Each setting is a separate server call that falls back to true.
    m_editing.focusPageOne = GetUserDefine(QStringLiteral("InputSettings001"), QStringLiteral("IsFocusPageOne"), true);
    m_editing.keepOnAdd = GetUserDefine(QStringLiteral("InputSettings002"), QStringLiteral("IsKeepOnAdd"), true);
}

// The form's own list of an amount group, else the main table's fields the
// program names ("M11_AMOUNT1", "M11_AMOUNT2"), which the server guards on
// saving as well.
QString TfrmBase::AmountGroupFields(const QString& Own, int Group) const
{
    // The form's own list wins; without it and without Brokers the empty list comes back.
    if (!Own.isEmpty() || !Brokers()) return Own;
    // For group 1 the key read is "M11_AMOUNT1"; a value X becomes the spec "cdsMain:X", and a
    // blank value gives no fields.
    const QString named = Brokers()->GetSysValue(QStringLiteral("M11_AMOUNT%1").arg(Group)).trimmed();
    return named.isEmpty() ? QString() : QStringLiteral("cdsMain:") + named;
}

void TfrmBase::ApplyAmountRights(const QString& Spec, int Group)
{
    // Hidden maps to the Disabled mode; Full leaves the fields alone.
    switch (UserRights::amountGroupAccess(Rights(), Group)) {
    case UserRights::AmountAccess::ReadOnly: SetFieldAccess(Spec, QStringLiteral("ReadOnly")); break;
    case UserRights::AmountAccess::Hidden: SetFieldAccess(Spec, QStringLiteral("Disabled")); break;
    case UserRights::AmountAccess::Full: break;
    }
}

void TfrmBase::SetFieldAccess(const QString& Spec, const QString& Mode)
{
    const TdmBase* dm = BaseDataModule();
    if (!dm || Spec.trimmed().isEmpty()) return;
    // The mode compares case-insensitively; any mode but these two does nothing.
    const bool readOnly = Mode.compare(QLatin1String("ReadOnly"), Qt::CaseInsensitive) == 0;
    const bool disabled = Mode.compare(QLatin1String("Disabled"), Qt::CaseInsensitive) == 0;
    if (!readOnly && !disabled) return;
    const QColor formColor = palette().color(QPalette::Window);
    const QList<QObject*> owned = qx::components(this);

    for (const FieldSpecGroup& group : ParseFieldSpec(Spec)) {
        // Unknown dataset and field names are skipped.
        ClientDataSet* ds = dm->DataSetNamed(group.dataSetName);
        if (!ds) continue;
        for (const QString& name : group.fieldNames) {
            Field* field = ds->findField(name);
            if (!field) continue;
            // ReadOnly locks the field; Disabled hides it.
            if (readOnly)
                field->setReadOnly(true);
            else
                field->setVisible(false);
            for (QObject* component : owned) {
                if (!IsBoundTo(component, name)) continue;
                // A component with no dataset is matched by field name alone; one bound to another
                // dataset is skipped.
                if (BoundDataSet(component) && BoundDataSet(component) != ds) continue;
                auto* widget = qobject_cast<QWidget*>(component);
                if (readOnly) {
                    qx::setProperty(component, QStringLiteral("ReadOnly"), true);
                    if (widget) widget->setFocusPolicy(Qt::NoFocus);
                } else {
                    // Disabled also unbinds the control from its field.
                    qx::setProperty(component, QStringLiteral("DataField"), QString());
                    if (widget) widget->setEnabled(false);
                }
                // In both modes the edit area takes the form's window colour.
                if (widget) {
                    QPalette colours = widget->palette();
                    colours.setColor(QPalette::Base, formColor);
                    widget->setPalette(colours);
                }
            }
        }
    }
}

bool TfrmBase::GetUserDefine(const QString& Section, const QString& Key, bool Default)
{
    if (!Brokers()) return Default;
    try {
        // The request carries company, user, program and section, in that order.
        const qx::Variant answer = Brokers()->CallCounter(
            QStringLiteral("GetUserDefine"),
            qx::Variant::array({qx::Variant(Brokers()->CompanyCode()), qx::Variant(Brokers()->UserID()),
                                qx::Variant(Brokers()->ProgramCode()), qx::Variant(Section)}));
        // Empty, null or blank answers give the default.
        if (answer.isEmptyOrNull()) return Default;
        const QString text = answer.toString();
        if (text.trimmed().isEmpty()) return Default;
        pugi::xml_document document;
        const QByteArray utf8 = text.toUtf8();
        const pugi::xml_parse_result parsed = document.load_buffer(utf8.constData(), size_t(utf8.size()));
        if (!parsed) {
            // The default applies, but nobody is left wondering why the
            // setting was not taken.
            const QString problem = QStringLiteral("The user settings \"%1\" of %2 cannot be read: %3")
                                        .arg(Section, Brokers()->UserID(), QString::fromUtf8(parsed.description()));
            WriteAlertLog(QStringLiteral("UserSettings"), problem);
            ShowBrokerMessage(QStringLiteral("E"), QStringLiteral("000032"), {problem});
            return Default;
        }
        // Key is looked up as a direct child of the root element.
        const pugi::xml_node node = document.document_element().child(Key.toUtf8().constData());
        if (!node) return Default;
        // Only the exact text "True" gives true; "true", "1" or anything else gives false.
        return QString::fromUtf8(node.text().get()) == QLatin1String("True");
    } catch (const std::exception&) {
        // Any exception gives the default without a log entry.
        return Default;
    }
}

// ---------------------------------------------------------------- required fields

bool TfrmBase::CheckRequiredFields(ClientDataSet* DataSet)
{
    return CheckFieldsFilled(DataSet, m_requiredFields);
}

bool TfrmBase::CheckFieldsFilled(ClientDataSet* DataSet, const QString& Spec)
{
    // A null dataset, or a form not adding or changing, always passes.
    if (!DataSet || (FormState() != fsChange && FormState() != fsAdd)) return true;
    Field* missing = FindEmptyRequiredField(DataSet, Spec);
    if (!missing) return true;
    // Only the first empty field is reported and focused.
    ShowBrokerMessage(QStringLiteral("E"), QStringLiteral("000003"), {missing->displayLabel()});
    FocusFieldControl(missing);
    return false;
}

void TfrmBase::FocusFieldControl(Field* Field)
{
    // Field must be non-null; its dataset decides where to look.
    ClientDataSet* ds = Field->dataSet();
    // A detail dataset shown in a grid: the grid selects the field.
    if (ds != MainDataSet()) {
        // The first grid showing both the dataset and the field wins; without one, the search
        // falls through to bound controls.
        for (TFDBGrid* grid : findChildren<TFDBGrid*>()) {
            if (grid->DataSet() != ds) continue;
            for (int column = 0; qx::Field* shown = grid->GetField(column); ++column) {
                if (shown == Field) {
                    grid->SetSelectedIndex(column);
                    grid->setFocus();
                    return;
                }
            }
        }
    }
    for (QObject* component : qx::components(this)) {
        auto* control = qobject_cast<QWidget*>(component);
        // Grids are skipped and only controls bound to exactly this dataset and field count.
        if (!control || qobject_cast<TFDBGrid*>(control) || BoundDataSet(control) != ds ||
            !IsBoundTo(control, Field->fieldName()))
            continue;
        // Every page between the control and the form comes to the front,
        // where its tab can be shown.
        for (QWidget* page = control; page && page != this; page = page->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
            auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
            // Disabled or hidden tab widgets, and hidden tabs, are not switched.
            if (!tabs || !tabs->isEnabled() || tabs->isHidden()) continue;
            const int index = tabs->indexOf(page);
            if (index >= 0 && tabs->isTabVisible(index)) tabs->setCurrentIndex(index);
        }
        // Only the first matching control receives focus.
        control->setFocus();
        return;
    }
}

// ---------------------------------------------------------------- look-up keys

namespace {

// Look-ups do not write into a control that cannot be changed.
void RefuseOnReadOnly(quint16& Key, QWidget* Control)
{
    // A null control lets the key through.
    if (!Control) return;
    const QVariant readOnly = qx::getProperty(Control, QStringLiteral("ReadOnly"));
    if (readOnly.isValid() && readOnly.toBool()) {
        // Key is cleared before qx::Abort, so the key is not acted on.
        Key = 0;
        qx::Abort();
    }
}

}  // namespace

void TfrmBase::DoF2Key(quint16& Key, QWidget* Control)
{
    // The base handler runs before the read-only check.
    TfrmRadical::DoF2Key(Key, Control);
    RefuseOnReadOnly(Key, Control);
}

void TfrmBase::DoF3Key(quint16& Key, QWidget* Control)
{
    TfrmRadical::DoF3Key(Key, Control);
    RefuseOnReadOnly(Key, Control);
}

void TfrmBase::DoF4Key(quint16& Key, QWidget* Control)
{
    TfrmRadical::DoF4Key(Key, Control);
    RefuseOnReadOnly(Key, Control);
}

// ---------------------------------------------------------------- settings

void TfrmBase::LoadSystemSettings()
{
    TfrmRadical::LoadSystemSettings();
    TdmBase* dm = BaseDataModule();
    if (!dm) return;
    // Audit fields start hidden whatever the menu shows.
    dm->ShowAuditFields(false);
    for (QObject* component : qx::components(dm))
        if (auto* source = qobject_cast<qx::DataSource*>(component)) RebindDataSource(source);
    dm->TranslateLabels();
    ShowFormState(1);
    // The record's rights and status are set after the data module is prepared.
    RecordChanged(dm->cdsMain);
    if (dm->MIDAS) ShowServerInUse(*dm->MIDAS);
}

void TfrmBase::ShowServerInUse(const qx::SocketConnection& connection)
{
    const qx::ServerAddress server = connection.currentServer();
    // Panel 4 shows the address, " - ", then the port.
    SetStatusText(4, server.address + QStringLiteral(" - ") + QString::number(server.port));
}

// Told once per fail-over: the notice in the free panel, the server now in
// use in its own.
void TfrmBase::ConnectionNotice(const QString& text)
{
    SetStatusText(1, text);
    if (TdmBase* dm = BaseDataModule(); dm && dm->MIDAS) ShowServerInUse(*dm->MIDAS);
}

QString TfrmBase::GetHelpContext(const QString& Prefix)
{
    // In browse the context is Prefix plus "0000", e.g. "AB" gives "AB0000"; other states use the
    // base rule.
    if (FormState() == fsBrowse) return Prefix + QStringLiteral("0000");
    return TfrmRadical::GetHelpContext(Prefix);
}

void TfrmBase::DateFieldDBComboDlgExit(QObject* Sender)
{
    if (!Sender) return;
    const QVariant text = qx::getProperty(Sender, QStringLiteral("Text"));
    // Only text made solely of date separators, as an untouched date mask shows, is acted on.
    if (!text.isValid() || !IsOnlyDateSeparators(text.toString(), Session().dateSeparator)) return;
    ClientDataSet* ds = BoundDataSet(Sender);
    const QString fieldName = qx::getProperty(Sender, QStringLiteral("DataField")).toString();
    Field* field = ds ? ds->findField(fieldName) : nullptr;
    const TdmBase* dm = BaseDataModule();
    // A null field is left alone, so leaving an empty date does not start an edit.
    if (!field || !dm || !field->canModify() || field->isNull()) return;
    // Only fields using the data module's date mask are cleared.
    if (field->editMask() != dm->DateFieldEditMask()) return;
    // The dataset is put into edit first if needed, so clear can write.
    if (ds->state() != qx::dsEdit && ds->state() != qx::dsInsert) ds->edit();
    field->clear();
}

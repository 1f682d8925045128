/*
 * Builds and drives the voucher-setting screen. FormCreate makes the data module first.
 * BuildScreen then places the entry page, the grid combo and the caption memo, bound to the data
 * module's dsMain, and only after that does the inherited creation run. ApplyFieldRights reads
 * MA006 through the data module and passes it to the debit-account layout, which sets the required
 * fields and the look of the account edits. DoF2Key maps the focused control's data field to a
 * look-up that writes its answer into the cdsMain field. The four key handlers hand the
 * summary-source edits to the page's TSummarySourceKeys.
 */
#include "module/Kpvi42CF.h"

#include "controls/DBLabel.h"
#include "controls/ExtPage.h"
#include "controls/FDbChkBox.h"
#include "controls/QrxEdit.h"
#include "lang/LangCommon.h"
#include "lang/LangPackage.h"
#include "module/Kpvi42CD.h"
#include "module/Kpvi42SummarySources.h"
#include "module/Memo.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBComboBox.h"
#include "settings/Brokers.h"

#include <QFile>
#include <QLineEdit>

namespace {

// The COM class that LookUpAccount creates to show the account tree.
constexpr const char* kAccountTreeClass = "CodePadC.Class1";

// A null control, or one without the property, gives an empty name; no cdsMain field matches it,
// so DoF2Key stops there.
QString dataFieldOf(const QWidget* control)
{
    return control ? qx::getProperty(control, QStringLiteral("DataField")).toString() : QString();
}

// The match ignores case, so a data field in any case still counts as one of the five account
// fields.
bool isAccountField(const QString& name)
{
    return TdmKpvi42::AccountFieldNames().contains(name, Qt::CaseInsensitive);
}

// Wraps each text, in order, into one variant array, the form that the look-up and list calls
// take.
qx::Variant textArray(const QStringList& texts)
{
    QList<qx::Variant> items;
    for (const QString& text : texts) items << qx::Variant(text);
    return qx::Variant::array(items);
}

}  // namespace

TfrmKpvi42::TfrmKpvi42(QWidget* parent) : TfrmSingle(parent)
{
    setWindowTitle(QStringLiteral("分录性质设置-委外进成本"));
    resize(571, 547);
}

TfrmKpvi42::~TfrmKpvi42() = default;

TDataModuleClass TfrmKpvi42::DataModuleClass() const
{
    // The factory handed to the framework, so the data module it creates is a TdmKpvi42.
    return &CreateDataModuleOf<TdmKpvi42>;
}

TdmKpvi42* TfrmKpvi42::Kpvi42DataModule() const
{
    // Null when there is no data module yet or it is of another class; every caller in this file
    // checks for that.
    return qobject_cast<TdmKpvi42*>(DataModule());
}

void TfrmKpvi42::FormCreate(QObject* Sender)
{
    // The controls bind to the data module's dsMain, so it comes first; they
    // exist before the framework prepares and translates the form's
    // components, as designed controls would.
    CreateDataModule();
    BuildScreen();
    TfrmSingle::FormCreate(Sender);
    SetVersion(QString::fromLatin1(kVersion));
}

void TfrmKpvi42::BuildScreen()
{
    TdmKpvi42* dm = Kpvi42DataModule();
    // Without a data module the controls are still built, but they are bound to no data source.
    qx::DataSource* dsMain = dm ? dm->dsMain : nullptr;
    tbsHead1->SetCaption(QStringLiteral("退货成本"));
    // m_page keeps the control pointers that the layout, the look-ups and the key handlers use
    // later.
    m_page = BuildKpvi42EntryPage(tbsHead1, dsMain, this);
    cboMB048G = BuildKpvi42GridCombo(tbsBrowse, dsMain, this);
    memolng = BuildKpvi42SourceCaptions(this);
}

qx::Field* TfrmKpvi42::MainField(const QString& Name) const
{
    TdmKpvi42* dm = Kpvi42DataModule();
    // Null when the data module or cdsMain is missing, or when no field has that name.
    return dm && dm->cdsMain ? dm->cdsMain->findField(Name) : nullptr;
}

// ---------------------------------------------------------------- set-up

void TfrmKpvi42::ReadHostConfiguration()
{
    TfrmSingle::ReadHostConfiguration();
    // The voucher settings keep their supporting documents as attachments.
    SetAttachmentsOn(true);
    // A new record starts at the document type; a changed one at the
    // voucher type, because the key fields are locked while changing.
    SetFocusAfter(m_page.edMB002, m_page.edMB003);
    // Until ApplyFieldRights knows MA006, the default list is the required one.
    SetRequiredFields(DefaultKpvi42RequiredFields());
}

void TfrmKpvi42::ApplyFieldRights()
{
    TfrmSingle::ApplyFieldRights();
    // A failed read leaves MA006 empty, which keeps the split layout.
    FMA006 = Kpvi42DataModule() ? Kpvi42DataModule()->LoadCostSplitParameter() : QString();
    // Example: MA006 "N" gives one debit account, so edMB007 to edMB009 are disabled and the
    // required list is RequiredFieldSpec("N").
    ApplyDebitAccounts(FMA006);
}

void TfrmKpvi42::ApplyDebitAccounts(const QString& Ma006)
{
    const TDebitAccountLayout layout = DebitAccountLayoutFor(Ma006);
    // The form's required list is set first; the controls are changed after it.
    SetRequiredFields(layout.requiredFields);
    ApplyDebitAccountLayout(m_page, layout);
}

void TfrmKpvi42::LocalizeForm()
{
    TfrmSingle::LocalizeForm();
    TdmKpvi42* dm = Kpvi42DataModule();
    const QString file = LanguagePackageFileName(LangHostFor(dtClient), QStringLiteral("TdmKpvi42"));
    // The labels stay as designed when there is no data module, no cdsMain, or no package file for
    // this language.
    if (!dm || !dm->cdsMain || !QFile::exists(file)) return;
    try {
        pugi::xml_document package;
        LoadPackageFile(package, file);
        for (qx::Field* field : dm->cdsMain->fields()) {
            QString label;
            // The element is cdsMain plus the field name, for example cdsMainMB006; a field
            // without an entry keeps its label.
            if (FindPackageAttribute(package, QStringLiteral("cdsMain") + field->fieldName(),
                                     QStringLiteral("DisplayLabel"), label))
                field->setDisplayLabel(label);
        }
    } catch (const std::exception&) {
        // A damaged package leaves the designed labels; the screen works on.
        return;
    }
    // Captions taken from the field labels are taken again.
    m_page.lblMB004->Refresh();
    m_page.chkMB021->SetAutoCaption(m_page.chkMB021->AutoCaption());
}

// ---------------------------------------------------------------- commands

bool TfrmKpvi42::DoQuery()
{
    // The query form's key rows 1 and 3 mean nothing for this table.
    if (QueryForm()) {
        // Nine controls in all, three kinds on rows 1 and 3, for example edKeyValue3; any control
        // the query form lacks is skipped.
        for (const char* prefix : {"lblKeyField", "cboKeyFilter", "edKeyValue"})
            for (int row : {1, 3})
                if (auto* control = qobject_cast<QWidget*>(
                        qx::findComponent(QueryForm(), QString::fromLatin1(prefix) + QString::number(row))))
                    control->hide();
    }
    return TfrmSingle::DoQuery();
}

bool TfrmKpvi42::DoEdit()
{
    return TfrmSingle::DoEdit();
}

// ---------------------------------------------------------------- look-ups

void TfrmKpvi42::DoF2Key(quint16& Key, QWidget* Control)
{
    // The inherited F2 handling runs first, whatever the control.
    TfrmSingle::DoF2Key(Key, Control);
    // Upper-cased so that the comparisons below match however the DataField is cased.
    const QString name = dataFieldOf(Control).toUpper();
    qx::Field* field = MainField(name);
    // A control not bound to a cdsMain field gets no look-up.
    if (!field) return;
    if (name == QLatin1String("MB002"))
        LookUpDocumentType(field, {QStringLiteral("5A"), QStringLiteral("D2"), QStringLiteral("D3")},
                           QStringLiteral("20"));
    else if (name == QLatin1String("MB003"))
        LookUpDocumentType(field, {QStringLiteral("91"), QStringLiteral("1")}, QStringLiteral("23"));
    else if (isAccountField(name))
        LookUpAccount(field, Control);
    else if (name == QLatin1String("MB018") || name == QLatin1String("MB022"))
        PickSummarySource(field, Control);
    else if (name == QLatin1String("MB019"))
        FillPhrase(field);
}

void TfrmKpvi42::LookUpDocumentType(qx::Field* Field, const QStringList& Natures, const QString& Query)
{
    // The look-up window answers the row [type, name, nature]; the type goes
    // into the field, whose validation fills the name and the nature.
    TLookupRequest request;
    request.value0 = qx::Variant(QStringLiteral("CMSMQ"));
    request.value1 = textArray(Natures);
    request.option = qx::Variant(Query);
    // The answer is written into the field named by the field's own name.
    FillFieldsFromLookup(Field, Field->fieldName(), request);
}

void TfrmKpvi42::LookUpAccount(qx::Field* Field, QWidget* Control)
{
    auto* edit = qobject_cast<QLineEdit*>(Control);
    // A line edit's text is the starting point, so text that is typed but not yet posted reaches
    // the tree; other controls give the field's value.
    const QString current = edit ? edit->text() : Field->asString();
    const qx::Variant request = qx::Variant::array({
        qx::Variant(QStringLiteral("ACTMA")),
        qx::Variant(Brokers()->CompanyCode()),
        qx::Variant(Session().thirdLogin),
        qx::Variant(current),
        qx::Variant::array({qx::Variant(QStringLiteral("ACTMA")), qx::Variant(QStringLiteral("09")),
                            qx::Variant::array({qx::Variant(QString())})}),
        qx::Variant(Brokers()->UserID()),
    });
    QString chosen;
    {
        // The coding window lives only for this one question.
        qx::Variant codePad = qx::CreateOleObject(QString::fromLatin1(kAccountTreeClass));
        chosen = qx::varToStr(qx::oleInvoke(codePad, QStringLiteral("ShowTree"), {request}));
    }
    // An empty answer means nothing was chosen, and the field is left as it was.
    if (chosen.isEmpty()) return;
    // Written even into a read-only field. The edit then shows the field's text, not the raw
    // answer, so the two agree.
    qx::setTextLiftingReadOnly(*Field, chosen);
    if (edit) edit->setText(Field->text());
}

void TfrmKpvi42::PickSummarySource(qx::Field* Field, QWidget* Control)
{
    const QString codes = SummarySourceCodes();
    QStringList codeList;
    // One code per character; a seven-character string gives seven codes.
    for (const QChar code : codes) codeList << QString(code);
    QStringList captions = memolng ? memolng->Lines() : SummarySourceCaptions();
    while (captions.size() < codeList.size()) captions << QString();
    captions = captions.mid(0, codeList.size());
    QString selected;
    // A cancelled pick or an empty choice changes nothing.
    if (!PickFromList(textArray(codeList), textArray(captions), selected) || selected.isEmpty()) return;
    auto* edit = qobject_cast<QLineEdit*>(Control);
    const QString before = edit ? edit->text() : Field->asString();
    const QString after = AppendSummarySource(before, PickedSummarySource(selected, captions));
    // When the appended result equals the current text, nothing is written and the record stays
    // unmodified.
    if (after == before) return;
    qx::setTextLiftingReadOnly(*Field, after);
    if (edit) edit->setText(after);
}

// ---------------------------------------------------------------- summary-source keys

void TfrmKpvi42::edMB018KeyDown(QObject*)
{
    // Remembers the edit's text before the key, the same step the page's own event filter takes.
    m_page.SourceKeys->KeyDown(m_page.edMB018);
}

void TfrmKpvi42::edMB022KeyDown(QObject*)
{
    m_page.SourceKeys->KeyDown(m_page.edMB022);
}

void TfrmKpvi42::edMB018KeyPress(QObject*, QChar& Key)
{
    // Judged against the text remembered at key-down; a refused character becomes 0.
    m_page.SourceKeys->KeyPress(m_page.edMB018, Key);
}

void TfrmKpvi42::edMB022KeyPress(QObject*, QChar& Key)
{
    m_page.SourceKeys->KeyPress(m_page.edMB022, Key);
}

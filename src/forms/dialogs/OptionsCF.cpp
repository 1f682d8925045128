/*
 * Builds the options dialog's two tab pages in code, fills the check boxes with the user's stored
 * settings when it is shown, and on OK writes to the server only the boxes whose state differs
 * from a snapshot. FormShow reads the four number settings from the server and the four input
 * settings from the owning screen. RefreshAfterShow then shows the chosen type panel, formats both
 * examples and takes the snapshot. The display page's list picks which of two overlapping panels
 * is visible. Each write is recorded in Writes, and each server reply or error text in Answers.
 */
#include "forms/dialogs/OptionsCF.h"

#include "controls/BtChkBox.h"
#include "controls/ExtPage.h"
#include "data/NumberOptions.h"
#include "forms/dialogs/OptionsControls.h"
#include "forms/framework/BaseCF.h"
#include "forms/framework/HandlerBinding.h"
#include "forms/framework/QXDialogControls.h"
#include "lang/CodeConverter.h"
#include "lib/AlertLog.h"
#include "platform/core/Component.h"
#include "platform/core/Exception.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/core/ValueFormat.h"
#include "platform/widgets/NamedControl.h"
#include "settings/Brokers.h"

#include <QLabel>

namespace {

// The program code of settings every screen of the user shares.
const QString kEveryProgram = QStringLiteral("********************");
// What the examples show in each format.
constexpr double kExampleValue = 9999999.9;

// The arguments go in this order: number auto-zero, number thousands, money auto-zero, money
// thousands. The number boxes fill the Quantity elements. btnOKClick writes the whole document at
// path "." under the every-program code.
const QString kNumberSettingsDocument = QStringLiteral(
    "<NumberFieldsSetting Enabled=\"True\">  <QuantityFieldAutoZero>%1</QuantityFieldAutoZero>  "
    "<QuantityFieldThousand>%2</QuantityFieldThousand>  <MoneyFieldAutoZero>%3</MoneyFieldAutoZero>  "
    "<MoneyFieldThousand>%4</MoneyFieldThousand></NumberFieldsSetting>");

// The snapshot and the written values share these two texts, so Changed compares the same text
// that gets written.
QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// For example, thousands, auto-zero and 3 decimals give "#,##0.000", while no thousands, no
// auto-zero and 2 decimals give "###0.##".
QString Pattern(bool thousands, bool autoZero, int decimals)
{
    return QStringLiteral("#%1##0.%2")
        .arg(thousands ? QStringLiteral(",") : QString(),
             QString(decimals, autoZero ? QLatin1Char('0') : QLatin1Char('#')));
}

}  // namespace

// The controls are made here so that every widget pointer is set before FormCreate and FormShow
// use it.
TfrmOptions::TfrmOptions(QObject* Owner) : TfrmQXDialog(Owner)
{
    setObjectName(QStringLiteral("frmOptions"));
    setFixedSize(474, 272);
    CreateControls();
}

void TfrmOptions::CreateControls()
{
    pgMain = qx::createNamed<TExtPageControl>(this, this, "pgMain", {8, 8, 458, 220});
    // Each tab sheet gets the dialog as its owner, like the controls made with createNamed.
    const auto page = [this](const char* name, const QString& caption) {
        auto* sheet = new TTabSheet(pgMain);
        sheet->setObjectName(QLatin1String(name));
        sheet->SetCaption(caption);
        qx::setOwner(sheet, this);
        return sheet;
    };
    tsGeneral = page("tsGeneral", QStringLiteral("常规"));
    tsDisplay = page("tsDisplay", QStringLiteral("显示"));
    CreateGeneralPage();
    CreateDisplayPage();

    // OK has no modal result of its own; btnOKClick sets mrOk and then writes. Cancel closes with
    // mrCancel, and nothing is written because only btnOKClick writes.
    btnOK = qx::createNamed<TDialogButton>(this, this, "btnOK", {306, 238, 75, 25});
    btnOK->setText(QStringLiteral("确定"));
    btnOK->setDefault(true);
    btnCancel = qx::createNamed<TDialogButton>(this, this, "btnCancel", {390, 238, 75, 25});
    btnCancel->setText(QStringLiteral("取消"));
    btnCancel->SetModalResult(qx::mrCancel);
    btnCancel->SetCancel(true);
    BindHandler(btnOK, "clicked", this, QStringLiteral("btnOKClick"));

    // This hidden memo holds the dialog's caption as its first line, and FormCreate takes the
    // caption from there.
    mmoMsg = qx::createNamed<TOptionsMemo>(this, this, "mmoMsg", {0, 0, 10, 10});
    mmoMsg->SetLines({QStringLiteral("选项")});
    mmoMsg->hide();
}

void TfrmOptions::CreateGeneralPage()
{
    // The checked state given here is only the design default; ReadInputSettings replaces it on
    // show when the owner is a TfrmBase.
    const auto box = [this](const char* name, const QString& caption, bool checked, const QRect& place) {
        auto* check = qx::createNamed<TBitCheckBox>(tsGeneral, this, name, place);
        check->SetCaption(caption);
        check->SetChecked(checked);
        return check;
    };
    // A red note placed beside a box on the same row.
    const auto note = [this](const char* name, const QRect& place) {
        auto* label = qx::createNamed<TDialogLabel>(tsGeneral, this, name, place);
        label->setText(QStringLiteral("(下次开启生效)"));
        QPalette red = label->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(red);
        return label;
    };
    // These design defaults match the fallbacks that ReadInputSettings passes for each key (true,
    // true, false, true).
    chkKeepOnAdd = box("chkKeepOnAdd", QStringLiteral("保存后继续录入下一笔(&N)"), true, {16, 16, 300, 17});
    chkFocusPageOne = box("chkFocusPageOne", QStringLiteral("修改时转至第一页(&F)"), true, {16, 42, 300, 17});
    chkColorManage = box("chkColorManage", QStringLiteral("启用颜色管理"), false, {16, 68, 180, 17});
    lblStart = note("lblStart", {200, 68, 200, 17});
    chkFastInput = box("chkFastInput", QStringLiteral("启用模糊输入"), true, {16, 94, 180, 17});
    lbl02 = note("lbl02", {200, 94, 200, 17});
}

void TfrmOptions::CreateDisplayPage()
{
    lblType = qx::createNamed<TDialogLabel>(tsDisplay, this, "lblType", {8, 8, 100, 16});
    lblType->setText(QStringLiteral("分类(&C)"));
    lstType = qx::createNamed<TOptionsListBox>(tsDisplay, this, "lstType", {8, 26, 100, 110});
    // Row 0 shows the number panel and row 1 the money panel in ShowTypePanel, so this order must
    // match.
    lstType->SetItems({QStringLiteral("数值"), QStringLiteral("金额")});
    lblType->setBuddy(lstType);
    connect(lstType, &QListWidget::currentRowChanged, this,
            qx::guardedSlot(QStringLiteral("lstTypeClick"), [this] { lstTypeClick(lstType); }));

    // Both panels take the same rectangle, so only one may be visible. The example label comes
    // back through the reference argument.
    const auto panel = [this](const char* name, const char* group, const char* example, QLabel*& exampleLabel) {
        auto* frame = qx::createNamed<QWidget>(tsDisplay, this, name, {116, 4, 330, 136});
        auto* box = qx::createNamed<TOptionsGroupBox>(frame, this, group, {0, 0, 322, 52});
        box->setTitle(QStringLiteral("示例"));
        exampleLabel = qx::createNamed<TDialogLabel>(box, this, example, {8, 20, 306, 24});
        exampleLabel->setAlignment(Qt::AlignCenter);
        // This design text is replaced by UpdateExamples on show, which formats kExampleValue.
        exampleLabel->setText(QStringLiteral("1234567.7"));
        return std::pair{frame, box};
    };
    // The display boxes start checked; ReadNumberSettings replaces them only when the server's
    // answer parses.
    const auto box = [this](QWidget* parent, const char* name, const QString& caption, const QRect& place) {
        auto* check = qx::createNamed<TBitCheckBox>(parent, this, name, place);
        check->SetCaption(caption);
        check->SetChecked(true);
        return check;
    };
    std::tie(pnlNumber, grpNumberExample) =
        panel("pnlNumber", "grpNumberExample", "lblNumberExample", lblNumberExample);
    chkNumberThousand = box(pnlNumber, "chkNumberThousand", QStringLiteral("使用(,)千位分隔符(&U)"), {8, 64, 300, 17});
    chkNumberAutoZero = box(pnlNumber, "chkNumberAutoZero", QStringLiteral("小数位自动补零(&Z)"), {8, 90, 300, 17});
    std::tie(pnlMoney, grpMoneyExample) = panel("pnlMoney", "grpMoneyExample", "lblMoneyExample", lblMoneyExample);
    chkMoneyThousand = box(pnlMoney, "chkMoneyThousand", QStringLiteral("使用千位分隔符(,)(&U)"), {8, 64, 300, 17});
    chkMoneyAutoZero = box(pnlMoney, "chkMoneyAutoZero", QStringLiteral("小数位自动补零(&Z)"), {8, 90, 300, 17});
    // A box reformats only its own panel's example.
    for (TBitCheckBox* check : {chkNumberThousand, chkNumberAutoZero})
        check->OnClick = [this](QObject* sender) { chkNumberClick(sender); };
    for (TBitCheckBox* check : {chkMoneyThousand, chkMoneyAutoZero})
        check->OnClick = [this](QObject* sender) { chkMoneyClick(sender); };

    lblNumberHint = qx::createNamed<TDialogLabel>(tsDisplay, this, "lblNumberHint", {8, 144, 440, 48});
    lblNumberHint->setText(QStringLiteral("数值格式用于一般数字的表示。\r\n金额格式则提供了单价、金额的专用格式\r\n"));
    lblNumberHint->setWordWrap(true);
}

// The snapshot covers only these eight boxes. A box left out of this list has no snapshot entry,
// so Changed compares an empty text with "True" or "False" and always counts it as changed.
QList<TBitCheckBox*> TfrmOptions::CheckBoxes() const
{
    return {chkKeepOnAdd,      chkFocusPageOne,   chkColorManage,   chkFastInput,
            chkNumberThousand, chkNumberAutoZero, chkMoneyThousand, chkMoneyAutoZero};
}

// ---------------------------------------------------------------- life cycle

void TfrmOptions::FormCreate(QObject* Sender)
{
    // The base runs first and sets the owner's title as the caption, so the memo's text set below
    // replaces it.
    TfrmQXDialog::FormCreate(Sender);
    const QStringList lines = mmoMsg->Lines();
    // Without a converter the raw first line is used; an empty memo gives an empty caption.
    SetCaption(QxConverter ? QxConverter->DesignToUIText(lines.value(0)) : lines.value(0));
    pgMain->setCurrentIndex(0);
    // Both panels start hidden until ShowTypePanel shows the one for the selected row.
    pnlNumber->hide();
    pnlMoney->hide();
    lstType->setCurrentRow(0);
    AfterCreate();
}

void TfrmOptions::AfterCreate() {}

void TfrmOptions::FormShow(QObject* Sender)
{
    TfrmQXDialog::FormShow(Sender);
    // Reading must come before RefreshAfterShow so the snapshot holds the stored values. Otherwise
    // OK would write settings the user never touched.
    ReadNumberSettings();
    ReadInputSettings();
    RefreshAfterShow();
}

void TfrmOptions::RefreshAfterShow()
{
    ShowTypePanel();
    UpdateExamples();
    TakeSnapshot();
}

// ---------------------------------------------------------------- reading

void TfrmOptions::ReadNumberSettings()
{
    TBrokers* brokers = Brokers();
    if (!brokers) return;
    try {
        // The arguments are company, user, program code and the setting name. An empty or null
        // answer goes to the parser as an empty string.
        const qx::Variant answer = brokers->CallCounter(
            QStringLiteral("GetUserDefine"),
            qx::Variant::array({qx::Variant(brokers->CompanyCode()), qx::Variant(brokers->UserID()),
                                qx::Variant(brokers->ProgramCode()),
                                qx::Variant(QStringLiteral("NumberFieldsSetting"))}));
        QString problem;
        const std::optional<NumberOptions> options =
            ReadNumberOptions(answer.isEmptyOrNull() ? QString() : answer.toString(), &problem);
        if (!options) {
            // The design states stay; the log says why.
            WriteAlertLog(QStringLiteral("UserSettings"),
                          QStringLiteral("The user settings \"NumberFieldsSetting\" of %1 cannot be read: %2")
                              .arg(brokers->UserID(), problem));
            return;
        }
        // The quantity values fill the number boxes.
        chkNumberAutoZero->SetChecked(options->quantityAutoZero);
        chkNumberThousand->SetChecked(options->quantityThousand);
        chkMoneyAutoZero->SetChecked(options->moneyAutoZero);
        chkMoneyThousand->SetChecked(options->moneyThousand);
    } catch (const std::exception&) {
        // Without the server's answer the design states stay.
    }
}

void TfrmOptions::ReadInputSettings()
{
    // If the owner is not a TfrmBase, the design states stay.
    auto* screen = qobject_cast<TfrmBase*>(qx::ownerOf(this));
    if (!screen) return;
    // Each section and key here matches the path btnOKClick writes, for example
    // "InputSettings001/IsFocusPageOne".
    chkFocusPageOne->SetChecked(
        screen->GetUserDefine(QStringLiteral("InputSettings001"), QStringLiteral("IsFocusPageOne"), true));
    chkKeepOnAdd->SetChecked(
        screen->GetUserDefine(QStringLiteral("InputSettings002"), QStringLiteral("IsKeepOnAdd"), true));
    chkColorManage->SetChecked(
        screen->GetUserDefine(QStringLiteral("InputSettings003"), QStringLiteral("IsColorManage"), false));
    chkFastInput->SetChecked(
        screen->GetUserDefine(QStringLiteral("InputSettings004"), QStringLiteral("FastInputEnabled"), true));
}

// ---------------------------------------------------------------- display page

void TfrmOptions::ShowTypePanel()
{
    // With no selected row (-1), both panels are hidden.
    const int type = lstType->currentRow();
    pnlNumber->setVisible(type == 0);
    pnlMoney->setVisible(type == 1);
}

int TfrmOptions::MoneyDecimals() const
{
    auto* screen = qobject_cast<TfrmBase*>(qx::ownerOf(this));
    // The owner check only chooses 2. Otherwise sys003 is trimmed and parsed, so " 4 " gives 4.
    // With no brokers or no number, the result is 1.
    if (!screen) return 2;
    bool ok = false;
    const int decimals =
        (Brokers() ? Brokers()->GetSysValue(QStringLiteral("sys003")) : QString()).trimmed().toInt(&ok);
    return ok ? decimals : 1;
}

QString TfrmOptions::NumberPattern() const
{
    // Number examples always show three decimals.
    return Pattern(chkNumberThousand->Checked(), chkNumberAutoZero->Checked(), 3);
}

QString TfrmOptions::MoneyPattern() const
{
    return Pattern(chkMoneyThousand->Checked(), chkMoneyAutoZero->Checked(), MoneyDecimals());
}

void TfrmOptions::UpdateExamples()
{
    // Both examples format the same value, so only the patterns differ.
    lblNumberExample->setText(qx::formatFloat(NumberPattern(), kExampleValue));
    lblMoneyExample->setText(qx::formatFloat(MoneyPattern(), kExampleValue));
}

void TfrmOptions::lstTypeClick(QObject*)
{
    ShowTypePanel();
}

void TfrmOptions::chkNumberClick(QObject*)
{
    lblNumberExample->setText(qx::formatFloat(NumberPattern(), kExampleValue));
}

void TfrmOptions::chkMoneyClick(QObject*)
{
    lblMoneyExample->setText(qx::formatFloat(MoneyPattern(), kExampleValue));
}

// ---------------------------------------------------------------- OK

void TfrmOptions::TakeSnapshot()
{
    // The map is cleared first so that only the current check boxes are kept.
    FSnapshot.clear();
    for (const TBitCheckBox* box : CheckBoxes()) FSnapshot.insert(box->objectName(), BoolText(box->Checked()));
}

bool TfrmOptions::Changed(const TBitCheckBox* Box) const
{
    return FSnapshot.value(Box->objectName()) != BoolText(Box->Checked());
}

void TfrmOptions::WriteSetting(const QString& Program, const QString& Path, const QString& Value)
{
    // The write is recorded before the call, even when there are no brokers or the call fails. An
    // answer is added only when brokers exist, so Answers can be shorter than Writes.
    FWrites << Path + QLatin1Char('=') + Value;
    TBrokers* brokers = Brokers();
    if (!brokers) return;
    try {
        const qx::Variant answer = brokers->CallCounter(
            QStringLiteral("SetUserDefine"),
            qx::Variant::array({qx::Variant(brokers->CompanyCode()), qx::Variant(brokers->UserID()),
                                qx::Variant(Program), qx::Variant(Path), qx::Variant(Value)}));
        FAnswers << (answer.isEmptyOrNull() ? QString() : answer.toString());
    } catch (const std::exception& error) {
        // A failed call leaves its error text as the answer and does not stop the remaining
        // writes.
        FAnswers << qx::exceptionText(error);
    }
}

void TfrmOptions::btnOKClick(QObject*)
{
    // The modal result is set first; WriteSetting catches std::exception, so a failing server call
    // does not stop the dialog closing.
    SetModalResult(qx::mrOk);
    const QString program = Brokers() ? Brokers()->ProgramCode() : QString();
    // Keep-on-add and focus-page-one are stored for every program; colour management and fuzzy
    // input are stored for this program's code. Writes go in table order, with the number document
    // last.
    const struct {
        const TBitCheckBox* box;
        QString program;
        const char* path;
    } settings[] = {
        {chkKeepOnAdd, kEveryProgram, "InputSettings002/IsKeepOnAdd"},
        {chkFocusPageOne, kEveryProgram, "InputSettings001/IsFocusPageOne"},
        {chkColorManage, program, "InputSettings003/IsColorManage"},
        {chkFastInput, program, "InputSettings004/FastInputEnabled"},
    };
    for (const auto& setting : settings)
        if (Changed(setting.box))
            WriteSetting(setting.program, QLatin1String(setting.path), BoolText(setting.box->Checked()));
    // A change to any one of the four boxes writes all four together. For example, toggling only
    // money thousands still sends the whole document with every current value.
    if (Changed(chkNumberAutoZero) || Changed(chkNumberThousand) || Changed(chkMoneyAutoZero) ||
        Changed(chkMoneyThousand))
        WriteSetting(
            kEveryProgram, QStringLiteral("."),
            kNumberSettingsDocument.arg(BoolText(chkNumberAutoZero->Checked()), BoolText(chkNumberThousand->Checked()),
                                        BoolText(chkMoneyAutoZero->Checked()), BoolText(chkMoneyThousand->Checked())));
    TakeSnapshot();  // a second OK writes nothing again
}

// ---------------------------------------------------------------- choices

bool TfrmOptions::FocusPageOne() const
{
    // These accessors read the boxes' current states. After Cancel they still show whatever the
    // user clicked.
    return chkFocusPageOne->Checked();
}
bool TfrmOptions::KeepOnAdd() const
{
    return chkKeepOnAdd->Checked();
}
bool TfrmOptions::MoneyAutoZero() const
{
    return chkMoneyAutoZero->Checked();
}
bool TfrmOptions::MoneyThousand() const
{
    return chkMoneyThousand->Checked();
}
bool TfrmOptions::NumberAutoZero() const
{
    return chkNumberAutoZero->Checked();
}
bool TfrmOptions::NumberThousand() const
{
    return chkNumberThousand->Checked();
}
bool TfrmOptions::ColorManage() const
{
    return chkColorManage->Checked();
}
bool TfrmOptions::FastInput() const
{
    return chkFastInput->Checked();
}

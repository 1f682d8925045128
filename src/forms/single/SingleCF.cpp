/*
 * Builds and runs the single-table screen on top of TfrmBase. The constructor creates the
 * collaborators, pages, grid, menus and handler bindings in a fixed order, because later steps use
 * widgets made by earlier ones. FormCreate adds the run-time tool buttons. FormShow fits the grid
 * and loads the links, attachment keys, colour filter state and query schemes. SingleDataModule is
 * the route to the data; each call also reconnects the data module's host, the grid's data source
 * and the column watch. Most commands hand their work to collaborators for attachments, colours,
 * voucher formats, queries, links and user-defined fields.
 */
#include "forms/single/SingleCF.h"

#include "data/AnswerRows.h"
#include "forms/single/DocTypeLookups.h"

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "data/SingleCD.h"
#include "forms/dialogs/OptionsCF.h"
#include "forms/framework/BaseImages.h"
#include "forms/framework/HandlerBinding.h"
#include "forms/single/FormattedExportInstall.h"
#include "forms/single/GridLinks.h"
#include "forms/single/PlainExportInstall.h"
#include "forms/single/SingleAttachments.h"
#include "forms/single/SingleColorFilter.h"
#include "forms/single/SingleColors.h"
#include "forms/single/SingleGridTitles.h"
#include "forms/single/SingleGridView.h"
#include "forms/single/SingleHistory.h"
#include "forms/single/SingleImages.h"
#include "forms/single/SingleQuery.h"
#include "forms/single/SingleRecordMerge.h"
#include "forms/single/SingleStartModes.h"
#include "forms/single/SingleUDF.h"
#include "forms/single/SingleVoucherFormats.h"
#include "lib/AlertLog.h"
#include "platform/core/ApplicationErrors.h"
#include "platform/core/Component.h"
#include "platform/core/ExceptionBarrier.h"
#include "query/ColorFilterCondition.h"
#include "settings/Brokers.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Components the single-table screen adds to the tool bar and its pop-up
// menus carry this tag.
constexpr int kSingleTag = 4000;

// The status panels' least widths once the grid page is there. The free
// panel 1 stretches over what the others leave, some 290 pixels less than
// the form; it gives way first, so the others never cut their texts.
constexpr int kStatusWidths[] = {45, 0, 65, 50, 50};

}  // namespace

TfrmSingle::TfrmSingle(QWidget* parent) : TfrmBase(parent)
{
    // The order matters: CreateGrid places the grid on tbsBrowse from CreatePages, CreateMenus
    // hangs menus on the inherited tool buttons and adds btnOK, and BindSingleHandlers binds the
    // actions CreateMenus made.
    CreateCollaborators();
    InstallPlainExport();
    InstallFormattedExport();
    CreatePages();
    m_udf->CreateControls();
    CreateGrid();
    CreateGridLinks();
    CreateMenus();
    CreateHistoryMenus();
    BindSingleHandlers();
    // Panels that StatusPanel does not return are skipped. The width table is indexed by panel
    // number.
    for (int i = 0; i < kStatusPanelCount; ++i)
        if (QLabel* panel = StatusPanel(i)) panel->setMinimumWidth(kStatusWidths[i]);
}

TfrmSingle::~TfrmSingle()
{
    NotifyDestroyOnce();
}

// ---------------------------------------------------------------- building

void TfrmSingle::CreatePages()
{
    // Zero margins and spacing let the head strip and the page control fill the client area.
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlHead = new QWidget(ClientArea);
    pnlHead->setObjectName(QStringLiteral("pnlHead"));
    // pnlHead starts as a hidden 16-pixel strip above the pages.
    pnlHead->setFixedHeight(16);
    pnlHead->setVisible(false);
    qx::setOwner(pnlHead, this);
    layout->addWidget(pnlHead);

    pgHead = new TExtPageControl(ClientArea);
    pgHead->setObjectName(QStringLiteral("pgHead"));
    pgHead->SetTabHeight(20);
    pgHead->SetTabWidth(80);
    pgHead->setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    pgHead->setFont(font);
    qx::setOwner(pgHead, this);
    layout->addWidget(pgHead, 1);

    // The helper creates a tab sheet on pgHead that is named, captioned and owned by the form.
    auto page = [this](const char* name, const QString& caption) {
        auto* sheet = new TTabSheet(pgHead);
        sheet->setObjectName(QLatin1String(name));
        sheet->SetCaption(caption);
        qx::setOwner(sheet, this);
        return sheet;
    };
    tbsHead1 = page("tbsHead1", QStringLiteral("详细字段"));
    tbsHead1->setProperty("Tag", 3000);
    tbsUDF = page("tbsUDF", QStringLiteral("自定义信息"));
    tbsBrowse = page("tbsBrowse", QStringLiteral("信息浏览"));

    // Page changes go to the member handlers; the allow flag of OnChanging lets pgHeadChanging
    // veto a change.
    pgHead->OnChanging = [this](QObject* sender, bool& allow) { pgHeadChanging(sender, allow); };
    pgHead->OnChange = [this](QObject* sender) { pgHeadChange(sender); };
}

void TfrmSingle::CreateGrid()
{
    auto* layout = new QVBoxLayout(tbsBrowse);
    layout->setContentsMargins(0, 0, 0, 0);
    gdHead = new TFDBGrid(tbsBrowse);
    gdHead->setObjectName(QStringLiteral("gdHead"));
    qx::setOwner(gdHead, this);
    layout->addWidget(gdHead);
    gdHead->SetColor(QColor::fromRgb(kGridColor));
    gdHead->SetReadOnly(true);
    // dgMultiSelect lets the user select many rows, which gdHead->SelectedList hands to batch
    // printing.
    gdHead->SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                       dgAlwaysShowSelection | dgConfirmDelete | dgCancelOnExit | dgMultiSelect | dgWordWrap);
    // The title row is installed on the grid first, because m_gridView offers columns through it
    // and the handlers below attach to it.
    m_titles = TSingleGridTitles::Install(gdHead);
    m_gridView->OfferColumnsOn(m_titles);
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPixelSize(13);
    m_titles->setFont(titleFont);

    // Cell colours, title clicks, double-clicks and title colours and images all go to the form's
    // handlers.
    gdHead->OnCalcCellColors = [this](QObject* sender, qx::Field* field, bool highlight, QFont& font, QColor& brush,
                                      QColor& fontColor) {
        gdHeadCalcCellColors(sender, field, highlight, font, brush, fontColor);
    };
    gdHead->OnTitleButtonClick = [this](QObject* sender, const QString& name) { gdHeadTitleButtonClick(sender, name); };
    gdHead->OnDblClick = [this](QObject* sender) { gdHeadDblClick(sender); };
    m_titles->OnCalcTitleAttributes = [this](QObject* sender, qx::Field* field, QColor& color) {
        gdHeadCalcTitleAttributes(sender, field, color);
    };
    m_titles->OnCalcTitleImage = [this](QObject* sender, qx::Field* field, int& image) {
        gdHeadCalcTitleImage(sender, field, image);
    };
    // The column watch follows the current selection model, and the event filter routes the grid's
    // events to the form.
    WatchGridColumns();
    gdHead->installEventFilter(this);
}

// Adding the action to the form as well as to the menu keeps its shortcut working while the menu
// is closed.
QAction* TfrmSingle::AddSingleMenuItem(QMenu* Menu, const char* Name, const QString& Caption,
                                       const QKeySequence& ShortCut)
{
    auto* item = new QAction(Caption, this);
    item->setObjectName(QLatin1String(Name));
    item->setShortcut(ShortCut);
    qx::setOwner(item, this);
    Menu->addAction(item);
    addAction(item);
    return item;
}

QMenu* TfrmSingle::AddTopMenu(const char* Name, const QString& Caption)
{
    auto* menu = new QMenu(Caption, MainMenu);
    menu->setObjectName(QLatin1String(Name));
    menu->menuAction()->setObjectName(QLatin1String(Name));
    menu->setProperty("GroupIndex", 100);
    qx::setOwner(menu, this);
    // Before the exit menu, which closes the menu bar.
    MainMenu->insertMenu(MenuItem16->menuAction(), menu);
    return menu;
}

// The button is 32 by 25 and carries kSingleTag. It goes before Before's action when one is given;
// otherwise it goes at the end of the tool bar.
QToolButton* TfrmSingle::AddSingleToolButton(const char* Name, const QString& Hint, const QIcon& Icon, QAction* Before)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(Name));
    button->setToolTip(Hint);
    button->setAutoRaise(true);
    button->setFixedSize(32, 25);
    button->setIconSize(QSize(kBaseImageSize, kBaseImageSize));
    button->setIcon(Icon);
    button->setProperty("Tag", kSingleTag);
    qx::setOwner(button, this);
    if (Before)
        ToolBar1->insertWidget(Before, button);
    else
        ToolBar1->addWidget(button);
    return button;
}

void TfrmSingle::CreateMenus()
{
    // 资料: preview, print and voucher formats after the commands.
    miPreview = AddSingleMenuItem(MenuItem1, "miPreview", QStringLiteral("预览(&B)"));
    miPrint = AddSingleMenuItem(MenuItem1, "miPrint", QStringLiteral("打印(&T)"));
    miPrint->setIcon(BaseImageIcon(4));
    miVoucherFormats = AddSingleMenuItem(MenuItem1, "miVoucherFormats", QStringLiteral("凭证格式"));
    // The voucher-format submenu starts empty. BuildVoucherFormats fills it when the 资料 menu is
    // about to show.
    miVoucherFormats->setMenu(new QMenu(this));
    miAttachments = AddSingleMenuItem(MenuItem1, "miAttachments", QStringLiteral("附件(&A)"));
    miAttachments->setVisible(false);
    // All four items start disabled, and attachments also start hidden.
    for (QAction* item : {miPreview, miPrint, miVoucherFormats, miAttachments}) item->setEnabled(false);
    // Ctrl+P and Ctrl+N move to the prior and next record.
    miPrior->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    miNext->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));

    // 功能: save and cancel.
    N1 = MenuItem11->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    // F12 saves.
    miOK = AddSingleMenuItem(MenuItem11, "miOK", QStringLiteral("确定"), QKeySequence(Qt::Key_F12));
    miOK->setIcon(BaseImageIcon(10));
    miCancel = AddSingleMenuItem(MenuItem11, "miCancel", QStringLiteral("取消"));
    miCancel->setIcon(BaseImageIcon(11));

    miExport = AddTopMenu("miExport", QStringLiteral("汇出(&E)"));
    miTable2Excel = AddSingleMenuItem(miExport, "miTable2Excel", QStringLiteral("资料转Excel(含格式)"),
                                      QKeySequence(Qt::CTRL | Qt::Key_F1));
    miTable2Excel2 = AddSingleMenuItem(miExport, "miTable2Excel2", QStringLiteral("资料转Excel(不含格式)"),
                                       QKeySequence(Qt::CTRL | Qt::Key_F2));
    P1 = AddTopMenu("P1", QStringLiteral("整批处理(&P)"));
    miBBPrint = AddSingleMenuItem(P1, "miBBPrint", QStringLiteral("整批打印"));
    mmm = P1->addSeparator();
    mmm->setObjectName(QStringLiteral("mmm"));
    miBBSelectAll = AddSingleMenuItem(P1, "miBBSelectAll", QStringLiteral("全选"));
    miBBUnSelectAll = AddSingleMenuItem(P1, "miBBUnSelectAll", QStringLiteral("全不选"));
    miTools = AddTopMenu("miTools", QStringLiteral("工具(&T)"));
    miCacl = AddSingleMenuItem(miTools, "miCacl", QStringLiteral("计算器"));
    miOptions = AddSingleMenuItem(miTools, "miOptions", QStringLiteral("选项(&O)"));

    auto popup = [this](const char* name) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        qx::setOwner(menu, this);
        return menu;
    };
    // The pop-up menus' items are named and owned like the menus', so that
    // language packages reach them.
    auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        qx::setOwner(action, this);
        return action;
    };
    popOpenF2Window = popup("popOpenF2Window");
    popOpenF2Window->setProperty("Tag", kSingleTag);
    item(popOpenF2Window, "miOpenF2Window", QStringLiteral("F2 查询窗口"));
    item(popOpenF2Window, "miOpenF3Window", QStringLiteral("F3 查询窗口"));
    item(popOpenF2Window, "miOpenF4Window", QStringLiteral("F4 查询窗口"));
    mnCondition = popup("mnCondition");
    popPrint = popup("popPrint");
    // Direct print and print preview in the print pop-up run the same handlers as the 资料 menu.
    connect(item(popPrint, "miDirectPrint", QStringLiteral("直接打印")), &QAction::triggered, this,
            qx::guardedSlot(QStringLiteral("miPrintClick"), [this] { miPrintClick(this); }));
    connect(item(popPrint, "miPrintPreview", QStringLiteral("打印预览")), &QAction::triggered, this,
            qx::guardedSlot(QStringLiteral("miPreviewClick"), [this] { miPreviewClick(this); }));
    popPrint->addSeparator();
    // The voucher-format item must stay the pop-up's last action, because popPrintPopup takes
    // actions().last().
    item(popPrint, "miPrintVoucherFormats", QStringLiteral("凭证格式"))->setMenu(new QMenu(this));
    pmMultiSelect = popup("pmMultiSelect");
    connect(item(pmMultiSelect, "miSelectAll", QStringLiteral("全选")), &QAction::triggered, this,
            qx::guardedSlot(QStringLiteral("miBBSelectAllClick"), [this] { miBBSelectAllClick(this); }));
    connect(item(pmMultiSelect, "miUnSelectAll", QStringLiteral("全不选")), &QAction::triggered, this,
            qx::guardedSlot(QStringLiteral("miBBUnSelectAllClick"), [this] { miBBUnSelectAllClick(this); }));
    pmColorCondition = popup("pmColorCondition");

    // Clicking the print button prints; its arrow opens popPrint.
    btnQuery->setMenu(mnCondition);
    btnPrint->setMenu(popPrint);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    btnReFresh->setEnabled(false);
    // The buttons already on the bar are made 32 wide before save and cancel are added.
    for (QToolButton* button : ToolBar1->findChildren<QToolButton*>()) button->setFixedWidth(32);
    btnOK = AddSingleToolButton("btnOK", QStringLiteral("保存"), BaseImageIcon(10));
    btnCancel = AddSingleToolButton("btnCancel", QStringLiteral("取消"), BaseImageIcon(11));
}

void TfrmSingle::CreateRunTimeButtons()
{
    // Right of the last separator, before save and cancel: first the colour
    // filter, then the calculator.
    QAction* before = nullptr;
    // before ends as btnOK's action. If btnOK is not on the bar, before stays null and both
    // buttons are appended.
    for (QAction* action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == btnOK) before = action;
    m_colorButton = AddSingleToolButton("FColorButton", QString(), SingleColorFilterIcon(), before);
    m_colorButton->setMenu(pmColorCondition);
    m_colorButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_colorButton->setProperty("Tag", QVariant());
    connect(m_colorButton, &QToolButton::clicked, this,
            qx::guardedSlot(QStringLiteral("btnColorQueryClick"), [this] { btnColorQueryClick(m_colorButton); }));
    m_calcButton = AddSingleToolButton("FCalcButton", QString(), SingleCalculatorIcon(), before);
    m_calcButton->setProperty("Tag", QVariant());
    connect(m_calcButton, &QToolButton::clicked, this,
            qx::guardedSlot(QStringLiteral("btnCalcClick"), [this] { btnCalcClick(m_calcButton); }));
}

// Nothing happens when the selection model is missing or already watched. Otherwise the old
// connection is dropped first, so gdHeadColEnter fires once per column change.
void TfrmSingle::WatchGridColumns() const
{
    // A new data source gives the grid a new selection model.
    QItemSelectionModel* selection = gdHead->selectionModel();
    if (!selection || selection == m_watchedSelection) return;
    auto* self = const_cast<TfrmSingle*>(this);
    QObject::disconnect(m_columnWatch);
    m_columnWatch = connect(selection, &QItemSelectionModel::currentColumnChanged, self,
                            [self] { self->gdHeadColEnter(self->gdHead); });
    m_watchedSelection = selection;
}

void TfrmSingle::SetToolButtonVisible(QToolButton* Button, bool Visible)
{
    // A widget placed on a QToolBar is shown or hidden through the action that holds it, so the
    // matching action is found first.
    for (QAction* action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == Button) action->setVisible(Visible);
}

void TfrmSingle::BindSingleHandlers()
{
    // Each action's triggered signal is bound by name with the suffix "Click", matching handlers
    // such as miOKClick.
    for (QAction* item : {miOK, miCancel, miCacl, miOptions, miPrint, miPreview, miTable2Excel, miTable2Excel2,
                          miAttachments, miBBPrint, miBBSelectAll, miBBUnSelectAll})
        BindHandlerByName(item, "triggered", QStringLiteral("Click"), this);
    // The save, cancel and print tool buttons share the menu handlers.
    BindHandler(btnOK, "clicked", this, QStringLiteral("miOKClick"));
    BindHandler(btnCancel, "clicked", this, QStringLiteral("miCancelClick"));
    BindHandler(btnPrint, "clicked", this, QStringLiteral("miPrintClick"));
    // These three menus are refreshed each time they are about to show, so their states and
    // voucher formats are current.
    connect(P1, &QMenu::aboutToShow, this, qx::guardedSlot(QStringLiteral("P1Click"), [this] { P1Click(P1); }));
    connect(MenuItem1, &QMenu::aboutToShow, this,
            qx::guardedSlot(QStringLiteral("MenuItem1Click"), [this] { MenuItem1Click(MenuItem1); }));
    connect(popPrint, &QMenu::aboutToShow, this,
            qx::guardedSlot(QStringLiteral("popPrintPopup"), [this] { popPrintPopup(popPrint); }));
}

// ---------------------------------------------------------------- life cycle

void TfrmSingle::FormCreate(QObject* Sender)
{
    m_focus.pageLastControls.clear();
    // The run-time buttons exist before the bar is packed and before the base FormCreate runs.
    CreateRunTimeButtons();
    PackToolBar(ToolBar1);
    TfrmBase::FormCreate(Sender);
}

void TfrmSingle::FormShow(QObject* Sender)
{
    // The flag is read after TfrmBase::FormShow, so only what that call sets leads to the record
    // colour refresh.
    m_startEffects.conditionApplied = false;
    // Colour components are loaded before the base FormShow, so the colour settings are already in
    // place for everything that call does.
    if (m_views.colorManage) CreateColorComponents();
    PackToolBar(ToolBar1);
    TfrmBase::FormShow(Sender);
    // The titles are final now (language packages, converted code pages).
    gdHead->FitColumns();
    LoadGridLinks();
    if (m_views.attachmentsOn) LoadAttachmentKeys();
    if (m_startEffects.conditionApplied)
        if (TdmSingle* dm = SingleDataModule()) dm->RefreshRecordColor();
    // The colour filter needs colour management and the query button.
    SetToolButtonVisible(m_colorButton, m_views.colorManage && btnQuery->isVisible() && ColorFilter().Available());
    // The command states were set before the window showed the query button.
    m_colorButton->setEnabled(btnQuery->isEnabled() && btnQuery->isVisible());
    PackToolBar(ToolBar1);
    // The run-time buttons' hints, unless a language package gave them.
    if (m_colorButton->toolTip().isEmpty()) m_colorButton->setToolTip(FromDBText(QStringLiteral("颜色筛选")));
    if (m_calcButton->toolTip().isEmpty()) m_calcButton->setToolTip(FromDBText(QStringLiteral("计算器")));
    try {
        m_query->RebuildSchemeMenu();
    } catch (const std::exception& e) {
        // Without its schemes the query button still queries; the user
        // learns why none are offered.
        WriteAlertLog(QStringLiteral("Class SingleCF-Schemes"), QString::fromUtf8(e.what()));
        qx::HandleException(e);
    }
    // The flag is cleared before close, so a later showing does not close again.
    if (m_startEffects.closeAfterShow) {
        m_startEffects.closeAfterShow = false;
        close();
    }
}

void TfrmSingle::FormClose(QObject* Sender, qx::CloseAction& Action)
{
    TfrmBase::FormClose(Sender, Action);
    // caFree is set after the base handler, so it replaces whatever the base chose.
    Action = qx::caFree;
    // The result code depends on the mode the screen was started in.
    SetResultCode(SingleCloseResultCode(StartRequest().mode));
}

TdmSingle* TfrmSingle::SingleDataModule() const
{
    // Gives null when the form's data module is not a TdmSingle.
    auto* dm = dynamic_cast<TdmSingle*>(DataModule());
    if (!dm) return nullptr;
    // The data module reaches the grid through the form's host, and the
    // grid shows the data module's main dataset.
    if (dm->SingleHost() != ModuleHost()) dm->SetSingleHost(ModuleHost());
    if (!gdHead->DataSource()) gdHead->SetDataSource(dm->dsMain);
    WatchGridColumns();
    return dm;
}

// ---------------------------------------------------------------- commands

void TfrmSingle::miOKClick(QObject*)
{
    DoSave();
}

void TfrmSingle::miCancelClick(QObject*)
{
    DoCancel(true);
}

void TfrmSingle::miPrintClick(QObject*)
{
    // DoPrint reads m_editing.preview to choose between printing and preview.
    m_editing.preview = false;
    DoPrint();
}

void TfrmSingle::miPreviewClick(QObject*)
{
    // Preview is on only around this one DoPrint, so later prints go to the printer.
    m_editing.preview = true;
    DoPrint();
    m_editing.preview = false;
}

void TfrmSingle::miTable2ExcelClick(QObject*)
{
    if (TdmSingle* dm = SingleDataModule()) dm->ExportFormatted(dm->cdsMain, this, true);
}

void TfrmSingle::miTable2Excel2Click(QObject*)
{
    if (TdmSingle* dm = SingleDataModule()) dm->ExportPlain(dm->cdsMain, this, true);
}

void TfrmSingle::miOptionsClick(QObject*)
{
    // The dialog is freed on both the normal and the throwing path. The options are read whatever
    // the result, but applied only after OK.
    TfrmOptions* dialog = CreateForm<TfrmOptions>(this);
    TSingleOptions options;
    bool confirmed = false;
    try {
        confirmed = dialog->ShowModal() == qx::mrOk;
        options.keepOnAdd = dialog->KeepOnAdd();
        options.focusPageOne = dialog->FocusPageOne();
        options.colorManage = dialog->ColorManage();
        options.moneyAutoZero = dialog->MoneyAutoZero();
        options.moneyThousand = dialog->MoneyThousand();
        options.quantityAutoZero = dialog->NumberAutoZero();
        options.quantityThousand = dialog->NumberThousand();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    if (confirmed) ApplyOptions(options);
}

void TfrmSingle::SetFocusAfter(QWidget* Add, QWidget* Edit)
{
    m_focus.afterAdd = Add;
    m_focus.afterEdit = Edit;
}

void TfrmSingle::ApplyOptions(const TSingleOptions& Options)
{
    m_editing.keepOnAdd = Options.keepOnAdd;
    m_editing.focusPageOne = Options.focusPageOne;
    // Only switching colour management off acts here: colours and filter are cleared, the button
    // is hidden and the bar is packed again. Switching it on does not load anything here.
    if (m_views.colorManage && !Options.colorManage) {
        Colors().Clear();
        ColorFilter().Clear();
        SetToolButtonVisible(m_colorButton, false);
        m_views.colorManage = false;
        PackToolBar(ToolBar1);
    }
    TdmSingle* dm = SingleDataModule();
    if (!dm) return;
    dm->SetNumberDisplayOptions(Options.moneyAutoZero, Options.moneyThousand, Options.quantityAutoZero,
                                Options.quantityThousand);
    // Detached and attached again, every grid and edit repaints its texts.
    for (qx::DataSource* source : dm->findChildren<qx::DataSource*>()) {
        qx::ClientDataSet* dataSet = source->dataSet();
        source->setDataSet(nullptr);
        source->setDataSet(dataSet);
    }
}

// ---------------------------------------------------------------- hooks of the views and printing

qx::Field* TfrmSingle::FieldOfTable(const QString& Table, const QString& Field)
{
    TdmSingle* dm = SingleDataModule();
    if (!dm || !Brokers()) return nullptr;
    // Fields are found only for the table named by the system value "M11_TABLE", compared
    // case-insensitively.
    if (Table.compare(Brokers()->GetSysValue(QStringLiteral("M11_TABLE")), Qt::CaseInsensitive) != 0) return nullptr;
    return dm->cdsMain->findField(Field);
}

void TfrmSingle::miAttachmentsClick(QObject*)
{
    OpenAttachments();
}

void TfrmSingle::OpenAttachments()
{
    // Open does nothing when CanOpen refuses.
    m_attachments->Open();
    // Files may have come or gone; the command's check mark is no toggle.
    ShowAttachmentMark();
}

bool TfrmSingle::HasAttachments()
{
    return m_attachments->Has();
}

void TfrmSingle::LoadAttachmentKeys()
{
    m_attachments->LoadKeys();
}
void TfrmSingle::RequireComboFields()
{
    const QString comboFields = m_udf->RequiredComboFields();
    // Required fields are added only when there are combo fields.
    if (!comboFields.isEmpty()) AddRequiredFields(comboFields);
}

void TfrmSingle::UpdateBatchMenu()
{
    const bool browsing = FormState() == fsBrowse;
    const QAction* directPrint = findChild<QAction*>(QStringLiteral("miDirectPrint"));
    // Batch print needs enabled direct print, an enabled print button and a report program.
    miBBPrint->setEnabled(directPrint && directPrint->isEnabled() && btnPrint->isEnabled() &&
                          !Session().reportProgram.isEmpty());
    // Select all and unselect all also need the browse state, and the data module shows the
    // selection marks only while they are enabled.
    miBBSelectAll->setEnabled(browsing && miBBPrint->isEnabled());
    miBBUnSelectAll->setEnabled(miBBSelectAll->isEnabled());
    if (TdmSingle* dm = SingleDataModule()) dm->SetShowSelection(miBBSelectAll->isEnabled());
}

qx::Variant TfrmSingle::QueryUserFieldValue(const QString& QueryName, const QStringList& RelatedValues)
{
    TdmSingle* dm = SingleDataModule();
    // No data module, or no value from the query, gives an empty variant.
    return dm ? dm->QueryUDFValue(QueryName, RelatedValues).value_or(qx::Variant()) : qx::Variant();
}

void TfrmSingle::UpdateUserFields(qx::Field* Field)
{
    m_udf->Recompute(Field);
}

qx::Field* TfrmSingle::FieldOfReference(const QString& Text)
{
    const int dot = int(Text.indexOf(u'.'));
    if (dot < 0) return nullptr;
    const QString field = Text.mid(dot + 1);
    // The part after the first dot loses its last character. Example: "T.NAMEx" gives table "T"
    // and field "NAME". Text with no dot, or with nothing after the dot, gives null.
    return field.isEmpty() ? nullptr : FieldOfTable(Text.left(dot), field.left(field.size() - 1));
}

void TfrmSingle::ApplyColorFilter()
{
    // The previous condition is kept so it can be reapplied if the new query is refused.
    const QString previous = BrowseQuery().condition;
    TQueryRequest request;
    request.condition =
        ColorFilterCondition(ColorFilter().ChosenValues(), ColorFilter().BaseCondition(BrowseQuery().condition),
                             Brokers() ? Brokers()->CompanyCode() : QString());
    request.order = BrowseQuery().order;
    // The row limit comes from the system value "SYS151"; text that is not a number gives 0.
    request.topRows = Brokers() ? Brokers()->GetSysValue(QStringLiteral("SYS151")).trimmed().toInt() : 0;
    // On success the filter records the condition that was applied.
    if (ApplyQueryRequest(request)) {
        ColorFilter().Applied(BrowseQuery().condition);
        return;
    }
    // The list they had comes back, and the user learns why.
    const QString refused = QStringLiteral("颜色筛选出错！！");
    WriteAlertLog(QStringLiteral("SingleCF-ColorFilter"), refused + QLatin1Char(' ') + request.condition);
    ShowBrokerMessage(QStringLiteral("E"), QStringLiteral("000032"),
                      {ConvertByUIMode(qx::Variant(refused)).toString()});
    request.condition = previous;
    ApplyQueryRequest(request);
}

void TfrmSingle::RefreshColorFilter(QAction* Item)
{
    // Reopening the list would lose a record in change.
    if (FormState() != fsBrowse) return;
    // Only the chosen item's value stays selected before the filter is applied again.
    ColorFilter().ChooseOnly(Item);
    ApplyColorFilter();
}
void TfrmSingle::AfterStartQuery() {}
void TfrmSingle::FollowLink(TFDBGrid*, qx::ClientDataSet*)
{
    m_links->Follow();
}
void TfrmSingle::RunSavedCondition(QAction* MenuItem)
{
    TQueryRequest request;
    // The request runs only when a saved condition is found for the item.
    if (m_query->SavedCondition(MenuItem, request.condition, request.order, request.topRows))
        ApplyQueryRequest(request);
}

namespace {

// The document-type and link look-ups over the form's brokers.
TDocTypeLookups DocTypeLookupsOf(const TfrmSingle& form)
{
    TBrokers* brokers = form.Brokers();
    const QString company = brokers ? brokers->ThirdLogin() : QString();
    // Without brokers the query returns no rows. With brokers, each statement goes through
    // "SimpleSql" with the third login as company.
    auto query = [brokers, company](const QString& statement, const QString& fields) -> QList<QList<qx::Variant>> {
        if (!brokers) return {};
        return AnswerRows(brokers->CallCounter(
            QStringLiteral("SimpleSql"), qx::Variant::array({qx::Variant(statement), qx::Variant(fields),
                                                             qx::Variant(company), qx::Variant(QStringLiteral("N"))})));
    };
    // Without brokers every system value is empty.
    auto sysValue = [brokers](const QString& name) { return brokers ? brokers->GetSysValue(name) : QString(); };
    return TDocTypeLookups(query, sysValue, company);
}

}  // namespace

void TfrmSingle::DocTypeName(const QString& DocType, const QString& Second, qx::Variant& Result)
{
    Result = DocTypeLookupsOf(*this).Name(DocType, Second);
}

void TfrmSingle::DocTypeSettings(const QString& DocType, const QString& Second, qx::Variant& Result)
{
    Result = DocTypeLookupsOf(*this).Settings(DocType, Second);
}

void TfrmSingle::LinkValues(const QString& Program, const QString& Kind, QString& List, const QString& Where)
{
    // The values are appended to List, not assigned.
    List += DocTypeLookupsOf(*this).LinkValues(Program, Kind, Where);
}

void TfrmSingle::PrintFormatKey(QString& Value)
{
    // Value is cleared first, so every early return leaves it empty.
    Value.clear();
    TdmSingle* dm = SingleDataModule();
    if (!dm || !dm->cdsMain->isActive()) return;
    QString name = m_views.formatKeyOverride;
    // Without an override, the first word of the first key field is used. Example: "NO DESC, LINE"
    // gives "NO".
    if (name.isEmpty()) name = dm->KeyFields().section(u',', 0, 0).trimmed().section(u' ', 0, 0);
    if (qx::Field* field = dm->cdsMain->findField(name)) Value = field->asString();
}

void TfrmSingle::BuildVoucherFormats(QAction* Menu, bool Rebuild)
{
    // A null menu is ignored.
    if (!Menu) return;
    VoucherFormats().Build(Menu->menu(), Rebuild);
}
void TfrmSingle::CreateColorComponents()
{
    try {
        Colors().Load();
        ColorFilter().Build();
    } catch (const std::exception& e) {
        // Without its conditions the screen shows its own colours.
        Colors().Clear();
        ColorFilter().Clear();
        WriteAlertLog(QStringLiteral("SingleCF-Colors"), QString::fromUtf8(e.what()));
        CodePageMessageDlg(QString::fromUtf8(e.what()), qx::DialogKind::Error, qx::mbOK);
    }
}

void TfrmSingle::MenuItem1Click(QObject*)
{
    BuildVoucherFormats(miVoucherFormats, false);
}

void TfrmSingle::popPrintPopup(QObject*)
{
    // The pop-up's last action is the voucher-format item.
    BuildVoucherFormats(popPrint->actions().last(), false);
}

void TfrmSingle::P1Click(QObject*)
{
    UpdateBatchMenu();
}

void TfrmSingle::miBBPrintClick(QObject*)
{
    TdmSingle* dm = SingleDataModule();
    // The selection is read before the dataset moves. Controls are disabled so the grid does not
    // repaint at each record.
    const QList<qx::Bookmark> selected = gdHead->SelectedList();
    if (!dm || selected.isEmpty()) return;
    qx::ClientDataSet* ds = dm->cdsMain;
    ds->disableControls();
    try {
        for (const qx::Bookmark& bookmark : selected) {
            // Bookmarks that are no longer valid are skipped.
            if (!ds->bookmarkValid(bookmark)) continue;
            ds->gotoBookmark(bookmark);
            DoPrint();
        }
    } catch (...) {
        // The selection is cleared and controls are enabled on both the normal and the throwing
        // path.
        gdHead->UnselectAll();
        ds->enableControls();
        throw;
    }
    gdHead->UnselectAll();
    ds->enableControls();
}

void TfrmSingle::btnColorQueryClick(QObject*)
{
    if (!ColorFilter().Available()) return;
    bool colorManage = m_views.colorManage;
    // Run may switch colour management off through its argument. When it does, colours are cleared
    // and the button is hidden, but the chosen filter is still applied.
    if (!ColorFilter().Run(colorManage)) return;
    if (!colorManage) {
        Colors().Clear();
        SetToolButtonVisible(m_colorButton, false);
        m_views.colorManage = false;
        PackToolBar(ToolBar1);
    }
    ApplyColorFilter();
}

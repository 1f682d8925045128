// TfrmBase: construction of the designed components (menu, tool bar,
// status bar) and the life-cycle handlers. The command flows are in
// BaseCFCommands.cpp, rights and fields in BaseCFRights.cpp, views,
// settings and documents in BaseCFViews.cpp.

#include "forms/framework/BaseCF.h"
#include "platform/core/ExceptionBarrier.h"

#include "controls/StatusBar.h"
#include "forms/framework/BaseFieldLists.h"
#include "forms/framework/BaseImages.h"
#include "forms/framework/BaseQuickLocate.h"
#include "forms/framework/HandlerBinding.h"
#include "lib/CodePages.h"
#include "settings/MT_Doc.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every designed menu item and tool bar component carries this tag.
constexpr int kDesignTag = 2000;

// Every menu, item, separator, tool bar, tool button and the status bar built here gets the
// dynamic property Tag = 2000.
void MarkDesigned(QObject* component)
{
    component->setProperty("Tag", kDesignTag);
}

struct StatusPanelDesign {
    const char* text;
    int width;
};

// One entry per status panel, in display order. Only the 400-wide panel, index 1, gets true as
// AddPanel's third argument. "0/0" is the starting position/count.
constexpr StatusPanelDesign kStatusPanels[TfrmBase::kStatusPanelCount] = {
    {"浏览", 40}, {"", 400}, {"单据笔数", 50}, {"0/0", 50}, {"", 60}};

}  // namespace

TfrmBase::TfrmBase(QWidget* parent) : TfrmRadical(parent)
{
    // Order matters here. The components must exist before quick locate is built over the form,
    // and BindHandlers connects buttons and actions that CreateComponents made. qxSearchDialog1
    // and QxUserIntl1 only point at objects the quick locate holds.
    CreateComponents();
    m_quickLocate = std::make_unique<TBaseQuickLocate>(*this, *this);
    qxSearchDialog1 = m_quickLocate->Dialog();
    QxUserIntl1 = m_quickLocate->Texts();
    BindHandlers();
    // Routed through a virtual method so descendants can override the close query.
    OnCloseQuery = [this](QObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
}

TfrmBase::~TfrmBase()
{
    NotifyDestroyOnce();
}

void TfrmBase::CreateComponents()
{
    // Call order fixes the vertical order: menu bar through setMenuBar, tool bar, client area with
    // stretch 1 (it takes all spare height), then the status bar at the bottom.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    CreateMenu();
    CreateToolBar();
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    m_layout->addWidget(ClientArea, 1);
    CreateStatusBar();
}

QAction* TfrmBase::AddMenuItem(QMenu* Menu, const char* Name, const QString& Caption, const QKeySequence& ShortCut,
                               int ImageIndex)
{
    auto* item = new QAction(Caption, this);
    item->setObjectName(QLatin1String(Name));
    item->setShortcut(ShortCut);
    // A negative index, the default, leaves the item without an icon.
    if (ImageIndex >= 0) item->setIcon(BaseImageIcon(ImageIndex));
    MarkDesigned(item);
    qx::setOwner(item, this);
    Menu->addAction(item);
    // The form carries the shortcuts too, so that they work wherever the
    // focus is inside the form, with or without the menu bar shown.
    addAction(item);
    return item;
}

void TfrmBase::CreateMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MarkDesigned(MainMenu);
    qx::setOwner(MainMenu, this);
    m_layout->setMenuBar(MainMenu);

    // The name goes on both the menu and its menu action, so either can be found by name.
    // GroupIndex is stored as a dynamic property.
    auto topMenu = [this](const char* name, const QString& caption, int group) {
        auto* menu = new QMenu(caption, MainMenu);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        menu->setProperty("GroupIndex", group);
        MarkDesigned(menu);
        qx::setOwner(menu, this);
        MainMenu->addMenu(menu);
        return menu;
    };
    // Separators get a name, the tag and the owner like real items.
    auto separator = [this](QMenu* menu, const char* name) {
        QAction* item = menu->addSeparator();
        item->setObjectName(QLatin1String(name));
        MarkDesigned(item);
        qx::setOwner(item, this);
        return item;
    };

    MenuItem1 = topMenu("MenuItem1", QStringLiteral("资料(&D)"), 11);
    miAdd = AddMenuItem(MenuItem1, "miAdd", QStringLiteral("新增(&A)"), QKeySequence(Qt::Key_F5), 0);
    miQuery = AddMenuItem(MenuItem1, "miQuery", QStringLiteral("查询(&Q)"), QKeySequence(Qt::Key_F6), 1);
    miEdit = AddMenuItem(MenuItem1, "miEdit", QStringLiteral("更改(&E)"), QKeySequence(Qt::Key_F7), 2);
    miDelete = AddMenuItem(MenuItem1, "miDelete", QStringLiteral("删除(&D)"), QKeySequence(Qt::Key_F8), 3);
    miViewItem = AddMenuItem(MenuItem1, "miViewItem", QStringLiteral("查看文档(&V)"), QKeySequence(Qt::Key_F10));
    miViewItem->setVisible(false);
    shit = separator(MenuItem1, "shit");
    miFirst = AddMenuItem(MenuItem1, "miFirst", QStringLiteral("第一个(&F)"), QKeySequence(Qt::CTRL | Qt::Key_H), 5);
    // Prior and next have no shortcut key; they are reached through the menu or the tool buttons.
    miPrior = AddMenuItem(MenuItem1, "miPrior", QStringLiteral("上一个(&P)"), QKeySequence(), 6);
    miNext = AddMenuItem(MenuItem1, "miNext", QStringLiteral("下一个(&N)"), QKeySequence(), 7);
    miLast = AddMenuItem(MenuItem1, "miLast", QStringLiteral("最后一个(&L)"), QKeySequence(Qt::CTRL | Qt::Key_E), 8);
    N9 = separator(MenuItem1, "N9");
    NG = AddMenuItem(MenuItem1, "NG", QStringLiteral("保存视图(&G)"), QKeySequence());

    MenuItem11 = topMenu("MenuItem11", QStringLiteral("功能(&F)"), 12);
    miToolBar = AddMenuItem(MenuItem11, "miToolBar", QStringLiteral("工具栏(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Checked from the start, since the tool bar is created visible.
    miToolBar->setCheckable(true);
    miToolBar->setChecked(true);
    miManager =
        AddMenuItem(MenuItem11, "miManager", QStringLiteral("管理字段(&M)"), QKeySequence(Qt::CTRL | Qt::Key_M));
    miManager->setCheckable(true);
    mnSp = separator(MenuItem11, "mnSp");
    mnSearch = AddMenuItem(MenuItem11, "mnSearch", QStringLiteral("快速定位(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F));

    MenuItem16 = topMenu("MenuItem16", QStringLiteral("退出(&X)"), 100);
    miExit = AddMenuItem(MenuItem16, "miExit", QStringLiteral("退出(&X)"), QKeySequence());
}

QToolButton* TfrmBase::AddToolButton(const char* Name, const QString& Hint, int ImageIndex)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(Name));
    button->setToolTip(Hint);
    button->setAutoRaise(true);
    button->setFixedSize(25, 25);
    button->setIconSize(QSize(kBaseImageSize, kBaseImageSize));
    button->setIcon(BaseImageIcon(ImageIndex));
    MarkDesigned(button);
    qx::setOwner(button, this);
    ToolBar1->addWidget(button);
    return button;
}

QAction* TfrmBase::AddToolSeparator(const char* Name)
{
    // A separator of width 8.
    auto* gap = new QWidget(ToolBar1);
    gap->setFixedWidth(8);
    QAction* separator = ToolBar1->addWidget(gap);
    separator->setObjectName(QLatin1String(Name));
    MarkDesigned(separator);
    qx::setOwner(separator, this);
    return separator;
}

void TfrmBase::CreateToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(kBaseImageSize, kBaseImageSize));
    MarkDesigned(ToolBar1);
    qx::setOwner(ToolBar1, this);
    m_layout->addWidget(ToolBar1);

    btnAdd = AddToolButton("btnAdd", QStringLiteral("新增"), 0);
    // Add starts disabled.
    btnAdd->setEnabled(false);
    btnQuery = AddToolButton("btnQuery", QStringLiteral("查询"), 1);
    btnEdit = AddToolButton("btnEdit", QStringLiteral("更改"), 2);
    btnDelete = AddToolButton("btnDelete", QStringLiteral("删除"), 3);
    btnPrint = AddToolButton("btnPrint", QStringLiteral("打印"), 4);
    ToolButton1 = AddToolSeparator("ToolButton1");
    btnFirst = AddToolButton("btnFirst", QStringLiteral("第一个"), 5);
    btnPrior = AddToolButton("btnPrior", QStringLiteral("上一个"), 6);
    btnNext = AddToolButton("btnNext", QStringLiteral("下一个"), 7);
    btnLast = AddToolButton("btnLast", QStringLiteral("最后一个"), 8);
    btnReFresh = AddToolButton("btnReFresh", QStringLiteral("重取"), 9);
    ToolButton6 = AddToolSeparator("ToolButton6");
}

void TfrmBase::CreateStatusBar()
{
    Status = new TStatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    MarkDesigned(Status);
    qx::setOwner(Status, this);
    for (const StatusPanelDesign& design : kStatusPanels)
        Status->AddPanel(QString::fromUtf8(design.text), design.width, design.width >= 400);
    m_layout->addWidget(Status);
}

void TfrmBase::BindHandlers()
{
    // Each tool button's clicked signal is bound by handler name from this table.
    const struct {
        QObject* component;
        const char* handler;
    } toolButtons[] = {{btnAdd, "miAddClick"},       {btnQuery, "miQueryClick"}, {btnEdit, "miEditClick"},
                       {btnDelete, "miDeleteClick"}, {btnFirst, "miFirstClick"}, {btnPrior, "miPriorClick"},
                       {btnNext, "miNextClick"},     {btnLast, "miLastClick"}};
    for (const auto& binding : toolButtons)
        BindHandler(binding.component, "clicked", this, QLatin1String(binding.handler));

    // Each listed item's triggered signal goes to BindHandlerByName with the suffix "Click". The
    // form declares a handler named after each item with that suffix, such as miAddClick and
    // NGClick.
    for (QAction* item : {miAdd, miQuery, miEdit, miDelete, miViewItem, miFirst, miPrior, miNext, miLast, NG, miToolBar,
                          miManager, mnSearch, miExit})
        BindHandlerByName(item, "triggered", QStringLiteral("Click"), this);
    // Opening the 功能 menu decides whether quick locate is possible.
    connect(MenuItem11, &QMenu::aboutToShow, this,
            qx::guardedSlot(QStringLiteral("MenuItem11Click"), [this] { MenuItem11Click(MenuItem11); }));
}

QLabel* TfrmBase::StatusPanel(int Index) const
{
    // Panel can give null. StatusText then returns an empty string, and SetStatusText does
    // nothing.
    return Status->Panel(Index);
}

QString TfrmBase::StatusText(int Index) const
{
    const QLabel* panel = StatusPanel(Index);
    return panel ? panel->text() : QString();
}

void TfrmBase::SetStatusText(int Index, const QString& Text)
{
    if (QLabel* panel = StatusPanel(Index)) panel->setText(Text);
}

int TfrmBase::ImageGlyph(int ImageIndex)
{
    return BaseImageGlyph(ImageIndex);
}

// ---------------------------------------------------------------- life cycle

void TfrmBase::FormCreate(QObject* Sender)
{
    // Rights are applied only after the radical form has finished its own creation.
    TfrmRadical::FormCreate(Sender);
    ApplyRights();
}

void TfrmBase::FormShow(QObject* Sender)
{
    TfrmRadical::FormShow(Sender);
}

void TfrmBase::FormClose(QObject* Sender, qx::CloseAction& Action)
{
    TfrmRadical::FormClose(Sender, Action);
    // The query form is freed only when this form owns it. The member is cleared first, so nothing
    // reaches the form while it is being freed.
    if (m_queryForm && qx::ownerOf(m_queryForm) == this) {
        TQXForm* queryForm = m_queryForm;
        m_queryForm = nullptr;
        qx::freeComponent(queryForm);
    }
}

void TfrmBase::ReadHostConfiguration()
{
    // Whatever the host configuration set, these flags are reset here: item documents on, no
    // failed save, no preview.
    TfrmRadical::ReadHostConfiguration();
    m_itemFields.itemDocuments = true;
    m_editing.saveFailed = false;
    m_editing.preview = false;
}

// ---------------------------------------------------------------- state

void TfrmBase::SetFormState(quint8 State)
{
    m_formState = State;
    // The state is always stored, but a zero from ShownFormState leaves the status panel and
    // command states untouched.
    const int shown = ShownFormState(State);
    if (shown != 0) ShowFormState(quint8(shown));
}

void TfrmBase::ShowFormState(quint8 State)
{
    QString text = FormStateText(State, UICodePage());
    // The text is converted only under a Chinese UI code page on a form already converted.
    const bool chinese = CodePageId(UICodePage()).isChinese();
    if (chinese && FCodePageConverted) text = ConvertByUIMode(qx::Variant(text)).toString();
    SetStatusText(0, text);
    UpdateCommandStates();
}

void TfrmBase::SetRequiredFields(const QString& Spec)
{
    // Compared with the stored, already merged list. A spec that is not in merged form is merged
    // again even when equal in content.
    if (Spec == m_requiredFields) return;
    m_requiredFields = MergeRequiredFields(Spec);
}

void TfrmBase::AddRequiredFields(const QString& Spec)
{
    // With "cdsMain:A" stored, adding "cdsMain:B" passes "cdsMain:A;cdsMain:B" to the merge, which
    // yields one item per dataset with each field once.
    SetRequiredFields(m_requiredFields + QLatin1Char(';') + Spec);
}

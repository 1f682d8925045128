/*
 * Builds the query dialog's widgets in code, then serves the owning screen's calls. InitQuery
 * takes the dataset and table, reads the fields, loads the saved schemes and fills the grid
 * catalogue. ExecuteQuery shows the form modally and, on OK, returns the condition passed through
 * the owner's converter together with the sort order. DoCondition fills FCondition, FFullCondition
 * and FOrderBy from whichever page is active, and BBOKClick runs it before the form closes.
 * Message texts live in the hidden moMsgLNG editor, one line per index, and the built-in lines
 * fill any line that is empty.
 */
#include "forms/query/QxQBE.h"

#include "forms/query/LongEntryHints.h"
#include "forms/query/QueryValueBox.h"

#include "controls/ChkList.h"
#include "controls/ExtPage.h"
#include "controls/QrxEdit.h"
#include "controls/QxRadioGroup.h"
#include "controls/StringAlignGrid.h"
#include "forms/framework/QXDialogControls.h"
#include "forms/framework/RadicalCF.h"
#include "lang/CodeConverter.h"
#include "lib/CodePages.h"
#include "platform/core/Component.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/NamedControl.h"
#include "query/AdvancedQuery.h"
#include "query/OrderBy.h"
#include "query/QueryOperators.h"
#include "query/QueryPickList.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Choices offered for the row limit; 500 is also the constructor's choice and GetTopRow's
// fallback.
const QStringList kTopRowItems = {QStringLiteral("500"), QStringLiteral("0"),    QStringLiteral("100"),
                                  QStringLiteral("200"), QStringLiteral("1000"), QStringLiteral("1500")};

// Written where the language package has no text for them.
const QStringList kDefaultMessageLines = {
    QStringLiteral("请输入条件值!"),
    QStringLiteral("保存查询方案失败!"),
    QStringLiteral("方案名称"),
    QStringLiteral("建立日期"),
    QStringLiteral("开启查询方案失败, 方案内容不完整!"),
    QStringLiteral("确定删除查询方案: "),
    QStringLiteral("日期输入错误!"),
    QStringLiteral("年月输入错误!"),
    QStringLiteral("方案名不可空白!"),
    QStringLiteral("方案名不可超过20个字!"),
    QStringLiteral("方案名已存在!"),
    QStringLiteral("方案更名失败!"),
    QStringLiteral("操作符或条件关系须从列表中选择, 此行条件无法使用: 行 "),
    QStringLiteral("查询方案无法读取, 本次不提供查询方案: "),
};

}  // namespace

TQBEForm::TQBEForm(TfrmRadical* owner) : FOwner(owner)
{
    setObjectName(QStringLiteral("QBEForm"));
    if (owner) qx::setOwner(this, owner);
    SetCaption(QStringLiteral("设置查询条件"));
    resize(620, 420);
    // Set before the areas are built, so the child widgets created next start with this font.
    QFont designed = font();
    designed.setFamily(QStringLiteral("宋体"));
    designed.setPixelSize(12);
    setFont(designed);
    // The order matters: CreateSchemePanel creates m_longEntryHints, which CreateFreeTextPage
    // (through CreatePages) uses to watch its list boxes.
    CreateTopPanel();
    CreateButtons();
    CreateSchemePanel();
    CreatePages();
}

TQBEForm::~TQBEForm()
{
    NotifyDestroyOnce();
}

// ---------------------------------------------------------------- construction

void TQBEForm::CreateTopPanel()
{
    Panel2 = qx::named(new QWidget(this), this, "Panel2");
    // 33 pixels is the panel height that InitQuery adds or removes and that FormShow lays out
    // under.
    Panel2->setGeometry(0, 0, width(), 33);
    cbTopRow = qx::named(new TQxComboBox(Panel2), this, "cbTopRow");
    cbTopRow->setEditable(true);
    cbTopRow->addItems(kTopRowItems);
    cbTopRow->setCurrentText(QStringLiteral("500"));
    // Digits only: anything else cannot be a row count.
    cbTopRow->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), cbTopRow));
    cbTopRow->SetCaption(QStringLiteral("总信息笔数限制"));
    cbTopRow->SetBounds(120, 6, 90, 21);
}

void TQBEForm::CreateSchemePanel()
{
    pnlCondition = qx::named(new QWidget(this), this, "pnlCondition");
    lblCondition = qx::named(new TDialogLabel(pnlCondition), this, "lblCondition");
    lblCondition->setText(QStringLiteral(" 查询方案"));
    lblCondition->setGeometry(0, 0, 160, 18);
    // Every scheme button sits on row 18, just under the label, and each left edge is 25 pixels
    // after the one before.
    auto toolButton = [this](const char* name, const QString& caption, int left) {
        auto* button = qx::named(new QToolButton(pnlCondition), this, name);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setGeometry(left, 18, 25, 24);
        return button;
    };
    btnInsert = toolButton("btnInsert", QStringLiteral("保存(&N)"), 2);
    btnOpen = toolButton("btnOpen", QStringLiteral("开启(&O)"), 27);
    btnDelete = toolButton("btnDelete", QStringLiteral("删除(&D)"), 52);
    ToolButton1 = toolButton("ToolButton1", QString(), 77);
    // Wider than the others because its MenuButtonPopup mode adds a drop-down arrow beside the
    // glyph.
    ToolButton1->setGeometry(77, 18, 37, 24);
    btnInsert->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btnDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    ToolButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    mnList = qx::named(new QMenu(this), this, "mnList");
    // The action group makes the four view styles exclusive; large icons (N7) start checked.
    auto* styles = new QActionGroup(mnList);
    auto styleItem = [&](const char* name, const QString& caption, void (TQBEForm::*handler)(QObject*)) {
        QAction* item = qx::named(mnList->addAction(caption), this, name);
        item->setCheckable(true);
        styles->addAction(item);
        connect(item, &QAction::triggered, this,
                qx::guardedSlot(item->objectName(), [this, handler] { (this->*handler)(this); }));
        return item;
    };
    N7 = styleItem("N7", QStringLiteral("大型图标(&G)"), &TQBEForm::ViewIconExecute);
    N8 = styleItem("N8", QStringLiteral("小型图标(&M)"), &TQBEForm::ViewSmallIconExecute);
    N9 = styleItem("N9", QStringLiteral("清单(&L)"), &TQBEForm::ViewListExecute);
    N10 = styleItem("N10", QStringLiteral("详细信息(&D)"), &TQBEForm::ViewReportExecute);
    N7->setChecked(true);
    ToolButton1->setMenu(mnList);
    ToolButton1->setPopupMode(QToolButton::MenuButtonPopup);
    // Clicking the main part of ToolButton1 calls ToolButton1Click, while its arrow opens mnList.
    connect(ToolButton1, &QToolButton::clicked, this,
            qx::guardedSlot(QStringLiteral("ToolButton1Click"), [this] { ToolButton1Click(ToolButton1); }));
    connect(btnInsert, &QToolButton::clicked, this,
            qx::guardedSlot(QStringLiteral("btnInsertClick"), [this] { btnInsertClick(btnInsert); }));
    connect(btnOpen, &QToolButton::clicked, this,
            qx::guardedSlot(QStringLiteral("btnOpenClick"), [this] { btnOpenClick(btnOpen); }));
    connect(btnDelete, &QToolButton::clicked, this,
            qx::guardedSlot(QStringLiteral("btnDeleteClick"), [this] { btnDeleteClick(btnDelete); }));

    lstCondition = qx::named(new QTreeWidget(pnlCondition), this, "lstCondition");
    lstCondition->setColumnCount(2);
    lstCondition->setRootIsDecorated(false);
    lstCondition->setSortingEnabled(true);
    lstCondition->sortByColumn(0, Qt::AscendingOrder);
    // A selected scheme's name is edited in place with the edit key or a click on the selected
    // item, and the edit reaches RenameScheme through itemChanged.
    lstCondition->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(lstCondition, &QTreeWidget::itemDoubleClicked, this,
            qx::guardedSlot(QStringLiteral("btnOpenClick"), [this] { btnOpenClick(lstCondition); }));
    // itemChanged is sent for any data change of an item in the tree, not only for edits, so only
    // changes to column 0, the name, are passed on.
    connect(lstCondition, &QTreeWidget::itemChanged, this,
            qx::guardedSlot(QStringLiteral("RenameScheme"), [this](QTreeWidgetItem* item, int column) {
                if (column == 0) RenameScheme(item, item->text(0));
            }));
    m_schemeViews = new TSchemeListViews(lstCondition);
    m_longEntryHints = new TLongEntryHints(this);
    // Both the tree and the icon view that m_schemeViews provides get hints for names too long for
    // their place.
    m_longEntryHints->Watch(lstCondition);
    m_longEntryHints->Watch(m_schemeViews->IconView());
    // Opening from the scheme views goes to the same handler as a double click in the tree.
    connect(m_schemeViews, &TSchemeListViews::Opened, this,
            qx::guardedSlot(QStringLiteral("btnOpenClick"), [this] { btnOpenClick(lstCondition); }));
}

void TQBEForm::CreatePages()
{
    ExtPageControl1 = qx::named(new TExtPageControl(this), this, "ExtPageControl1");
    ExtPageControl1->SetTabHeight(24);
    auto page = [this](const char* name, const QString& caption) {
        auto* sheet = qx::named(new TTabSheet(ExtPageControl1), this, name);
        sheet->SetCaption(caption);
        return sheet;
    };
    TabSheet1 = page("TabSheet1", QStringLiteral("一般选项"));
    TabSheet2 = page("TabSheet2", QStringLiteral("高级设置"));
    TabSheet3 = page("TabSheet3", QStringLiteral("单身设置"));
    TabSheet30 = page("TabSheet30", QString());
    // These two pages exist for code that looks them up, but their tabs are never offered;
    // FormCreate hides TabSheet3 again.
    TabSheet3->SetTabVisible(false);
    TabSheet30->SetTabVisible(false);
    CreateGridPage();
    CreateFreeTextPage();
    CreateKeyFilterPage();
}

void TQBEForm::CreateGridPage()
{
    sg1 = qx::named(new TStringAlignGrid(TabSheet1), this, "sg1");
    sg1->SetColCount(4);
    // Column widths in grid order: field, operator, value and connective.
    const int widths[] = {131, 88, 187, 32};
    for (int col = 0; col < 4; ++col) sg1->setColumnWidth(col, widths[col]);
    sg1->verticalHeader()->setDefaultSectionSize(20);
    sg1->setGeometry(0, 0, 460, 300);
    moMsgLNG = qx::named(new QPlainTextEdit(TabSheet1), this, "moMsgLNG");
    // Until FormCreate loads the language text, the hidden editor holds the built-in lines joined
    // by newlines.
    moMsgLNG->setPlainText(kDefaultMessageLines.join(QLatin1Char('\n')));
    moMsgLNG->hide();
    PrepareGrid();
}

void TQBEForm::CreateFreeTextPage()
{
    QWidget* sheet = TabSheet2;
    cboField = qx::named(new QComboBox(sheet), this, "cboField");
    cboField->setGeometry(4, 6, 170, 21);
    CbOperator = qx::named(new QComboBox(sheet), this, "CbOperator");
    // Placeholder operator words; FormCreate replaces them with the language's pick-list words.
    for (int i = 0; i < 9; ++i) CbOperator->addItem(PageOneOperator(i)->shown);
    CbOperator->setGeometry(178, 6, 90, 21);
    cboValue = qx::named(new QComboBox(sheet), this, "cboValue");
    cboValue->setEditable(true);
    // Accepts an optional minus sign, digits and one decimal point, so "-12.5" passes and "1e3"
    // does not. It is created once and parented to cboValue, but not installed here.
    m_numberValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d*")), cboValue);
    m_valueBox = std::make_unique<TQueryValueBox>(cboValue);
    cboValue->installEventFilter(this);
    // Any edit clears the refusal, so a refused text only swallows the one click that took the
    // focus away.
    connect(cboValue, &QComboBox::editTextChanged, this, [this] { m_valueRefused = false; });
    cboValue->setGeometry(272, 6, 120, 21);
    ckbValue = qx::named(new QCheckBox(sheet), this, "ckbValue");
    // Shares cboValue's place and starts hidden.
    ckbValue->setGeometry(272, 6, 120, 21);
    ckbValue->hide();
    rgLogic = qx::named(new TQxRadioGroup(sheet), this, "rgLogic");
    rgLogic->setTitle(QStringLiteral("条件关系"));
    rgLogic->SetItems({QStringLiteral("AND"), QStringLiteral("OR")});
    rgLogic->SetColumns(2);
    rgLogic->SetItemIndex(0);
    rgLogic->setGeometry(4, 30, 150, 40);
    BBClear = qx::named(new TDialogButton(sheet), this, "BBClear");
    BBClear->setText(QStringLiteral("清除(&L)"));
    BBClear->setGeometry(240, 40, 70, 24);
    BbAssign = qx::named(new TDialogButton(sheet), this, "BbAssign");
    BbAssign->setText(QStringLiteral("添加(&A)"));
    BbAssign->setGeometry(316, 40, 70, 24);
    Memo1 = qx::named(new QPlainTextEdit(sheet), this, "Memo1");
    Memo1->setGeometry(4, 74, 450, 100);
    chkBody = qx::named(new QCheckBox(QStringLiteral("含单身筛选条件"), sheet), this, "chkBody");
    chkBody->hide();
    auto* sortLabel = qx::named(new TDialogLabel(sheet), this, "Label1");
    sortLabel->setText(QStringLiteral("设置排序字段"));
    sortLabel->setGeometry(4, 180, 200, 16);
    ListBox1 = qx::named(new QListWidget(sheet), this, "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setGeometry(4, 198, 200, 100);
    ListBox2 = qx::named(new TFCheckListBox(sheet), this, "ListBox2");
    ListBox2->setGeometry(250, 198, 200, 100);
    ListBox2->setDragDropMode(QAbstractItemView::InternalMove);
    // m_longEntryHints already exists here because CreateSchemePanel ran first.
    m_longEntryHints->Watch(ListBox1);
    m_longEntryHints->Watch(ListBox2);
    SpeedButton1 = qx::named(new QToolButton(sheet), this, "SpeedButton1");
    SpeedButton1->setText(QStringLiteral(">"));
    SpeedButton1->setGeometry(212, 220, 30, 24);
    SpeedButton2 = qx::named(new QToolButton(sheet), this, "SpeedButton2");
    SpeedButton2->setText(QStringLiteral("<"));
    SpeedButton2->setGeometry(212, 250, 30, 24);

    connect(cboField, &QComboBox::currentIndexChanged, this,
            qx::guardedSlot(QStringLiteral("FieldSelected"), [this](int index) { FieldSelected(index); }));
    connect(BbAssign, &QPushButton::clicked, this,
            qx::guardedSlot(QStringLiteral("BbAssignClick"), [this] { BbAssignClick(BbAssign); }));
    connect(BBClear, &QPushButton::clicked, this,
            qx::guardedSlot(QStringLiteral("BBClearClick"), [this] { BBClearClick(BBClear); }));
    connect(SpeedButton1, &QToolButton::clicked, this,
            qx::guardedSlot(QStringLiteral("SpeedButton1Click"), [this] { SpeedButton1Click(SpeedButton1); }));
    connect(SpeedButton2, &QToolButton::clicked, this,
            qx::guardedSlot(QStringLiteral("SpeedButton2Click"), [this] { SpeedButton2Click(SpeedButton2); }));
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            qx::guardedSlot(QStringLiteral("SpeedButton1Click"), [this] { SpeedButton1Click(ListBox1); }));
    connect(ListBox2, &QListWidget::itemDoubleClicked, this,
            qx::guardedSlot(QStringLiteral("SpeedButton2Click"), [this] { SpeedButton2Click(ListBox2); }));
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            qx::guardedSlot(QStringLiteral("UpdateLogicState"), [this] { UpdateLogicState(); }));
    // Run once now so the logic group starts out matching the empty Memo1.
    UpdateLogicState();
}

void TQBEForm::CreateKeyFilterPage()
{
    // Eight key-filter rows; no condition is built from them, and a screen
    // may hide some of them.
    for (int row = 1; row <= 8; ++row) {
        // Rows are 26 pixels apart from 6, so row 8 starts at 6 + 7 * 26 = 188.
        const int top = 6 + (row - 1) * 26;
        auto* label = new QLabel(TabSheet30);
        // The names carry the row number, such as lblKeyField3, cboKeyFilter3 and edKeyValue3, so
        // each row's controls can be found by name.
        qx::named(label, this, QStringLiteral("lblKeyField%1").arg(row).toLatin1().constData());
        label->setGeometry(4, top, 100, 21);
        auto* filter = new QComboBox(TabSheet30);
        qx::named(filter, this, QStringLiteral("cboKeyFilter%1").arg(row).toLatin1().constData());
        filter->addItems({QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("="), QStringLiteral(">="),
                          QStringLiteral(">"), QStringLiteral("like")});
        filter->setGeometry(108, top, 60, 21);
        auto* value = new QLineEdit(TabSheet30);
        qx::named(value, this, QStringLiteral("edKeyValue%1").arg(row).toLatin1().constData());
        value->setGeometry(172, top, 150, 21);
    }
}

void TQBEForm::CreateButtons()
{
    Panel1 = qx::named(new QWidget(this), this, "Panel1");
    BBOK = qx::named(new TDialogButton(Panel1), this, "BBOK");
    BBOK->setText(QStringLiteral("确定(&O)"));
    BBCancel = qx::named(new TDialogButton(Panel1), this, "BBCancel");
    BBCancel->setText(QStringLiteral("取消(&C)"));
    // Cancel closes the form through its modal result alone. OK has no modal result, so the form
    // stays open until BBOKClick sets mrOk after its checks.
    BBCancel->SetModalResult(qx::mrCancel);
    BBCancel->SetCancel(true);
    // OK builds the texts before the form closes.
    connect(BBOK, &QPushButton::clicked, this,
            qx::guardedSlot(QStringLiteral("BBOKClick"), [this] { BBOKClick(BBOK); }));
}

void TQBEForm::FormCreate(QObject* Sender)
{
    TQXForm::FormCreate(Sender);
    // The operator words come from the language package, with the built-in pick list as fallback,
    // and feed the operator column of the grid.
    FOperatorPickList = PickListLines(
        LangText(QStringLiteral("TQBEForm"), QStringLiteral("C_Operators"), DefaultOperatorPickListText()));
    sg1->SetColumnPickList(1, FOperatorPickList);
    // The free-text page offers the first nine operators in the same words.
    CbOperator->clear();
    // When the language list has fewer than nine lines, the missing operators keep
    // PageOneOperator's words.
    for (int i = 0; i < 9; ++i)
        CbOperator->addItem(i < FOperatorPickList.size() ? PickListShownText(FOperatorPickList[i])
                                                         : PageOneOperator(i)->shown);
    sg1->SetColumnPickList(3, ConnectivePickList());
    sg1->SetCells(0, 0, LangText(QStringLiteral("TQBEForm"), QStringLiteral("Cells00"), QStringLiteral("查询字段")));
    sg1->SetCells(1, 0, LangText(QStringLiteral("TQBEForm"), QStringLiteral("Cells10"), QStringLiteral("操作符")));
    sg1->SetCells(2, 0, LangText(QStringLiteral("TQBEForm"), QStringLiteral("Cells20"), QStringLiteral("条件")));
    sg1->SetCells(3, 0, QString());
    // The language text keeps CRLF line breaks; they become single newlines because MessageLine
    // splits on '\n'.
    moMsgLNG->setPlainText(LangText(QStringLiteral("TQBEForm"), QStringLiteral("moMsgLngLines"),
                                    kDefaultMessageLines.join(QStringLiteral("\r\n")))
                               .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Cell (3, 1) is the first data row's connective, which starts as AND.
    sg1->SetCells(3, 1, QStringLiteral("AND"));
    // Code pages that are not Chinese get the wider label width of 22.
    const bool wide = !CodePageId(UICodePage()).isChinese();
    FLabelWidth = wide ? 22 : 14;
    TabSheet3->SetTabVisible(false);
}

void TQBEForm::FormShow(QObject* Sender)
{
    TQXForm::FormShow(Sender);
    // Runs only on the first show; repeating it would grow Memo1 by 10 pixels at every show.
    if (FFirstActivate) {
        FFirstActivate = false;
        ExtPageControl1->SetActivePage(TabSheet1);
        Memo1->setFixedHeight(Memo1->height() + 10);
    }
    // Layout: top panel, buttons at the bottom, schemes left, pages right.
    const int top = Panel2->isVisible() ? 33 : 0;
    Panel2->setGeometry(0, 0, width(), 33);
    Panel1->setGeometry(0, height() - 40, width(), 40);
    BBOK->setGeometry(width() - 180, 8, 80, 25);
    BBCancel->setGeometry(width() - 92, 8, 80, 25);
    pnlCondition->setGeometry(0, top, 160, height() - top - 40);
    lstCondition->setGeometry(0, 44, 160, pnlCondition->height() - 44);
    m_schemeViews->FollowGeometry();
    ExtPageControl1->setGeometry(164, top, width() - 164, height() - top - 40);
    sg1->setGeometry(0, 0, TabSheet1->width(), TabSheet1->height());
    // Set again here because by now MessageLine may return the translated headers.
    lstCondition->setHeaderLabels({MessageLine(2), MessageLine(3)});
    // The buttons show glyphs; their captions, translated by now, are hints.
    for (QToolButton* button : {btnInsert, btnOpen, btnDelete})
        button->setToolTip(QString(button->text()).remove(QLatin1Char('&')));
    WidenFieldBoxes();
}

void TQBEForm::WidenFieldBoxes()
{
    // Wide enough for the longest label and its SQL name, within the page.
    int widest = 0;
    for (int i = 0; i < cboField->count(); ++i)
        widest = qMax(widest, cboField->fontMetrics().horizontalAdvance(
                                  QString(cboField->itemText(i)).replace(QLatin1Char('\t'), QStringLiteral("    "))));
    cboField->setFixedWidth(qBound(170, widest + 60, 230));
    int operators = 0;
    for (int i = 0; i < CbOperator->count(); ++i)
        operators = qMax(operators, CbOperator->fontMetrics().horizontalAdvance(CbOperator->itemText(i)));
    CbOperator->setFixedWidth(qMax(90, operators + 35));
    // Each box starts 4 pixels right of the one before, and the value box takes the rest of the
    // page, but never less than 80 pixels.
    CbOperator->move(cboField->geometry().right() + 4, CbOperator->y());
    const int valueLeft = CbOperator->geometry().right() + 4;
    const int valueWidth = qMax(80, ExtPageControl1->width() - valueLeft - 14);
    cboValue->setGeometry(valueLeft, cboValue->y(), valueWidth, cboValue->height());
    ckbValue->setGeometry(valueLeft, ckbValue->y(), valueWidth, ckbValue->height());
    // The drop-down list may be wider than the box, so long labels show in full there.
    cboField->view()->setMinimumWidth(widest + 40);
    ListBox1->setGeometry(4, ListBox1->y(), 200, ListBox1->height());
}

QString TQBEForm::MessageLine(int Index) const
{
    // An index past the last line gives an empty line and so the built-in text; an index past the
    // 14 built-in lines gives an empty string.
    const QStringList lines = moMsgLNG->toPlainText().split(QLatin1Char('\n'));
    const QString own = lines.value(Index);
    return own.isEmpty() ? kDefaultMessageLines.value(Index) : own;
}

void TQBEForm::ShowMessageLine(int Index, const QString& Suffix)
{
    CodePageMessageDlg(MessageLine(Index) + Suffix, qx::DialogKind::Error, qx::mbOK);
}

// ---------------------------------------------------------------- calling protocol

void TQBEForm::InitQuery(qx::ClientDataSet* DataSet, const QString& TableName, int HideRowLimit,
                         const QString& ExtraColumns, const QString& KeyFields)
{
    FDataSet = DataSet;
    FTableName = TableName;
    FKeyFields = KeyFields;
    FExtraColumns = ExtraColumns.trimmed();
    // For the ATTACH table the caller's extra columns are replaced by this fixed column list.
    if (TableName.compare(QLatin1String("ATTACH"), Qt::CaseInsensitive) == 0)
        FExtraColumns = QStringLiteral(
            "QRXMA.MA002 UserName, ADM.MB002 ProgName, QRX.MB002 CompanyName, DMS.Status, DMS.DocName, "
            "DMS.DocType, DMS.Description");
    BuildFieldLists();
    // Without the row-limit panel the form is the panel's height shorter.
    const bool hide = HideRowLimit != 0;
    // The form is resized only when the panel's visibility changes, so repeated calls do not
    // shrink it again: hiding a shown panel turns 420 pixels into 387.
    if (hide != Panel2->isHidden()) resize(width(), height() + (hide ? -33 : 33));
    Panel2->setVisible(!hide);
    ExtPageControl1->SetActivePage(TabSheet1);
    FRecordInfos.Clear();
    lstCondition->setHeaderLabels({MessageLine(2), MessageLine(3)});
    lstCondition->headerItem()->setTextAlignment(0, Qt::AlignRight);
    // A scheme loading failure does not stop InitQuery; it is handed to SchemesUnavailable, and
    // the catalogue and key rows are still filled.
    try {
        RefreshSchemes();
    } catch (const std::exception& e) {
        SchemesUnavailable(e);
    }
    BuildGridCatalogue();
    // The form's code-page conversion runs on the first InitQuery only.
    if (!FConverted) {
        ConvertFormCodePage();
        FConverted = true;
    }
    FillKeyFieldRows();
}

void TQBEForm::SetDefaultTopRow(int TopRow)
{
    const QString text = QString::number(TopRow);
    // A limit not offered yet, such as 750, is inserted at the top and chosen; 1000 is found at
    // index 4.
    int index = cbTopRow->findText(text);
    if (index < 0) {
        cbTopRow->insertItem(0, text);
        index = 0;
    }
    cbTopRow->setCurrentIndex(index);
    cbTopRow->setCurrentText(text);
}

bool TQBEForm::ExecuteQuery(QString& Condition, QString& OrderBy)
{
    // Cancel or Escape returns false and leaves Condition and OrderBy as they were.
    if (ShowModal() != qx::mrOk) return false;
    OrderBy = OrderOrKeyFields(FOrderBy, FKeyFields);
    QString text;
    // GetConditionText takes FFullCondition whenever chkBody is checked, on either page.
    GetConditionText(text);
    Condition = FromInterface(text);
    return true;
}

int TQBEForm::GetTopRow() const
{
    bool ok = false;
    const int rows = cbTopRow->currentText().trimmed().toInt(&ok);
    // An empty text, or digits too many for an int, gives 500.
    return ok ? rows : 500;
}

void TQBEForm::GetQueryResult(QString& Condition, QString& OrderBy)
{
    DoCondition();
    const bool gridPage = ExtPageControl1->ActivePage() == TabSheet1;
    // On the grid page the detail condition is never used; on page 1 it is used only when chkBody
    // is checked.
    Condition = FromInterface(gridPage || !chkBody->isChecked() ? FCondition : FFullCondition);
    OrderBy = FOrderBy;
}

void TQBEForm::GetConditionText(QString& Text) const
{
    Text = chkBody->isChecked() ? FFullCondition : FCondition;
}

void TQBEForm::BBOKClick(QObject*)
{
    DoCondition();
    // DoCondition runs first so the texts exist. A refused grid row returns before mrOk is set,
    // which keeps the dialog open.
    if (ExtPageControl1->ActivePage() == TabSheet1 && RefuseUnknownGridChoice()) return;
    SetModalResult(qx::mrOk);
}

bool TQBEForm::RefuseUnknownGridChoice()
{
    QString choice;
    // The index counts data rows from 0: an index of 2 is reported as row 3, and the grid's row 3
    // (row 0 is the header) gets the focus in its operator column.
    const int index = FirstRowWithUnknownChoice(GridRows(), ConditionSettings(), choice);
    if (index < 0) return false;
    ShowMessageLine(kUnknownChoiceLine, QStringLiteral("%1 (%2)").arg(index + 1).arg(choice));
    sg1->setFocus();
    sg1->SetCurrentCell(1, index + 1);
    return true;
}

void TQBEForm::DoCondition()
{
    if (ExtPageControl1->ActivePage() == TabSheet1) {
        // Commits the cell being edited, so its text is part of GridRows.
        sg1->EndEdit();
        FCondition = BuildGridCondition(GridRows(), ConditionSettings());
        // The grid page gives no sort order.
        FOrderBy.clear();
        return;
    }
    TAdvancedQueryInput input;
    // The memo's line breaks become CRLF before the condition is built.
    input.ConditionText = Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    input.DetailFilter = chkBody->isChecked();
    // ListBox2's order is the sort order, and each entry's check state goes with it.
    for (int i = 0; i < ListBox2->count(); ++i)
        input.SortEntries << TSortEntry{ListBox2->item(i)->text(), ListBox2->Checked(i)};
    input.TableName = FTableName;
    input.ExtraColumns = FExtraColumns;
    input.KeyFields = FKeyFields;
    const TAdvancedQuery query = BuildAdvancedQuery(input);
    FCondition = query.Condition;
    FFullCondition = query.FullCondition;
    FOrderBy = query.OrderBy;
}

void TQBEForm::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    TQXForm::FormKeyDown(Sender, Key, Shift);
    if (Key == Qt::Key_Escape) {
        // Setting Key to 0 marks the key as handled; Escape cancels on every page.
        Key = 0;
        SetModalResult(qx::mrCancel);
        return;
    }
    // Enter belongs to the grid on page 0 and presses OK on the other pages.
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    // Enter inside Memo1 still starts a new line.
    if (enter && ExtPageControl1->ActivePage() != TabSheet1 && !Memo1->hasFocus()) {
        Key = 0;
        BBOKClick(BBOK);
    }
}

// ---------------------------------------------------------------- conversions

QString TQBEForm::ToDatabase(const QString& Text) const
{
    // Without an owner or converter the text passes unchanged; the same holds for the two
    // conversions below.
    return FOwner && FOwner->QxConverter ? FOwner->QxConverter->UIToDBText(Text) : Text;
}

QString TQBEForm::FromDatabase(const QString& Text) const
{
    return FOwner && FOwner->QxConverter ? FOwner->QxConverter->DBToUIText(Text) : Text;
}

QString TQBEForm::FromInterface(const QString& Text) const
{
    return FOwner && FOwner->QxConverter ? FOwner->QxConverter->UIToDesignText(Text) : Text;
}

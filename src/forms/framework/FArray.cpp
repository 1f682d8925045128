/*
 * A modal picker with two pages whose tabs are hidden. On the grid page one cell's text is picked
 * from code/name rows. On the sort page fields are moved from ListBox1 to ListBox2, ordered by
 * dragging and checked. PickFromList creates, fills, shows and frees the form. FormClose reads the
 * result only on OK, taking the current cell text on the first page or a sort-order text from
 * ListBox2 on the second. The global frmFArray points at the form only while PickFromList runs.
 */
#include "forms/framework/FArray.h"

#include "controls/ChkList.h"
#include "controls/SGSpdBtn.h"
#include "forms/framework/FArraySizing.h"
#include "forms/framework/FArraySortOrder.h"
#include "forms/framework/QXDialogControls.h"
#include "forms/framework/QXDialogConverter.h"
#include "platform/core/Component.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/core/Presenter.h"
#include "platform/widgets/NamedControl.h"

#include <QDropEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

TfrmFArray* frmFArray = nullptr;

namespace {

constexpr int kDesignedWidth = 411;
constexpr int kDesignedHeight = 275;
constexpr int kRowHeight = 24;

// A variant that is no array counts as an array of itself.
QStringList trimmedTexts(const qx::Variant& value)
{
    QStringList texts;
    // Empty, null, object and array items all give an empty text, so nested arrays are not
    // flattened.
    const auto textOf = [](const qx::Variant& v) {
        return v.isEmptyOrNull() || v.isObject() || v.isArray() ? QString() : v.toString().trimmed();
    };
    if (!value.isArray()) return {textOf(value)};
    for (const qx::Variant& item : value.toArray().toList()) texts << textOf(item);
    return texts;
}

QSize screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the layout is sized for 1024 x 768.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

}  // namespace

TfrmFArray::TfrmFArray(QObject* Owner)
{
    setObjectName(QStringLiteral("frmFArray"));
    if (Owner) qx::setOwner(this, Owner);
    SetCaption(QStringLiteral(" "));
    resize(kDesignedWidth, kDesignedHeight);
    QFont designed = font();
    designed.setFamily(QStringLiteral("宋体"));
    designed.setPixelSize(13);
    setFont(designed);
    createComponents();
    OnClose = [this](QObject* sender, qx::CloseAction& action) { FormClose(sender, action); };
}

TfrmFArray::~TfrmFArray()
{
    NotifyDestroyOnce();
    // Cleared only when it still points here, so destroying another instance leaves it alone.
    if (frmFArray == this) frmFArray = nullptr;
}

void TfrmFArray::createComponents()
{
    Panel2 = qx::createNamed<TDialogPanel>(this, this, "Panel2");
    // The button panel starts at y 222 (275 - 53) across the designed width; FillList places it
    // again after resizing.
    Panel2->setGeometry(0, kDesignedHeight - 53, kDesignedWidth, 53);
    btnOK = qx::createNamed<TDialogButton>(Panel2, this, "btnOK");
    btnOK->setText(QStringLiteral("确定"));
    btnOK->setDefault(true);
    btnOK->SetModalResult(qx::mrOk);
    btnOK->setGeometry(117, 16, 75, 25);
    btnCancel = qx::createNamed<TDialogButton>(Panel2, this, "btnCancel");
    btnCancel->setText(QStringLiteral("取消"));
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(qx::mrCancel);
    btnCancel->setGeometry(221, 16, 75, 25);

    pg1 = qx::createNamed<QTabWidget>(this, this, "pg1");
    // With the tab bar hidden the user cannot switch pages; the index is set from code only.
    pg1->tabBar()->hide();
    pg1->setDocumentMode(true);
    // The sheets get no parent here; addTab makes them children of pg1.
    TabSheet1 = qx::createNamed<QWidget>(nullptr, this, "TabSheet1");
    TabSheet2 = qx::createNamed<QWidget>(nullptr, this, "TabSheet2");
    pg1->addTab(TabSheet1, QString());
    pg1->addTab(TabSheet2, QString());

    StringGrid1 = qx::createNamed<QTableWidget>(TabSheet1, this, "StringGrid1");
    StringGrid1->setColumnCount(3);
    StringGrid1->setRowCount(1);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(70);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->setShowGrid(true);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setGeometry(TabSheet1->rect());
    // A double click picks the cell, as OK would.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, btnOK, &QPushButton::click);

    createSortPage();
}

void TfrmFArray::createSortPage()
{
    Label1 = qx::createNamed<TDialogLabel>(TabSheet2, this, "Label1");
    Label1->setText(QStringLiteral("设置排序字段"));
    Label1->setGeometry(8, 4, 200, 18);
    ListBox1 = qx::createNamed<TFCheckListBox>(TabSheet2, this, "ListBox1");
    ListBox1->SetCheckStyle(0);
    ListBox1->SetItemHeight(18);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setGeometry(8, 24, 160, 180);
    ListBox2 = qx::createNamed<TFCheckListBox>(TabSheet2, this, "ListBox2");
    ListBox2->SetCheckStyle(4);
    ListBox2->SetItemHeight(18);
    ListBox2->setGeometry(236, 24, 160, 180);
    // Drag mode automatic: items are reordered by dragging them.
    ListBox2->setDragDropMode(QAbstractItemView::InternalMove);
    // Kept so eventFilter can tell this viewport's events from those of other watched objects.
    m_sortListViewport = ListBox2->viewport();
    ListBox2->viewport()->installEventFilter(this);
    SpeedButton1 = qx::createNamed<TGSpeedButton>(TabSheet2, this, "SpeedButton1");
    SpeedButton1->SetCaption(QStringLiteral(">"));
    SpeedButton1->setGeometry(184, 80, 36, 25);
    // The arrow buttons run the same handlers as the double clicks: ">" copies selected fields
    // across, "<" removes the current chosen one.
    SpeedButton1->OnClick = [this](QObject*) { ListBox1DblClick(SpeedButton1); };
    SpeedButton2 = qx::createNamed<TGSpeedButton>(TabSheet2, this, "SpeedButton2");
    SpeedButton2->SetCaption(QStringLiteral("<"));
    SpeedButton2->setGeometry(184, 120, 36, 25);
    SpeedButton2->OnClick = [this](QObject*) { ListBox2DblClick(SpeedButton2); };
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            qx::guardedSlot(QStringLiteral("ListBox1DblClick"), [this] { ListBox1DblClick(ListBox1); }));
    connect(ListBox2, &QListWidget::itemDoubleClicked, this,
            qx::guardedSlot(QStringLiteral("ListBox2DblClick"), [this] { ListBox2DblClick(ListBox2); }));
}

void TfrmFArray::FormCreate(QObject* Sender)
{
    TQXForm::FormCreate(Sender);
    // Opens on the grid page, which FormClose reads as the pick case.
    pg1->setCurrentIndex(0);
}

void TfrmFArray::FillList(const qx::Variant& Codes, const qx::Variant& Names)
{
    const QStringList codes = trimmedTexts(Codes);
    QStringList names = trimmedTexts(Names);
    // A shorter name list leaves the remaining names empty.
    while (names.size() < codes.size()) names << QString();
    // Surplus names are dropped: 3 codes with 5 names keep the first 3 names.
    names = names.mid(0, codes.size());

    StringGrid1->setColumnCount(2);
    // At least one row stays, so an empty list still shows a blank row and setCurrentCell(0, 0)
    // has a row to stand on.
    StringGrid1->setRowCount(std::max<int>(1, int(codes.size())));
    for (int row = 0; row < codes.size(); ++row) {
        StringGrid1->setItem(row, 0, new QTableWidgetItem(codes[row]));
        StringGrid1->setItem(row, 1, new QTableWidgetItem(names[row]));
    }

    TFArrayMetrics metrics;
    metrics.letterWidth = QFontMetricsF(StringGrid1->font()).horizontalAdvance(QLatin1Char('A'));
    metrics.rowHeight = kRowHeight;
    metrics.panelHeight = Panel2->height();
    metrics.screen = screenSize();
    metrics.designedWidth = width();
    // Column widths, form size and button shift all come from FArrayLayout; this code only applies
    // them.
    const TFArrayLayout layout = FArrayLayout(codes, names, metrics);
    StringGrid1->setColumnWidth(0, layout.codeColumnWidth);
    StringGrid1->setColumnWidth(1, layout.nameColumnWidth);
    resize(layout.formWidth, layout.formHeight);
    // The panel and page control are laid out again against the new size, panel at the bottom and
    // pages above it.
    Panel2->setGeometry(0, height() - Panel2->height(), width(), Panel2->height());
    pg1->setGeometry(0, 0, width(), height() - Panel2->height());
    StringGrid1->setGeometry(TabSheet1->rect());
    for (QPushButton* button : {static_cast<QPushButton*>(btnOK), static_cast<QPushButton*>(btnCancel)})
        button->move(button->x() + layout.buttonShift, button->y());
    // OK without a click then picks the first code; with no codes there is no item and FSelected
    // becomes empty.
    StringGrid1->setCurrentCell(0, 0);
}

bool TfrmFArray::PickFromList(QObject* Owner, const qx::Variant& Codes, const qx::Variant& Names, QString& Selected)
{
    // QPointer turns null if the form is destroyed while shown, so each later use is checked.
    QPointer<TfrmFArray> picker = CreateForm<TfrmFArray>(Owner);
    frmFArray = picker;
    bool picked = false;
    try {
        picker->ConvertFormCodePage();
        // The caption follows the owner's window title only when the owner is a widget; otherwise
        // it stays a single blank.
        if (auto* owner = qobject_cast<QWidget*>(Owner)) picker->SetCaption(owner->windowTitle());
        picker->FillList(Codes, Names);
        picked = picker->ShowModal() == qx::mrOk;
        // Selected is left untouched unless OK was chosen and the form still exists.
        if (picked && picker) Selected = picker->FSelected;
    } catch (...) {
        // The form is freed and the global cleared before the exception goes on.
        if (picker) picker->Free();
        frmFArray = nullptr;
        throw;
    }
    if (picker) picker->Free();
    frmFArray = nullptr;
    return picked;
}

void TfrmFArray::FormClose(QObject*, qx::CloseAction&)
{
    // Any result but OK leaves FSelected and FSortOrder unchanged.
    if (ModalResult() != qx::mrOk) return;
    if (pg1->currentIndex() == 0) {
        const QTableWidgetItem* cell = StringGrid1->currentItem();
        // Whichever cell is current gives its text, code or name column alike.
        FSelected = cell ? cell->text() : QString();
    } else {
        FSortOrder = sortOrderOfChosen();
    }
}

QString TfrmFArray::sortOrderOfChosen() const
{
    QList<QPair<QString, bool>> chosen;
    // Pairs keep ListBox2's on-screen order, each with its check state, for SortOrderText to turn
    // into the order text through FSortFieldMap.
    for (int i = 0; i < ListBox2->count(); ++i) chosen.append({ListBox2->item(i)->text(), ListBox2->Checked(i)});
    return SortOrderText(chosen, FSortFieldMap);
}

void TfrmFArray::ListBox1DblClick(QObject*)
{
    // present is taken before adding and matched exactly, with case; fields already chosen are
    // skipped and new ones keep ListBox1's order.
    const QStringList present = ListBox2->Items();
    for (int i = 0; i < ListBox1->count(); ++i) {
        const QListWidgetItem* item = ListBox1->item(i);
        if (!item->isSelected() || present.contains(item->text())) continue;
        ListBox2->addItem(item->text());
    }
}

void TfrmFArray::ListBox2DblClick(QObject*)
{
    const int row = ListBox2->currentRow();
    // takeItem hands the item back unowned, so it is deleted here; with no current row nothing
    // happens.
    if (row >= 0) delete ListBox2->takeItem(row);
}

bool TfrmFArray::ListBox2DragOver(QObject*, QObject* Source)
{
    // Only drags starting in ListBox2 or its viewport qualify, so ListBox1 items cannot be dropped
    // in.
    return Source == ListBox2 || (Source && Source == ListBox2->viewport());
}

void TfrmFArray::ListBox2DragDrop(QObject* Sender, QObject* Source, const QPoint& pos)
{
    if (!ListBox2DragOver(Sender, Source)) return;
    const int from = ListBox2->currentRow();
    if (from < 0) return;
    const QListWidgetItem* target = ListBox2->itemAt(pos);
    // Dropping below the last item moves to the end. With four items, current row 0 dropped on row
    // 2 is taken out and reinserted at 2, after the former rows 1 and 2.
    int to = target ? ListBox2->row(target) : ListBox2->count() - 1;
    if (to == from) return;
    // The check state is read before the move and set again on the new row.
    const bool checked = ListBox2->Checked(from);
    QListWidgetItem* moved = ListBox2->takeItem(from);
    ListBox2->insertItem(to, moved);
    ListBox2->SetChecked(to, checked);
    ListBox2->setCurrentRow(to);
}

bool TfrmFArray::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_sortListViewport) return TQXForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (ListBox2DragOver(ListBox2, drag->source()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Returning true keeps the list's own drag handling from overriding this decision.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        ListBox2DragDrop(ListBox2, drop->source(), drop->position().toPoint());
        drop->setDropAction(Qt::IgnoreAction);  // the move is done; the view removes nothing
        drop->accept();
        // Consuming the drop keeps the list's own internal move from running after this one.
        return true;
    }
    default: return TQXForm::eventFilter(watched, event);
    }
}

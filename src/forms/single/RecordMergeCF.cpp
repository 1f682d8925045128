/*
 * Builds and runs the merge dialog: a label naming the changed record, a four-column table with
 * one row per field both users changed, and a row of foot buttons. SetRecord fills the label, the
 * headers and the rows. Each row's two radio buttons sit in their own QButtonGroup kept in m_rows,
 * and each button's id is its column index, so Chosen can turn every group's checked id back into
 * a MergeSide, in row order. Execute shows the dialog modally and returns those sides only on OK.
 * The two "all" buttons call ChooseAll, which checks the same side in every group. SetRecord has
 * to run before Execute, because the rows exist only after it.
 */
#include "forms/single/RecordMergeCF.h"

#include "data/MergeTexts.h"
#include "forms/framework/QXDialogControls.h"
#include "platform/core/Component.h"
#include "platform/core/ExceptionBarrier.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The column indices also serve as the button ids in each row's group. kColumnCount (4) sizes the
// table.
enum Column { kLabel, kOriginal, kTheirs, kMine, kColumnCount };

// Mine maps to kMine (3); every other side maps to kTheirs (2).
int sideId(qx::MergeSide side)
{
    return side == qx::MergeSide::Mine ? kMine : kTheirs;
}

// The caller places the returned button in a layout.
TDialogButton* footButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new TDialogButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    return button;
}

}  // namespace

TfrmRecordMerge::TfrmRecordMerge(QWidget* Owner) : TQXForm(Owner)
{
    setObjectName(QStringLiteral("TfrmRecordMerge"));
    setWindowFlag(Qt::Dialog);
    SetCaption(QStringLiteral("合并修改"));
    resize(640, 320);
    // The owner is registered only when one is given.
    if (Owner) qx::setOwner(this, Owner);
    auto* layout = new QVBoxLayout(this);

    lblRecord = new QLabel(this);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    lblRecord->setWordWrap(true);
    layout->addWidget(lblRecord);

    gdConflicts = new QTableWidget(0, kColumnCount, this);
    gdConflicts->setObjectName(QStringLiteral("gdConflicts"));
    // Cells cannot be edited; the only choice the user makes is through the radio buttons.
    gdConflicts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdConflicts->verticalHeader()->hide();
    gdConflicts->horizontalHeader()->setStretchLastSection(true);
    // Stretch factor 1 gives the table all the extra height when the dialog grows.
    layout->addWidget(gdConflicts, 1);

    auto* foot = new QHBoxLayout;
    btnAllMine = footButton(this, "btnAllMine", QStringLiteral("全部保留我的(&M)"));
    btnAllTheirs = footButton(this, "btnAllTheirs", QStringLiteral("全部采用对方的(&T)"));
    BBOK = footButton(this, "BBOK", QStringLiteral("确定(&O)"));
    BBOK->setDefault(true);
    // OK and Cancel end the modal loop through their modal results. The two "all" buttons have no
    // modal result, so they leave the dialog open.
    BBOK->SetModalResult(qx::mrOk);
    BBCancel = footButton(this, "BBCancel", QStringLiteral("取消(&C)"));
    BBCancel->SetModalResult(qx::mrCancel);
    BBCancel->SetCancel(true);
    foot->addWidget(btnAllMine);
    foot->addWidget(btnAllTheirs);
    foot->addStretch(1);
    foot->addWidget(BBOK);
    foot->addWidget(BBCancel);
    layout->addLayout(foot);
    for (QObject* part :
         std::initializer_list<QObject*>{lblRecord, gdConflicts, btnAllMine, btnAllTheirs, BBOK, BBCancel})
        qx::setOwner(part, this);
    // Each click runs inside qx::guardedSlot under the handler name given.
    connect(btnAllMine, &QPushButton::clicked, this,
            qx::guardedSlot(QStringLiteral("btnAllMineClick"), [this] { ChooseAll(qx::MergeSide::Mine); }));
    connect(btnAllTheirs, &QPushButton::clicked, this,
            qx::guardedSlot(QStringLiteral("btnAllTheirsClick"), [this] { ChooseAll(qx::MergeSide::Theirs); }));
}

TfrmRecordMerge::~TfrmRecordMerge()
{
    NotifyDestroyOnce();
}

void TfrmRecordMerge::FormCreate(QObject* Sender)
{
    TQXForm::FormCreate(Sender);
    ConvertFormCodePage();
}

QString TfrmRecordMerge::Text(const char* Key, const char* Design)
{
    // The key is looked up in the merge texts' language package, and the built-in text is passed
    // with it as UTF-8.
    return LangText(kMergeTextPackage, QLatin1String(Key), QString::fromUtf8(Design));
}

void TfrmRecordMerge::SetRecord(const TStaleRecord& Record)
{
    // The arguments fill %1 with the record key, %2 with the other user and %3 with the time of
    // the change.
    lblRecord->setText(Text("sConflictHead", "记录 %1 已被 %2 于 %3 更改。以下栏位双方都改过，请选择要保存的值：")
                           .arg(Record.key, Record.modifier, Record.modifiedAt));
    // The header of the other side's column names the other user.
    gdConflicts->setHorizontalHeaderLabels({Text("sColField", "栏位"), Text("sColOriginal", "修改前"),
                                            Text("sColTheirs", "%1 的值").arg(Record.modifier),
                                            Text("sColMine", "您的值")});
    // Deleting the previous record's groups lets SetRecord run again. setItem and setCellWidget
    // then replace the old cells' contents.
    qDeleteAll(m_rows);
    m_rows.clear();
    gdConflicts->setRowCount(int(Record.conflicts.size()));
    for (int row = 0; row < Record.conflicts.size(); ++row) AddRow(row, Record.conflicts[row]);
    gdConflicts->resizeColumnsToContents();
}

void TfrmRecordMerge::AddRow(int Row, const TStaleConflict& Conflict)
{
    gdConflicts->setItem(Row, kLabel, new QTableWidgetItem(Conflict.label));
    gdConflicts->setItem(Row, kOriginal, new QTableWidgetItem(Conflict.original));
    // One group per row keeps each pair exclusive without touching other rows. The group is
    // parented to the form, so it lives until SetRecord deletes it or the form goes.
    auto* group = new QButtonGroup(this);
    for (const auto& [column, text, name] :
         {std::tuple{kTheirs, Conflict.theirs, "rbTheirs"}, std::tuple{kMine, Conflict.mine, "rbMine"}}) {
        auto* choice = new QRadioButton(text, gdConflicts);
        // Row 0 gives the names "rbTheirs0" and "rbMine0".
        choice->setObjectName(QLatin1String(name) + QString::number(Row));
        // Because the id is the column, checkedId returns 2 for the other user's value and 3 for
        // the user's own.
        group->addButton(choice, column);
        gdConflicts->setCellWidget(Row, column, choice);
    }
    // Each row starts on the user's own value.
    group->button(kMine)->setChecked(true);
    // Rows are added in order 0 to n-1, so an index into m_rows is also the table row.
    m_rows << group;
}

std::optional<QList<qx::MergeSide>> TfrmRecordMerge::Execute()
{
    // Any result other than OK, including closing the window, gives no choices.
    if (ShowModal() != qx::mrOk) return std::nullopt;
    return Chosen();
}

QList<qx::MergeSide> TfrmRecordMerge::Chosen() const
{
    QList<qx::MergeSide> sides;
    for (const QButtonGroup* row : m_rows)
        sides << (row->checkedId() == kTheirs ? qx::MergeSide::Theirs : qx::MergeSide::Mine);
    return sides;
}

void TfrmRecordMerge::ChooseAll(qx::MergeSide Side)
{
    // The group is exclusive, so checking one button unchecks the other button in that row.
    for (QButtonGroup* row : m_rows) row->button(sideId(Side))->setChecked(true);
}

TfrmRecordMerge* CreateRecordMergeForm(QWidget* Form, const TStaleRecord& Record)
{
    // The dialog comes back already filled; the caller runs Execute.
    auto* dialog = CreateForm<TfrmRecordMerge>(Form);
    dialog->SetRecord(Record);
    return dialog;
}

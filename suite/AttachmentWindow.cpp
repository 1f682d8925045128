/*
 * Shows the attachments of one AttachedRecord in a four-column table and drives an AttachmentStore
 * from its buttons. m_attachments holds the list last read by refresh, and row r of the table
 * shows entry r, so removeAttachment and openAttachment take a table row and look the attachment
 * up there. Add and Remove are enabled only for an editable record, and addFile and
 * removeAttachment check editable themselves as well. Each successful change ends with refresh.
 * Store failures are caught as std::exception, shown through reportFailure as an error message,
 * and the method then returns false.
 */
#include "suite/AttachmentWindow.h"

#include "suite/SuiteTexts.h"

#include "platform/core/Presenter.h"
#include "platform/core/QtTexts.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qx::suite {

namespace {
// The window's text of id, designed in simplified Chinese.
QString shown(const char* id, const QString& designed)
{
    // A SuiteTexts for the "AttachmentWindow" package is built on each call and given the id
    // together with the designed wording.
    return SuiteTexts(QStringLiteral("AttachmentWindow")).text(id, designed);
}
}  // namespace

AttachmentWindow::AttachmentWindow(AttachmentStore store, AttachedRecord record, QWidget* parent)
    : SuiteDialog(parent),
      m_store(std::move(store)),
      m_record(std::move(record)),
      m_list(new QTableWidget(this)),
      m_add(new QPushButton(shown("btnAdd", QStringLiteral("新增(&A)")), this)),
      m_remove(new QPushButton(shown("btnRemove", QStringLiteral("删除(&D)")), this)),
      m_open(new QPushButton(shown("btnOpen", QStringLiteral("打开(&O)")), this))
{
    setObjectName(QStringLiteral("AttachmentWindow"));
    // The record key fills %1 of the caption.
    setWindowTitle(shown("sCaption", QStringLiteral("附件 - %1")).arg(m_record.keyValues));
    resize(560, 320);
    m_list->setObjectName(QStringLiteral("lstAttachments"));
    m_list->setColumnCount(4);
    m_list->setHorizontalHeaderLabels(
        shown("sColumns", QStringLiteral("序号,文件名,上传者,日期")).split(u',').mid(0, 4));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    // Only the file name column stretches with the window.
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_remove->setObjectName(QStringLiteral("btnRemove"));
    m_open->setObjectName(QStringLiteral("btnOpen"));
    // Without edit rights Add and Remove stay disabled; Open is never disabled.
    m_add->setEnabled(m_record.editable);
    m_remove->setEnabled(m_record.editable);

    auto* close = new QPushButton(shown("btnClose", QStringLiteral("关闭")), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_remove, m_open}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &AttachmentWindow::chooseFile);
    // currentRow is -1 when no cell is current, and both actions refuse a negative row.
    connect(m_remove, &QPushButton::clicked, this, [this] { removeAttachment(currentRow()); });
    connect(m_open, &QPushButton::clicked, this, [this] { openAttachment(currentRow()); });
    // A double-click acts on the row under the pointer; the column argument is not used.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) { openAttachment(row); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Fills the table at once, so the window opens with the current list.
    refresh();
}

void AttachmentWindow::reportFailure(const QString& what, const std::exception& e)
{
    MessageRequest request;
    request.caption = windowTitle();
    // The caller's wording goes on the first line and the exception's message below it.
    request.text = what + QStringLiteral("\n") + QString::fromUtf8(e.what());
    request.kind = DialogKind::Error;
    request.buttons = mbOK;
    request.buttonCaptions = SuiteDialog::buttonCaptions();
    presenter().showMessage(request);
}

bool AttachmentWindow::refresh()
{
    try {
        m_attachments = m_store.list(m_record.program, m_record.keyValues);
    } catch (const std::exception& e) {
        // On a failed read the list and the table are emptied together, so no stale row can be
        // removed or opened.
        m_attachments.clear();
        m_list->setRowCount(0);
        reportFailure(shown("sListFailed", QStringLiteral("附件清单读取失败")), e);
        return false;
    }
    // Row r of the table shows m_attachments[r]; the row-based actions rely on this one-to-one
    // order.
    m_list->setRowCount(int(m_attachments.size()));
    for (int r = 0; r < m_attachments.size(); ++r) {
        const AttachmentInfo& a = m_attachments[r];
        const QStringList cells{QString::number(a.seqNo), a.fileName, a.userId, a.addDate};
        for (int c = 0; c < cells.size(); ++c) m_list->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Selecting the first row gives Remove and Open a current row without a click.
    if (!m_attachments.isEmpty()) m_list->selectRow(0);
    return true;
}

void AttachmentWindow::chooseFile()
{
    // The chooser is Qt's own: its labels, buttons and columns in the
    // interface language too.
    const ClientSettings settings = ClientSettings::load();
    // Loads Qt's own translations for the client's path and code page before the dialog is built,
    // because the non-native dialog draws its own labels.
    useQtTexts(settings.clientPath, settings.uiCodePage);
    QFileDialog dialog(this, shown("sChooseFile", QStringLiteral("选择附件")));
    dialog.setObjectName(QStringLiteral("AttachFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const int result = presenter().showModal(&dialog);
    // The choice is dropped only when the presenter's result is not mrOk and the dialog itself was
    // not accepted either.
    if (result != mrOk && dialog.result() != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    // ExistingFile mode picks a single file, so only the first selection is used.
    if (!files.isEmpty()) addFile(files.first());
}

bool AttachmentWindow::addFile(const QString& path)
{
    // Checked here too, because addFile is public and can be reached without the disabled button.
    if (!m_record.editable) return false;
    try {
        m_store.add(m_record.program, m_record.keyValues, m_record.keyFields, path);
    } catch (const std::exception& e) {
        reportFailure(shown("sAddFailed", QStringLiteral("附件新增失败")), e);
        return false;
    }
    // After a stored file the result is refresh's, so a list that then fails to load makes this
    // return false although the add went through.
    return refresh();
}

bool AttachmentWindow::removeAttachment(int row)
{
    if (!m_record.editable || row < 0 || row >= m_attachments.size()) return false;
    MessageRequest question;
    question.caption = windowTitle();
    // The row's file name fills %1 of the question.
    question.text = shown("sRemoveQuestion", QStringLiteral("确定要删除附件[%1]吗?")).arg(m_attachments[row].fileName);
    question.kind = DialogKind::Confirmation;
    question.buttons = mbOK | mbCancel;
    question.buttonCaptions = SuiteDialog::buttonCaptions();
    // Any answer other than OK leaves the attachment in place.
    if (presenter().showMessage(question) != mrOk) return false;
    try {
        // Uses the SeqNo read by the last refresh.
        m_store.remove(m_record.program, m_record.keyValues, m_attachments[row].seqNo);
    } catch (const std::exception& e) {
        reportFailure(shown("sRemoveFailed", QStringLiteral("附件删除失败")), e);
        return false;
    }
    return refresh();
}

bool AttachmentWindow::openAttachment(int row)
{
    if (row < 0 || row >= m_attachments.size()) return false;
    QString path;
    try {
        // Writes a local copy under the shared check-out folder; opening the same document again
        // overwrites that copy.
        path = m_store.checkOut(m_attachments[row], AttachmentStore::checkOutFolder());
    } catch (const std::exception& e) {
        reportFailure(shown("sOpenFailed", QStringLiteral("附件打开失败")), e);
        return false;
    }
    return presenter().shellExecute(QStringLiteral("open"), path);
}

int AttachmentWindow::currentRow() const
{
    return m_list->currentRow();
}

}  // namespace qx::suite

/*
 * A look-up window: the given rows sit in a standard item model behind a sort-filter proxy, and
 * the table shows the proxy. Typing in the filter edit re-filters across all columns. The current
 * row is kept on a shown row, and the arrow and page keys are passed from the edit to the table.
 * chosenRow maps the current row back to the caller's row numbering, and accept refuses to close
 * while no row is current.
 */
#include "suite/PickWindow.h"

#include "suite/SuiteTexts.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qx::suite {

namespace {
// Arrow keys in the filter edit move through the list.
class ArrowForwarder : public QObject {
public:
    ArrowForwarder(QObject* parent, QTableView* table) : QObject(parent), m_table(table) {}
    // Handles only key presses of Up, Down, PageUp and PageDown. It sends the table a copy without
    // modifiers and returns true so the edit never sees these keys; all other events reach the
    // edit unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Down && key != Qt::Key_Up && key != Qt::Key_PageDown && key != Qt::Key_PageUp) return false;
        QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_table, &copy);
        return true;
    }

private:
    QTableView* m_table;
};
}  // namespace

PickWindow::PickWindow(const QString& title, const QStringList& captions, const QList<QStringList>& rows,
                       QWidget* parent)
    : SuiteDialog(parent),
      m_filter(new QLineEdit(this)),
      m_table(new QTableView(this)),
      m_model(new QStandardItemModel(this)),
      m_proxy(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("PickWindow"));
    setWindowTitle(title);
    resize(520, 380);

    // There are as many columns as the longer of the captions and the longest row. For example,
    // two captions and a three-value row give three columns, the third without a caption, and
    // shorter rows leave their last cells empty.
    int width = int(captions.size());
    for (const QStringList& row : rows) width = qMax(width, int(row.size()));
    m_model->setColumnCount(width);
    m_model->setHorizontalHeaderLabels(captions);
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        for (const QString& text : row) {
            auto* item = new QStandardItem(text);
            item->setEditable(false);
            items << item;
        }
        m_model->appendRow(items);
    }
    m_proxy->setSourceModel(m_model);
    // A key column of -1 makes the filter test every column, so a row is shown if any cell
    // contains the text.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // A column is at least as wide as its title, in any language.
    for (int c = 0; c < width; ++c)
        m_table->horizontalHeader()->resizeSection(
            c, qMax(m_table->horizontalHeader()->sectionSize(c), m_table->horizontalHeader()->sectionSizeHint(c)));
    m_table->setObjectName(QStringLiteral("lstRows"));
    m_filter->setObjectName(QStringLiteral("edFilter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->installEventFilter(new ArrowForwarder(this, m_table));

    auto* layout = new QVBoxLayout(this);
    auto* caption =
        new QLabel(SuiteTexts(QStringLiteral("PickWindow")).text("sFilter", QStringLiteral("筛选(&F):")), this);
    caption->setBuddy(m_filter);
    layout->addWidget(caption);
    layout->addWidget(m_filter);
    layout->addWidget(m_table, 1);
    addOkCancel(layout);

    connect(m_filter, &QLineEdit::textChanged, this, &PickWindow::setFilterText);
    connect(m_filter, &QLineEdit::returnPressed, this, &PickWindow::accept);
    connect(m_table, &QTableView::doubleClicked, this, &PickWindow::accept);
    // The first row becomes current; with no rows nothing is current, and accept keeps the window
    // open.
    chooseShownRow(0);
}

void PickWindow::setFilterText(const QString& text)
{
    // When called from outside, setText fires textChanged, which re-enters here with equal text
    // and skips this line, so the recursion stops after one step.
    if (m_filter->text() != text) m_filter->setText(text);  // comes back here through textChanged
    // A fixed string, not a pattern, so characters such as "*" or "." match only themselves.
    m_proxy->setFilterFixedString(text.trimmed());
    // Filtering out the current row leaves no current index, so the first shown row takes over. If
    // nothing is shown, nothing is current.
    keepCurrentRowShown();
}

void PickWindow::keepCurrentRowShown()
{
    if (!m_table->currentIndex().isValid()) chooseShownRow(0);
}

int PickWindow::shownRowCount() const
{
    return m_proxy->rowCount();
}

bool PickWindow::chooseShownRow(int n)
{
    // n counts rows as shown after filtering, not the rows first given.
    if (n < 0 || n >= m_proxy->rowCount()) return false;
    const QModelIndex index = m_proxy->index(n, 0);
    m_table->setCurrentIndex(index);
    m_table->selectRow(n);
    return true;
}

void PickWindow::positionOn(const QString& text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) return;
    for (int n = 0; n < m_proxy->rowCount(); ++n) {
        // Matches against the first column only, as a case-insensitive prefix, in shown order.
        // When no row matches, the current row stays as it was.
        if (m_proxy->index(n, 0).data().toString().startsWith(wanted, Qt::CaseInsensitive)) {
            chooseShownRow(n);
            m_table->scrollTo(m_proxy->index(n, 0));
            return;
        }
    }
}

int PickWindow::chosenRow() const
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid()) return -1;
    // Mapped through the proxy. For example, if the filter leaves only the sixth given row, it is
    // shown first but chosenRow returns 5.
    return m_proxy->mapToSource(current).row();
}

void PickWindow::accept()
{
    // Enter in the filter edit or a double click also ends up here, so an empty filtered list
    // cannot close the window with OK.
    if (chosenRow() < 0) return;  // nothing to choose: the window stays
    SuiteDialog::accept();
}

}  // namespace qx::suite

/*
 * Shows an AccountTree in a two-column QTreeWidget. The constructor creates one item per node by
 * recursing from each root, and records each item by node index in m_items, so selectCode can go
 * from a code to its item directly. positionOn turns a typed text into a node through the tree's
 * positionFor and then selects it. accept passes only when an account is current; a double click
 * goes through the same check.
 */
#include "suite/AccountTreeWindow.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qx::suite {

AccountTreeWindow::AccountTreeWindow(const QString& title, const QStringList& captions, AccountTree tree,
                                     QWidget* parent)
    : SuiteDialog(parent), m_tree(std::move(tree)), m_widget(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("AccountTreeWindow"));
    setWindowTitle(title);
    resize(460, 480);
    m_widget->setObjectName(QStringLiteral("tvAccounts"));
    m_widget->setColumnCount(2);
    m_widget->setHeaderLabels(captions);
    m_widget->header()->setStretchLastSection(true);
    // Sized before addItem runs, because addItem stores each item at its node's index.
    m_items = QList<QTreeWidgetItem*>(m_tree.nodes.size(), nullptr);
    for (int root : m_tree.roots) m_widget->addTopLevelItem(addItem(root, nullptr));
    m_widget->resizeColumnToContents(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_widget, 1);
    addOkCancel(layout);
    connect(m_widget, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

QTreeWidgetItem* AccountTreeWindow::addItem(int index, QTreeWidgetItem* parent)
{
    const AccountNode& node = m_tree.nodes[index];
    // An item created with a parent is attached by its constructor; a root is added by the caller
    // as a top-level item.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
    item->setText(0, node.code);
    item->setText(1, node.name);
    // The node index is also stored on the item under Qt::UserRole.
    item->setData(0, Qt::UserRole, index);
    m_items[index] = item;
    // Recursion ends because buildAccountTree has broken every loop of parents.
    for (int child : node.children) addItem(child, item);
    return item;
}

bool AccountTreeWindow::selectCode(const QString& code)
{
    const int index = m_tree.indexOf(code);
    if (index < 0) return false;
    QTreeWidgetItem* item = m_items[index];
    // Every ancestor is expanded, so the item is visible before it is made current.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    m_widget->setCurrentItem(item);
    m_widget->scrollToItem(item);
    return true;
}

bool AccountTreeWindow::positionOn(const QString& text)
{
    const int index = m_tree.positionFor(text);
    return index >= 0 && selectCode(m_tree.nodes[index].code);
}

QString AccountTreeWindow::chosenCode() const
{
    const QTreeWidgetItem* item = m_widget->currentItem();
    // The code is read back from the text of column 0.
    return item ? item->text(0) : QString();
}

void AccountTreeWindow::accept()
{
    // With no current item, OK does nothing and the window stays open.
    if (chosenCode().isEmpty()) return;
    SuiteDialog::accept();
}

}  // namespace qx::suite

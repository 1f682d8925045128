#pragma once
// The coding window of accounts: the chart of accounts as a tree, opened on
// the account the caller's text names. OK or a double click chooses the
// current account.

#include "suite/AccountTree.h"
#include "suite/SuiteDialog.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace qx::suite {

class AccountTreeWindow : public SuiteDialog {
    Q_OBJECT
public:
    // captions: the titles of the code and the name column.
    AccountTreeWindow(const QString& title, const QStringList& captions, AccountTree tree, QWidget* parent = nullptr);

    QTreeWidget* treeWidget() const { return m_widget; }
    const AccountTree& tree() const { return m_tree; }
    // Makes the account current (its branch opened); false when unknown.
    bool selectCode(const QString& code);
    bool positionOn(const QString& text);
    // The current account's code; empty when none.
    QString chosenCode() const;

    void accept() override;

private:
    QTreeWidgetItem* addItem(int index, QTreeWidgetItem* parent);

    AccountTree m_tree;
    QTreeWidget* m_widget;
    QList<QTreeWidgetItem*> m_items;  // by node index
};

}  // namespace qx::suite

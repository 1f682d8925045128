#pragma once
// The look-up window: a filter edit over a list of rows. Typing narrows the
// list to the rows that contain the text in any column; Enter, a double click
// or OK chooses the current row.

#include "suite/SuiteDialog.h"

#include <QStringList>

class QLineEdit;
class QTableView;
class QStandardItemModel;
class QSortFilterProxyModel;

namespace qx::suite {

class PickWindow : public SuiteDialog {
    Q_OBJECT
public:
    PickWindow(const QString& title, const QStringList& captions, const QList<QStringList>& rows,
               QWidget* parent = nullptr);

    QLineEdit* filterEdit() const { return m_filter; }
    QTableView* table() const { return m_table; }

    void setFilterText(const QString& text);
    int shownRowCount() const;
    // Makes the n-th row in the list as shown the current one.
    bool chooseShownRow(int n);
    // Makes the first row whose first column begins with the text current.
    void positionOn(const QString& text);
    // The current row as an index into the rows given; -1 when none.
    int chosenRow() const;

    void accept() override;

private:
    void keepCurrentRowShown();

    QLineEdit* m_filter;
    QTableView* m_table;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_proxy;
};

}  // namespace qx::suite

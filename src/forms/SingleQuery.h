#pragma once
// The single-table screen's query: the query form, made once and kept, and
// the menu of the user's saved schemes under the query button. A chosen
// scheme runs exactly as a confirmed query form does.

#include <QPointer>
#include <QString>

class QAction;
class TQBEForm;
class TfrmSingle;

class TSingleQuery {
public:
    explicit TSingleQuery(TfrmSingle* form) : m_form(form) {}

    // The query form, made and given the screen's dataset on first use.
    TQBEForm* QueryForm();
    // Gives the query form the screen's dataset, table and keys again (the
    // field labels are final once the screen is shown).
    void Reinitialise();
    // Runs the query form; false when it was cancelled.
    bool Run(int DefaultTopRows, QString& Condition, QString& Order, int& TopRows);
    // The saved schemes as items under the query button; a plain button
    // when there are none.
    void RebuildSchemeMenu();
    void RenameSchemeItem(const QString& OldName, const QString& NewName);
    // The scheme of that menu item: its condition, order and row limit.
    bool SavedCondition(QAction* Item, QString& Condition, QString& Order, int& TopRows);

private:
    void InitQueryForm();

    TfrmSingle* m_form;
    QPointer<TQBEForm> m_queryForm;
};

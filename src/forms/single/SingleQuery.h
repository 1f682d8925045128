#pragma once
// The single-table screen's query: the query form, made once and kept, and
// the menu of the user's saved schemes under the query button. A chosen
// scheme runs exactly as a confirmed query form does.

#include "forms/single/SingleFormServices.h"

#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QToolButton;
class TQBEForm;
class TQXForm;
class TfrmRadical;

// What the query asks of the form.
class TSingleQueryHost : public virtual TSingleFormServices {
public:
    // The screen the query form belongs to.
    virtual TfrmRadical* QueryOwner() = 0;
    // The query form was made: the screen hands it its conditions.
    virtual void QueryFormMade(TQXForm* QueryForm) = 0;
    // The server's SQL type (0 the default dialect).
    virtual quint8 ServerSqlType() const = 0;
    virtual QToolButton* QueryButton() const = 0;
    // The menu of saved schemes under the query button.
    virtual QMenu* SchemeMenu() const = 0;
    virtual void SchemeChosen(QAction* Item) = 0;

protected:
    ~TSingleQueryHost() = default;
};

class TSingleQuery {
public:
    explicit TSingleQuery(TSingleQueryHost& form) : m_form(form) {}

    // The query form, made and given the screen's dataset on first use.
    TQBEForm* QueryForm();
    // Gives the query form the screen's dataset, table and keys again (the
    // field labels are final once the screen is shown).
    void Reinitialise();
    // Runs the query form; false when it was cancelled.
    bool Run(int DefaultTopRows, QString& Condition, QString& Order, int& TopRows);
    // The saved schemes as items under the query button; a plain button
    // when there are none or they cannot be read (the query form tells).
    void RebuildSchemeMenu();
    void RenameSchemeItem(const QString& OldName, const QString& NewName);
    // The scheme of that menu item: its condition, order and row limit.
    bool SavedCondition(QAction* Item, QString& Condition, QString& Order, int& TopRows);

private:
    void InitQueryForm();

    TSingleQueryHost& m_form;
    QPointer<TQBEForm> m_queryForm;
};

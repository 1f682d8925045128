#pragma once
// The person's layout of the browse grid. 保存视图 keeps the widths and the
// order given to the columns, the columns hidden and the column the list is
// sorted by, per user and program in the grid-view files; the next opening
// shows them again. The command beside it, 还原视图, gives the designed
// layout back and forgets the saved one.

#include "forms/single/SingleFormServices.h"

#include <QList>
#include <QString>

class QAction;
class QMenu;
class TFDBGrid;

class TSingleGridViewHost : public virtual TSingleFormServices {
public:
    virtual TFDBGrid* BrowseGrid() const = 0;
    // The menu of 保存视图 and its item.
    virtual QMenu* ViewMenu() const = 0;
    virtual QAction* SaveViewCommand() const = 0;
    // The file 保存视图 writes for the main data set.
    virtual QString GridViewFile() const = 0;

protected:
    ~TSingleGridViewHost() = default;
};

class TSingleGridView {
public:
    explicit TSingleGridView(TSingleGridViewHost& Form);

    // The command beside 保存视图, named "miDesignView".
    QAction* DesignViewCommand() const { return m_designCommand; }
    // Before the saved layout is applied: the design to return to.
    void RememberDesign();
    // Before saving: what the person did to the grid goes into the fields.
    void WriteBack();
    void SaveSort() const;
    // After the saved layout was applied.
    void RestoreSort() const;
    void RestoreDesign();

private:
    struct FieldDesign {
        QString name;
        int index;
        int width;
        bool visible;
    };

    TSingleGridViewHost& m_form;
    QAction* m_designCommand;
    QList<FieldDesign> m_design;
};

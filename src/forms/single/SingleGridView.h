#pragma once
// The person's layout of the browse grid. 保存视图 keeps the widths and the
// order given to the columns, the columns hidden and the column the list is
// sorted by, per user and program in the grid-view files; the next opening
// shows them again. The command beside it, 还原视图, gives the designed
// layout back and forgets the saved one. The menu of columns beside them
// (also the grid titles' context menu) hides and shows the columns the
// design shows.

#include "forms/single/SingleFormServices.h"

#include <QList>
#include <QString>

class QAction;
class QHeaderView;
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
    // The menu of columns beside it, named "miColumns": one checked item
    // per column shown ("miColumn" + field name), unchecked for one hidden.
    QMenu* ColumnsMenu() const { return m_columnsMenu; }
    // The grid's titles offer the menu of columns on a right click.
    void OfferColumnsOn(QHeaderView* Titles);
    // Before the saved layout is applied: the design to return to.
    void RememberDesign();
    // Before saving: what the person did to the grid goes into the fields.
    void WriteBack();
    void SaveSort() const;
    // After the saved layout was applied.
    void RestoreSort() const;
    void RestoreDesign();

private:
    void FillColumnsMenu();
    // Hides or shows the column of the field; the last column shown stays.
    void ShowColumn(const QString& FieldName, bool Shown);

    struct FieldDesign {
        QString name;
        int index;
        int width;
        bool visible;
    };

    TSingleGridViewHost& m_form;
    QAction* m_designCommand;
    QMenu* m_columnsMenu;
    QList<FieldDesign> m_design;
};

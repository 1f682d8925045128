#pragma once
// The colour filter of the single-table form: the pop-up menu of the colour
// button (one item per condition of the browse grid, choosing one), the
// filter dialog over the same conditions, and the condition they make for
// the browse set.

#include "display/ColorConditions.h"
#include "forms/single/SingleFormServices.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class TColorQBEForm;

// What the colour filter asks of the form.
class TSingleColorFilterHost : public virtual TSingleFormServices {
public:
    // The colour button's pop-up menu.
    virtual QMenu* ColorConditionMenu() const = 0;
    // The loaded colour conditions of the browse grid, or none.
    virtual TColorConditions* GridColorConditions() = 0;
    // A menu item of the colour button was chosen.
    virtual void ColorItemChosen(QAction* Item) = 0;

protected:
    ~TSingleColorFilterHost() = default;
};

class TSingleColorFilter {
public:
    explicit TSingleColorFilter(TSingleColorFilterHost& Form);
    ~TSingleColorFilter();

    // Builds the menu items and the dialog from the loaded colour
    // conditions of the grid; without conditions there is neither.
    void Build();
    void Clear();
    bool Available() const;

    // Runs the dialog; ColorManage goes in as the screen's switch and comes
    // back as the dialog's. True when confirmed.
    bool Run(bool& ColorManage);
    // The menu item's condition becomes the only chosen one.
    void ChooseOnly(QAction* Item);
    // The texts of the chosen conditions, in order.
    QStringList ChosenValues() const;
    // The condition the chosen colour conditions narrow: the screen's own,
    // not the list an earlier colour filter made (two filters one after the
    // other would otherwise show only rows that meet both).
    QString BaseCondition(const QString& Current);
    // Notes the condition a colour filter opened the browse set with.
    void Applied(const QString& Condition);

private:
    TSingleColorFilterHost& m_form;
    QPointer<TColorQBEForm> m_dialog;
    QString m_base;
    QString m_applied;
    bool m_filtered = false;
};

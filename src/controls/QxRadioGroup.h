#pragma once
// TQxRadioGroup: a group box of radio buttons drawn by the library, one per
// entry of Items, arranged in Columns; ItemIndex is the selected one (-1
// none).

#include "platform/core/Events.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>

class TQxRadioGroup;

// A radio button drawn by the library (a round box left of its caption).
class TQxRadioButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)

public:
    explicit TQxRadioButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A click checks the button; it never unchecks it.
    void nextCheckState() override;
};

// The buttons of a radio group: they ask the group before they change and
// pass their keys to it first.
class TQxGroupButton : public TQxRadioButton {
    Q_OBJECT

public:
    TQxGroupButton(TQxRadioGroup* group, int index);
    int Index() const { return m_index; }

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<TQxRadioGroup> m_group;
    int m_index;
};

class TQxRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)

public:
    explicit TQxRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return m_items; }
    // Recreates the buttons; the selection is kept when it still exists.
    void SetItems(const QStringList& items);
    int ItemIndex() const { return m_itemIndex; }
    // Out-of-range values are brought into -1 .. count - 1. Selecting a
    // button runs Click, as a click on it would.
    void SetItemIndex(int index);
    int Columns() const { return m_columns; }
    // 1 to 16.
    void SetColumns(int columns);

    QList<TQxGroupButton*> Buttons() const { return m_buttons; }

    qx::NotifyEvent OnClick;

protected:
    friend class TQxGroupButton;

    // Asked by a button before a click changes it; false keeps it as it is.
    virtual bool CanModify() { return true; }
    // Runs OnClick after a button was selected.
    virtual void Click();
    // Keys pressed on a button reach the group first; accept the event to
    // keep it from the button.
    virtual void ButtonKeyPress(QKeyEvent* event) { event->ignore(); }

    void resizeEvent(QResizeEvent* event) override;

private:
    void buttonChecked(int index);
    void arrangeButtons();
    void fitToItems();
    // The room the title takes above the buttons.
    int titleHeight() const;

    QStringList m_items;
    QList<TQxGroupButton*> m_buttons;
    int m_itemIndex = -1;
    int m_columns = 1;
    bool m_updating = false;
};

#pragma once
// The caption label (and, for button edits, the look-up button) that travel
// with a labelled control.
//
// The label and the button are siblings of the control in its parent, owned
// as components by the control and freed with it. When either is freed on
// its own, the control forgets it and every operation on it does nothing.
// They follow the control: re-placed after each move or resize, moved to
// its new parent, enabled, disabled, shown and hidden with it.
//
// A control that is not on screen yet receives its move and resize events
// only when it is shown; property changes and SetBounds place the
// companions at once.

#include "controls/ControlTypes.h"
#include "controls/SGSpdBtn.h"

#include <QLabel>
#include <QPointer>

class TEditCompanions : public QObject {
    Q_OBJECT

public:
    // Creates the label "EditLabel" (empty text, focus control = control).
    explicit TEditCompanions(QWidget* control);

    QLabel* Label() const { return m_label; }
    TGSpeedButton* Button() const { return m_button; }
    // Adds the look-up button "F2Button" (flat, glyph 8).
    TGSpeedButton* CreateButton();

    QString Caption() const;
    void SetCaption(const QString& caption);
    TLabelPosition LabelPosition() const { return m_labelPosition; }
    void SetLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return m_labelSpacing; }
    // Negative values are ignored.
    void SetLabelSpacing(int spacing);
    int ButtonSpacing() const { return m_buttonSpacing; }
    void SetButtonSpacing(int spacing);

    // Puts the label and the button where they belong now.
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followParent();
    void followEnabled();
    void followVisible(bool visible);
    template <class Part>
    void adopt(Part* part);

    QWidget* m_control;
    QPointer<QLabel> m_label;
    QPointer<TGSpeedButton> m_button;
    TLabelPosition m_labelPosition = lpLeft;
    int m_labelSpacing = 4;
    int m_buttonSpacing = 2;
};

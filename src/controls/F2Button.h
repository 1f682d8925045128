#pragma once
// TF2Button: a look-up button attached to another control. It sits right of
// the control, and a click asks the control's owner form for the look-up of
// that control, as the F2 key does.

#include "controls/SGSpdBtn.h"

#include <QPointer>

class TF2Button : public TGSpeedButton {
    Q_OBJECT
    Q_PROPERTY(QWidget* F2Control READ F2Control WRITE SetF2Control)
    Q_PROPERTY(bool AutoAlign READ AutoAlign WRITE SetAutoAlign)
    Q_PROPERTY(int Gap READ Gap WRITE SetGap)

public:
    explicit TF2Button(QWidget* parent = nullptr);

    QWidget* F2Control() const { return m_control; }
    // Refused with an error box when another TF2Button of the same owner
    // already points at `control`.
    void SetF2Control(QWidget* control);
    bool AutoAlign() const { return m_autoAlign; }
    void SetAutoAlign(bool autoAlign);
    // Pixels between the control and the button (0 to 255).
    int Gap() const { return m_gap; }
    void SetGap(int gap);

    // Places the button right of the control (only with AutoAlign).
    Q_INVOKABLE void Align();

    void Click() override;

private:
    bool isClaimedByAnother(const QWidget* control) const;

    QPointer<QWidget> m_control;
    bool m_autoAlign = true;
    int m_gap = 2;
};

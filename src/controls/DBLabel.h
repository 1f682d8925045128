#pragma once
// TDBLabel: a label that attaches itself to another control, sits beside it
// and takes its caption from the display label of the control's data field.
// It follows the control when told to: on Refresh, on assignment of its
// properties, and on the window message registered under its own name.

#include "controls/ControlTypes.h"
#include "platform/widgets/WindowMessages.h"

#include <QLabel>
#include <QPointer>

class TDBLabel : public QLabel, public qx::WindowMessageReceiver {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE SetCaption)
    Q_PROPERTY(QWidget* FocusControl READ FocusControl WRITE SetFocusControl)
    Q_PROPERTY(QxControls::TPos Pos READ Pos WRITE SetPos)
    Q_PROPERTY(int Gap READ Gap WRITE SetGap)
    Q_PROPERTY(bool AutoAlign READ AutoAlign WRITE SetAutoAlign)
    Q_PROPERTY(bool AutoCaption READ AutoCaption WRITE SetAutoCaption)

public:
    explicit TDBLabel(QWidget* parent = nullptr);

    // The label sizes itself to its text.
    void SetCaption(const QString& caption);

    QWidget* FocusControl() const { return m_control; }
    // Refused with an error box when another TDBLabel of the same owner
    // already belongs to `control`.
    void SetFocusControl(QWidget* control);
    TPos Pos() const { return m_pos; }
    void SetPos(TPos pos);
    // Pixels between control and label (0 to 255).
    int Gap() const { return m_gap; }
    void SetGap(int gap);
    bool AutoAlign() const { return m_autoAlign; }
    void SetAutoAlign(bool autoAlign);
    bool AutoCaption() const { return m_autoCaption; }
    void SetAutoCaption(bool autoCaption);

    // Takes the caption from the control's field (AutoCaption), then moves
    // beside the control (AutoAlign).
    Q_INVOKABLE void Refresh();

    // The number of the message that makes this label refresh itself.
    unsigned RefreshMessage() const;
    bool windowMessage(qx::WindowMessage& message) override;

private:
    bool isClaimedByAnother(const QWidget* control) const;
    void refreshCaption();
    void align();

    QPointer<QWidget> m_control;
    TPos m_pos = psLeft;
    int m_gap = 4;
    bool m_autoAlign = true;
    bool m_autoCaption = true;
};

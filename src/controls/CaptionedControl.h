#pragma once
// TCaptionedControl: what an edit or combo box that carries its own caption
// label publishes of it. A control derives from its widget first and from
// this second; it declares the Caption, LabelPosition and LabelSpacing
// properties itself (the meta-object needs them there) and its SetBounds
// calls PlaceAt.

#include "controls/EditCompanions.h"

class TCaptionedControl {
public:
    QLabel* EditLabel() const { return m_companions->Label(); }
    QString Caption() const { return m_companions->Caption(); }
    void SetCaption(const QString& caption) { m_companions->SetCaption(caption); }
    TLabelPosition LabelPosition() const { return m_companions->LabelPosition(); }
    void SetLabelPosition(TLabelPosition position) { m_companions->SetLabelPosition(position); }
    int LabelSpacing() const { return m_companions->LabelSpacing(); }
    void SetLabelSpacing(int spacing) { m_companions->SetLabelSpacing(spacing); }

protected:
    // The control is constructed as a widget already; the companions belong
    // to it and go with it.
    explicit TCaptionedControl(QWidget* control) : m_control(control), m_companions(new TEditCompanions(control)) {}
    ~TCaptionedControl() = default;
    TCaptionedControl(const TCaptionedControl&) = delete;
    TCaptionedControl& operator=(const TCaptionedControl&) = delete;

    // Moves and sizes the control and places its label (and button) at once.
    void PlaceAt(int left, int top, int width, int height)
    {
        m_control->setGeometry(left, top, width, height);
        m_companions->Place();
    }

    QWidget* m_control;
    TEditCompanions* m_companions;
};

#include "controls/EditCompanions.h"

#include "controls/ControlPlacement.h"
#include "controls/SGSpdBtn.h"
#include "platform/core/Component.h"

#include <QEvent>

namespace {

bool explicitlyHidden(const QWidget* w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

// The control's own Enabled, regardless of its parents.
bool ownEnabled(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

}  // namespace

TEditCompanions::TEditCompanions(QWidget* control) : QObject(control), m_control(control)
{
    m_label = new QLabel(control->parentWidget());
    m_label->setObjectName("EditLabel");
    m_label->setBuddy(control);
    m_label->adjustSize();
    adopt(m_label.data());
    control->installEventFilter(this);
}

template <class Part>
void TEditCompanions::adopt(Part* part)
{
    // Owned by the control, so that it goes when the control is freed; the
    // guarded pointer forgets it when it is freed on its own.
    qx::setOwner(part, m_control);
    if (explicitlyHidden(m_control)) part->hide();
    part->setEnabled(ownEnabled(m_control));
}

TGSpeedButton* TEditCompanions::CreateButton()
{
    if (m_button) return m_button;
    m_button = new TGSpeedButton(m_control->parentWidget());
    m_button->setObjectName("F2Button");
    m_button->SetFlat(true);
    m_button->SetGlyphIndex(8);
    adopt(m_button.data());
    Place();
    return m_button;
}

QString TEditCompanions::Caption() const
{
    return m_label ? m_label->text() : QString();
}

void TEditCompanions::SetCaption(const QString& caption)
{
    if (!m_label) return;
    m_label->setText(caption);
    m_label->adjustSize();
    Place();
}

void TEditCompanions::SetLabelPosition(TLabelPosition position)
{
    m_labelPosition = position;
    Place();
}

void TEditCompanions::SetLabelSpacing(int spacing)
{
    if (spacing < 0) return;
    m_labelSpacing = spacing;
    Place();
}

void TEditCompanions::SetButtonSpacing(int spacing)
{
    m_buttonSpacing = spacing;
    Place();
}

void TEditCompanions::Place()
{
    const QRect bounds = m_control->geometry();
    if (m_label) m_label->move(CaptionLabelPosition(bounds, m_label->size(), m_labelPosition, m_labelSpacing));
    if (m_button) m_button->setGeometry(LookupButtonBounds(bounds, m_buttonSpacing));
}

bool TEditCompanions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: Place(); break;
        case QEvent::ParentChange: followParent(); break;
        case QEvent::EnabledChange: followEnabled(); break;
        case QEvent::ShowToParent: followVisible(true); break;
        case QEvent::HideToParent: followVisible(false); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TEditCompanions::followParent()
{
    QWidget* parent = m_control->parentWidget();
    for (QWidget* part : {static_cast<QWidget*>(m_label.data()), static_cast<QWidget*>(m_button.data())}) {
        if (!part || part->parentWidget() == parent) continue;
        // Reparenting treats the part as it treated the control: hidden until
        // shown again, or shown with its new parent unless hidden on purpose.
        part->setParent(parent);
    }
    Place();
}

void TEditCompanions::followEnabled()
{
    const bool enabled = ownEnabled(m_control);
    if (m_label) m_label->setEnabled(enabled);
    if (m_button) m_button->setEnabled(enabled);
}

void TEditCompanions::followVisible(bool visible)
{
    // Parts without a parent would become windows of their own.
    if (m_label && m_label->parentWidget()) m_label->setVisible(visible);
    if (m_button && m_button->parentWidget()) m_button->setVisible(visible);
}

/*
 * Makes the dialog controls. A click on a button with a non-zero ModalResult sets its window's
 * ModalResult property. The button's Cancel state is an Esc shortcut for the whole window, which
 * exists only while Cancel is set.
 */
#include "forms/framework/QXDialogControls.h"

#include <QShortcut>
#include <QVariant>

TDialogLabel::TDialogLabel(QWidget* parent) : QLabel(parent) {}

TDialogButton::TDialogButton(QWidget* parent) : QPushButton(parent)
{
    // Pressing the button never leaves the default role to another button.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TDialogButton::passResultToWindow);
}

void TDialogButton::SetCancel(bool cancel)
{
    // Setting the same state again does nothing, so a second shortcut is never made.
    if (cancel == Cancel()) return;
    if (!cancel) {
        delete m_cancel;
        m_cancel = nullptr;
        return;
    }
    m_cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_cancel->setContext(Qt::WindowShortcut);
    connect(m_cancel, &QShortcut::activated, this, [this] {
        // Esc clicks the button only while it is enabled and shown in its window, so a hidden
        // cancel button ends nothing.
        if (isEnabled() && isVisibleTo(window())) click();
    });
}

void TDialogButton::passResultToWindow()
{
    if (m_modalResult == 0) return;
    // Forms publish ModalResult; setting it ends a modal run.
    window()->setProperty("ModalResult", m_modalResult);
}

TDialogPanel::TDialogPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
}

TDialogBevel::TDialogBevel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
}

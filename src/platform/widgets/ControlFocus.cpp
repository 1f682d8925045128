/*
 * Answers whether a control can take or holds the focus from Qt's widget state, and finds the
 * window a control reports to. A null control answers false, or null for ownerWindow.
 */
#include "platform/widgets/ControlFocus.h"

#include "platform/core/Component.h"

#include <QApplication>
#include <QWidget>

namespace qx {

bool canFocus(const QWidget* control)
{
    if (!control || control->focusPolicy() == Qt::NoFocus) return false;
    const QWidget* window = control->window();
    return control->isEnabled() && (control == window || control->isVisibleTo(window));
}

bool isFocused(const QWidget* control)
{
    if (!control) return false;
    // A control also counts as focused when its window is inactive and that window's own focus
    // widget is this control.
    return QApplication::focusWidget() == control || control->window()->focusWidget() == control;
}

QWidget* ownerWindow(const QWidget* control)
{
    if (!control) return nullptr;
    if (auto* owner = qobject_cast<QWidget*>(ownerOf(control))) return owner;
    return control->window();
}

}  // namespace qx

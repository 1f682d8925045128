#pragma once
// Whether a control can take the focus and whether it has it, with the
// meaning forms rely on: a control can take the focus when it and every
// parent up to its window are shown and enabled, whether or not the window
// is on screen yet; it has the focus when it is its window's focused control.

class QWidget;

namespace qx {

bool canFocus(const QWidget* control);
bool isFocused(const QWidget* control);

// The window messages of a control go to: its owner when the owner is a
// widget (the form that created it), else the control's own window.
QWidget* ownerWindow(const QWidget* control);

}  // namespace qx

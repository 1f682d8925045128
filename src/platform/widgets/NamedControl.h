#pragma once
// The controls (and actions) a form makes in code carry the names the design gave them:
// the form finds them, binds their handlers and applies language packages
// by those names. Owner is the form that owns the control by name (none
// for a control only its parent knows); a null place leaves the geometry
// alone.

#include <QRect>

class QObject;
class QWidget;

namespace qx {

// The place applies to widgets only (an action has none).
void nameControl(QObject* control, QObject* owner, const char* name, const QRect& place);

// Control, named, owned by owner and placed.
template <class Control>
Control* named(Control* control, QObject* owner, const char* name, const QRect& place = QRect())
{
    nameControl(control, owner, name, place);
    return control;
}

// A new Control on parent, named, owned by owner and placed.
template <class Control>
Control* createNamed(QWidget* parent, QObject* owner, const char* name, const QRect& place = QRect())
{
    return named(new Control(parent), owner, name, place);
}

}  // namespace qx

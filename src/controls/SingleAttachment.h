#pragma once
// Controls that attach themselves to another control (a caption label, a
// look-up button) allow only one of their kind per control among the
// components of the same container.

#include <QList>
#include <QObject>
#include <QWidget>

// The components that share the object's owner (or, without an owner, its
// Qt parent): the container in which an attachment must be unique.
QList<QObject*> fellowComponents(const QObject* object);

// True when another control of self's class among its fellows is already
// attached to control; attachedTo reads a fellow's attached control.
template <typename T, typename AttachedTo>
bool isAttachedByAnother(const T* self, const QWidget* control, AttachedTo attachedTo)
{
    for (QObject* other : fellowComponents(self)) {
        auto* fellow = qobject_cast<T*>(other);
        if (fellow && fellow != self && attachedTo(fellow) == control) return true;
    }
    return false;
}

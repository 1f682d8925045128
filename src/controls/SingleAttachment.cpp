/*
 * Returns the owner's components first, else the Qt parent's children, else an empty list.
 */
#include "controls/SingleAttachment.h"

#include "platform/core/Component.h"

QList<QObject*> fellowComponents(const QObject* object)
{
    if (QObject* owner = qx::ownerOf(object)) return qx::components(owner);
    if (QObject* parent = object->parent()) return parent->children();
    return {};
}

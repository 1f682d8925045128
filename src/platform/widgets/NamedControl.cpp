/*
 * Sets a control's object name and, when given, its owner. The geometry is set only for a widget
 * with a non-null place.
 */
#include "platform/widgets/NamedControl.h"

#include "platform/core/Component.h"

#include <QWidget>

namespace qx {

void nameControl(QObject* control, QObject* owner, const char* name, const QRect& place)
{
    control->setObjectName(QLatin1String(name));
    if (owner) setOwner(control, owner);
    if (auto* widget = qobject_cast<QWidget*>(control); widget && !place.isNull()) widget->setGeometry(place);
}

}  // namespace qx

#include "controls/TabOrder.h"

#include <QWidget>

int TabOrderOf(const QWidget* control)
{
    if (!control || !control->parentWidget()) return -1;
    const QWidget* parent = control->parentWidget();
    int order = 0;
    // The focus chain runs through every widget of the window; the parent's
    // own children appear in it in tab order.
    for (QWidget* w = parent->nextInFocusChain(); w && w != parent; w = w->nextInFocusChain()) {
        if (w->parentWidget() != parent) continue;
        if (w == control) return order;
        ++order;
    }
    return -1;
}

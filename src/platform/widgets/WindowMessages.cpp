/*
 * Delivers window messages synchronously as Qt events. SendMessage wraps a local WindowMessage in
 * a stack event, lets filters and event() mark it handled, then tries WindowMessageReceiver, then
 * defaultWindowProc. PostMessage defers that same call through the event loop, and the helpers
 * below resolve pointer values and move the focus.
 */
#include "platform/widgets/WindowMessages.h"

#include "platform/core/Component.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace qx {

WindowMessageEvent::WindowMessageEvent(WindowMessage& message) : QEvent(eventType()), m_message(message) {}

QEvent::Type WindowMessageEvent::eventType()
{
    // Registered once, on first use; from() recognises this event by comparing against that single
    // id.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

WindowMessageEvent* WindowMessageEvent::from(QEvent* event)
{
    return event && event->type() == eventType() ? static_cast<WindowMessageEvent*>(event) : nullptr;
}

WindowMessageReceiver::~WindowMessageReceiver() = default;

LRESULT SendMessage(QObject* target, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    if (!target) return 0;
    WindowMessage message{msg, wParam, lParam};
    // A handler may delete the target; the guard then turns null and the later delivery steps are
    // skipped instead of touching the freed object.
    QPointer<QObject> guard(target);
    WindowMessageEvent event(message);
    QCoreApplication::sendEvent(target, &event);
    if (!message.handled && guard)
        if (auto* receiver = dynamic_cast<WindowMessageReceiver*>(target))
            message.handled = receiver->windowMessage(message);
    if (!message.handled && guard) message.result = defaultWindowProc(target, message);
    return message.result;
}

bool PostMessage(QObject* target, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    if (!target) return false;
    // The target is the context of the queued call: if it is freed first,
    // the call is dropped with it.
    return QMetaObject::invokeMethod(
        target, [target, msg, wParam, lParam] { SendMessage(target, msg, wParam, lParam); }, Qt::QueuedConnection);
}

QObject* findControlByValue(const QObject* window, quintptr value)
{
    if (!window || value == 0) return nullptr;
    // The window itself matches first, then its descendants, then its components. A value matching
    // none yields nullptr, because the value is only ever compared, never dereferenced.
    if (quintptr(window) == value) return const_cast<QObject*>(window);
    for (QObject* child : window->findChildren<QObject*>())
        if (quintptr(child) == value) return child;
    for (QObject* owned : components(window))
        if (quintptr(owned) == value) return owned;
    return nullptr;
}

namespace {

// Excludes the window itself, widgets of other top-level windows, disabled or hidden ones, those
// without tab focus and those that hand focus to a proxy.
bool takesTabFocus(const QWidget* w, const QWidget* window)
{
    return w != window && w->window() == window && w->isEnabled() && w->isVisibleTo(window) &&
           (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

void moveFocus(QWidget* window, bool forward)
{
    // Steps through the focus chain from the focused widget (or the window) and stops after one
    // full circle, so a window with no eligible widget keeps its focus unchanged.
    QWidget* start = window->focusWidget() ? window->focusWidget() : window;
    QWidget* w = start;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (takesTabFocus(w, window)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w != start);
}

}  // namespace

LRESULT defaultWindowProc(QObject* target, WindowMessage& message)
{
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) return 0;
    switch (message.msg) {
    case WM_CLOSE: widget->window()->close(); return 0;
    case WM_NEXTDLGCTL: {
        QWidget* window = widget->window();
        if (message.lParam == 0) {
            moveFocus(window, message.wParam == 0);
        } else if (auto* control = qobject_cast<QWidget*>(findControlByValue(window, message.wParam))) {
            control->setFocus(Qt::OtherFocusReason);
        }
        return 0;
    }
    default: return 0;
    }
}

}  // namespace qx

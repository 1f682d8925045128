#pragma once
// Window messages between controls and forms, delivered as Qt events.
//
// SendMessage hands the message to its target at once and returns the
// result: event filters and the target's event() see a WindowMessageEvent
// first; a target implementing WindowMessageReceiver then gets it through
// windowMessage(); what nobody handled gets the default processing (closing
// a window, moving the focus). PostMessage queues the same delivery for the
// event loop; a message to an object freed meanwhile is dropped.

#include <QEvent>
#include <QtGlobal>

class QObject;

namespace qx {

using WPARAM = quintptr;
using LPARAM = qintptr;
using LRESULT = qintptr;
// A native window handle as the form reports it (its window id).
using WindowHandle = quintptr;

enum : unsigned {
    WM_CLOSE = 0x0010,
    WM_NEXTDLGCTL = 0x0028,
    WM_USER = 0x0400,
};

struct WindowMessage {
    unsigned msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool handled = false;
};

class WindowMessageEvent : public QEvent {
public:
    explicit WindowMessageEvent(WindowMessage& message);
    static QEvent::Type eventType();
    static WindowMessageEvent* from(QEvent* event);  // nullptr for other events
    WindowMessage& message() { return m_message; }

private:
    WindowMessage& m_message;
};

// Forms and controls that handle messages implement this. Return true when
// the message was handled (set message.result as needed); false leaves it
// to the default processing.
class WindowMessageReceiver {
public:
    virtual ~WindowMessageReceiver();
    virtual bool windowMessage(WindowMessage& message) = 0;
};

LRESULT SendMessage(QObject* target, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
// False when there is no target.
bool PostMessage(QObject* target, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);

// What happens to a message nobody handled: WM_CLOSE closes a widget's
// window; WM_NEXTDLGCTL with lParam 0 moves the focus to the next (wParam 0)
// or previous (wParam non-zero) control of the window, and with lParam
// non-zero focuses the control given in wParam when it is in the window.
LRESULT defaultWindowProc(QObject* target, WindowMessage& message);

// Messages that carry a control pass it as a pointer value. A receiver
// turns the value back into a control only by finding it among the widgets
// of its window (or the components it owns), never by trusting the value.
inline LPARAM objectToLParam(const QObject* object)
{
    return LPARAM(object);
}
inline WPARAM objectToWParam(const QObject* object)
{
    return WPARAM(object);
}
QObject* findControlByValue(const QObject* window, quintptr value);

}  // namespace qx

/*
 * Tests the window-message layer on Qt widgets. SendMessage delivers at once to a
 * WindowMessageReceiver and returns its result, and an installed event filter can take the message
 * first. PostMessage queues the message for the event loop and drops it when the target is
 * deleted. Messages the receiver does not handle, such as WM_CLOSE and WM_NEXTDLGCTL, get default
 * behaviour. The fixture ensures that a GUI application exists before every test.
 */
#include "platform/widgets/WindowMessages.h"

#include "GuiTestApp.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

using namespace qx;

namespace {

class Receiver : public QWidget, public WindowMessageReceiver {
public:
    // Records every message it sees. User messages are answered with wParam + lParam, so WM_USER +
    // 10 with 3 and 4 returns 7. Returning false below WM_USER lets the default handling run.
    bool windowMessage(WindowMessage& m) override
    {
        seen.append(m);
        ++delivered;
        if (m.msg < WM_USER) return false;  // leave system messages to the default
        m.result = LRESULT(m.wParam + m.lParam);
        return true;
    }
    QList<WindowMessage> seen;
    // Static, so it counts deliveries over all instances, including a receiver deleted before its
    // posted message could arrive.
    static inline int delivered = 0;
};

// Handles one message in an event filter, before the receiver.
class Interceptor : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only WM_USER + 11 is taken. The filter sets the result to -7, marks the message handled,
        // and returns true so the receiver never sees it.
        if (auto* ev = WindowMessageEvent::from(e); ev && ev->message().msg == WM_USER + 11) {
            ev->message().result = -7;
            ev->message().handled = true;
            return true;
        }
        return false;
    }
};

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override { ensureGuiTestApp(); }
};

}  // namespace

TEST_F(WindowMessages, SendDeliversAtOnceAndReturnsTheHandlersResult)
{
    Receiver r;
    EXPECT_EQ(SendMessage(&r, WM_USER + 10, 3, 4), 7);
    ASSERT_EQ(r.seen.size(), 1);
    // 0x40A is WM_USER, 0x400, plus 10.
    EXPECT_EQ(r.seen[0].msg, unsigned(0x40A));
    EXPECT_EQ(r.seen[0].wParam, WPARAM(3));
    EXPECT_EQ(r.seen[0].lParam, LPARAM(4));

    Interceptor filter;
    r.installEventFilter(&filter);
    EXPECT_EQ(SendMessage(&r, WM_USER + 11), -7);
    EXPECT_EQ(r.seen.size(), 1);  // the filter took it
    // A null target delivers nothing and the call yields 0.
    EXPECT_EQ(SendMessage(nullptr, WM_USER + 10), 0);
}

TEST_F(WindowMessages, PostWaitsForTheEventLoopAndIsDroppedWithItsTarget)
{
    Receiver r;
    EXPECT_TRUE(PostMessage(&r, WM_USER + 12, 1, 2));
    // Posting only queues the message; it arrives once processEvents runs the loop.
    EXPECT_TRUE(r.seen.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(r.seen.size(), 1);
    EXPECT_EQ(r.seen[0].msg, unsigned(WM_USER + 12));

    auto* gone = new Receiver;
    EXPECT_TRUE(PostMessage(gone, WM_USER + 13));
    delete gone;
    const int before = Receiver::delivered;
    QCoreApplication::processEvents();
    EXPECT_EQ(Receiver::delivered, before);  // nothing reaches the freed target
    // Posting to null reports failure, whereas sending to null just returns 0.
    EXPECT_FALSE(PostMessage(nullptr, WM_USER + 13));
}

TEST_F(WindowMessages, UnhandledCloseClosesTheWindow)
{
    Receiver window;
    window.show();
    ASSERT_TRUE(window.isVisible());
    // WM_CLOSE lies below WM_USER, so Receiver returns false and the default close hides the
    // window.
    SendMessage(&window, WM_CLOSE);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(window.seen.size(), 1);  // the receiver was asked first
}

TEST_F(WindowMessages, NextDialogControlMovesTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* disabled = new QLineEdit(&window);
    auto* third = new QLineEdit(&window);
    disabled->setEnabled(false);
    for (QWidget* w : {first, disabled, third}) layout->addWidget(w);
    window.show();
    window.activateWindow();
    first->setFocus();
    ASSERT_EQ(window.focusWidget(), first);

    // With both parameters zero, focus moves forward from first and skips the disabled edit.
    SendMessage(first, WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(window.focusWidget(), third);  // disabled controls are passed over
    SendMessage(third, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(window.focusWidget(), first);  // wParam non-zero: previous

    // lParam non-zero: wParam names the control, which must be in the window.
    SendMessage(&window, WM_NEXTDLGCTL, objectToWParam(third), 1);
    EXPECT_EQ(window.focusWidget(), third);
    QLineEdit stranger;
    // A control outside the window, or a value that matches no control, leaves focus where it was.
    SendMessage(&window, WM_NEXTDLGCTL, objectToWParam(&stranger), 1);
    EXPECT_EQ(window.focusWidget(), third);
    SendMessage(&window, WM_NEXTDLGCTL, WPARAM(0x1234), 1);  // a value that is no control
    EXPECT_EQ(window.focusWidget(), third);
}

TEST_F(WindowMessages, ControlsAreFoundByValueOnlyInsideTheirWindow)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    QLineEdit outside;
    // Only children of the given window match the value; an outside widget or zero yields nullptr.
    EXPECT_EQ(findControlByValue(&window, quintptr(edit)), edit);
    EXPECT_EQ(findControlByValue(&window, quintptr(&outside)), nullptr);
    EXPECT_EQ(findControlByValue(&window, 0), nullptr);
}

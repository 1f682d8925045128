#pragma once
// What the screen tests of the form families share: the program's widget
// application, a screen's data module connected over the demo database, a
// work centre that answers message texts with their type and number, and
// the helpers that read messages and press keys.

#include "platform/core/Dispatch.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QWidget;
class TDataServices;
class TdmRadical;
class TfrmRadical;

namespace qx {
class ScriptedPresenter;
}

namespace formtest {

// The widget application of the test program, named programName; once per
// process.
void prepareTestProgram(const char* programName);

// Makes dm the screen's data module over the services, connects it to the
// application server on the demo company's date format (1, "/"), and names
// the screen's brokers for user in company DEMO, program KPVI42.
::testing::AssertionResult connectScreen(TfrmRadical& screen, TdmRadical& dm, TDataServices& services,
                                         const QString& user);

// Message texts are "<type><id>" followed by the arguments, so that a test
// can tell which numbered message was shown. A test adds the service objects
// and properties its screen asks the work centre for.
class MessageWorkCenter : public qx::DispatchObject {
public:
    MessageWorkCenter();
    void addValue(const QString& property, const qx::Variant& value);
    // While `failure` answers a text, GetMessage raises it instead, as the
    // suite's work centre does while the server's message table cannot be read.
    void setMessageFailure(std::function<QString()> failure) { m_messageFailure = std::move(failure); }

private:
    std::function<QString()> m_messageFailure;
};

// "<type><id>" of every message the presenter has shown, in order; clears it.
QStringList takeMessageIds(qx::ScriptedPresenter& presenter);
// Shows the screen and makes it the active window, so that its shortcuts and
// key preview work.
void showActive(QWidget* screen);
// Presses the key in the focused widget, else in the screen.
void pressKey(QWidget* screen, int key, Qt::KeyboardModifiers modifiers);

}  // namespace formtest

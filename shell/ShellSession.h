#pragma once
// One run of a module's screen: get a controller, give it the work centre
// and the login, pass the start request on, show the screen, report what
// the controller told and what the screen handed back.

#include "ModuleLoader.h"
#include "ShellOptions.h"

#include <QTextStream>

class QEventLoop;

class ShellSession {
public:
    ShellSession(ShellOptions options, QTextStream& out, QTextStream& err);
    // The process exit code: 0 when the screen ran.
    int run(GetControllerFunc getController);

private:
    bool initialize(TDLLBaseController& controller);
    void passStartRequest(TDLLBaseController& controller);
    void showModeless(TDLLBaseController& controller);
    void showModal(TDLLBaseController& controller);
    void scheduleScreenshot(TDLLBaseController& controller, bool modal);
    void report(TDLLBaseController& controller);
    void fail(const QString& message);

    ShellOptions m_options;
    QTextStream& m_out;
    QTextStream& m_err;
    QEventLoop* m_loop = nullptr;
    bool m_screenshotFailed = false;
};

// A variant as the shell prints it (arrays, Null and objects included).
namespace qx { class Variant; }
QString describeVariant(const qx::Variant& value);

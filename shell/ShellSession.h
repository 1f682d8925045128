#pragma once
// One run of a module's screen: get a controller, give it the work centre
// and the login, pass the start request on, show the screen, report what
// the controller told and what the screen handed back.

#include "ConfiguredServer.h"
#include "ModuleLoader.h"
#include "ShellOptions.h"

#include <QTextStream>

class QEventLoop;

class ShellSession {
public:
    ShellSession(ShellOptions options, QTextStream& out, QTextStream& err);
    // The process exit code: 0 when the screen ran.
    int run(GetControllerFunc getController);
    // Logs the controller in and hands it the work centre, without showing
    // the screen; false (and a message on the error stream) when it failed.
    bool start(TDLLBaseController& controller);

private:
    bool initialize(TDLLBaseController& controller);
    // The password for the configured server: none for one in this process,
    // else the one given or the one the password window asks for. False when
    // the user gave none or the server refused it (the user is told).
    bool obtainPassword(QString& password);
    bool checkPassword(const ConfiguredServer& server, const QString& password);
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
namespace qx {
class Variant;
}
QString describeVariant(const qx::Variant& value);

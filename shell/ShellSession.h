#pragma once
// One run of a module's screen: get a controller, give it the work centre
// and the login, pass the start request on, show the screen, report what
// the controller told and what the screen handed back.

#include "ConfiguredServer.h"
#include "ModuleLoader.h"
#include "ShellOptions.h"

#include <QTextStream>

class OffscreenPresenter;
class QEventLoop;

class ShellSession {
public:
    // With an off-screen presenter nobody watches: the screen is closed
    // once shown (after its screenshot), and nothing asks for a password.
    ShellSession(ShellOptions options, QTextStream& out, QTextStream& err, OffscreenPresenter* offscreen = nullptr);
    // The process exit code (ShellExitCode): 0 when the screen ran.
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
    bool serverAnswers(const ConfiguredServer& server);
    bool checkPassword(const ConfiguredServer& server, const QString& password);
    void passStartRequest(TDLLBaseController& controller);
    void showModeless(TDLLBaseController& controller);
    void showModal(TDLLBaseController& controller);
    void scheduleUnattendedEnd(TDLLBaseController& controller, bool modal);
    void writeScreenshot(TDLLBaseController& controller);
    void report(TDLLBaseController& controller);
    void fail(const QString& message);
    // Tells the user as a message as well (once), then on the error stream.
    void failShown(const QString& message);

    ShellOptions m_options;
    QTextStream& m_out;
    QTextStream& m_err;
    OffscreenPresenter* m_offscreen;
    QEventLoop* m_loop = nullptr;
    bool m_screenshotFailed = false;
    int m_failureCode = 1;  // ShellExitCode of a failed start
};

// A variant as the shell prints it (arrays, Null and objects included).
namespace qx {
class Variant;
}
QString describeVariant(const qx::Variant& value);

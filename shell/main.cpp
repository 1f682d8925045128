// stagehand: the host shell. Loads a module library, drives its controller
// and reports how the screen ended.

#include "ModuleLoader.h"
#include "OffscreenPresenter.h"
#include "ShellApplication.h"
#include "ShellExitCode.h"
#include "ShellLanguage.h"
#include "ShellOptions.h"
#include "ShellSession.h"
#include "platform/widgets/QtPresenter.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

// Without any display the platform plugin would abort the program: such a
// run draws off-screen and so never waits for a person.
void drawOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Nobody can answer: say why and end at once. Leaving through the event
// loops still running (a modal screen, a server call) could wait again.
[[noreturn]] void endUnattended(const QString& reason)
{
    const QString ended =
        shellMessage("sEndedUnattended", "ended (exit code %1): %2").arg(kExitNeedsPerson).arg(reason);
    std::fprintf(stderr, "stagehand: %s\n", ended.toLocal8Bit().constData());
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(kExitNeedsPerson);
}

}  // namespace

// Without --verbose the platform's debug output and warnings (plugins,
// fonts, window hints) are not the user's business: only errors show.
void keepPlatformDiagnosticsQuiet()
{
    static const QtMessageHandler platform = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) platform(type, context, message);
    });
}

int main(int argc, char** argv)
{
    if (!asksVerbose(argc, argv)) keepPlatformDiagnosticsQuiet();
    drawOffscreenWithoutDisplay();
    ShellApplication app(argc, argv);
    // Screens free themselves when closed; the session decides when to end.
    app.setQuitOnLastWindowClosed(false);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Known before the command line is read, so that its faults are told in
    // the same language as everything after.
    useShellQtTexts();

    const ParsedOptions parsed = parseShellOptions(app.arguments(), QCoreApplication::applicationDirPath());
    if (!parsed.error.isEmpty()) {
        (parsed.helpShown ? out : err) << parsed.error << Qt::endl;
        return parsed.helpShown ? kExitScreenRan : kExitUsage;
    }
    auto windows = std::make_shared<qx::QtPresenter>();
    std::shared_ptr<OffscreenPresenter> offscreen;
    if (runsOffscreen(parsed.options.screenshot, QGuiApplication::platformName())) {
        offscreen = std::make_shared<OffscreenPresenter>(windows, endUnattended);
        qx::setPresenter(offscreen);
    } else {
        qx::setPresenter(windows);
    }
    const LoadedModule module = loadModule(parsed.options.modulePath());
    if (!module.getController) {
        err << module.error << Qt::endl;
        return kExitFailed;
    }
    ShellSession session(parsed.options, out, err, offscreen.get());
    return session.run(module.getController);
}

// stagehand: the host shell. Loads a module library, drives its controller
// and reports how the screen ended.

#include "ModuleLoader.h"
#include "ShellOptions.h"
#include "ShellSession.h"
#include "platform/widgets/QtPresenter.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Screens free themselves when closed; the session decides when to end.
    app.setQuitOnLastWindowClosed(false);
    qx::setPresenter(std::make_shared<qx::QtPresenter>());
    QTextStream out(stdout);
    QTextStream err(stderr);

    const ParsedOptions parsed = parseShellOptions(app.arguments(), QCoreApplication::applicationDirPath());
    if (!parsed.error.isEmpty()) {
        (parsed.helpShown ? out : err) << parsed.error << Qt::endl;
        return parsed.helpShown ? 0 : 2;
    }
    const LoadedModule module = loadModule(parsed.options.modulePath());
    if (!module.getController) {
        err << module.error << Qt::endl;
        return 1;
    }
    ShellSession session(parsed.options, out, err);
    return session.run(module.getController);
}

/*
 * Implements the presenter with Qt. A message runs as a modal box from buildMessageBox under the
 * active window, and a window is shown application-modal inside a local event loop. Shell verbs
 * either show a file's details or open the path with the desktop services. Loading this file
 * registers the Qt presenter as the default factory.
 */
#include "platform/widgets/QtPresenter.h"

#include "platform/widgets/QtPresenterMessageBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

namespace qx {

int QtPresenter::showMessage(const MessageRequest& request)
{
    BuiltMessageBox built = buildMessageBox(request, QApplication::activeWindow());
    built.box->exec();
    // A button missing from the map, or no clicked button, answers mrCancel.
    return built.results.value(built.box->clickedButton(), mrCancel);
}

int QtPresenter::showModal(QWidget* window)
{
    if (!window) return mrNone;
    // A modal loop that ends when the window hides or is destroyed; the
    // window reports its result through the "ModalResult" property.
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->setProperty("ModalResult", int(mrNone));
    QEventLoop loop;
    struct Watcher : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec(QEventLoop::DialogExec);
    // The window was destroyed during the loop, so its ModalResult can no longer be read.
    if (!guard) return mrCancel;
    window->removeEventFilter(&watcher);
    return window->property("ModalResult").toInt();
}

bool QtPresenter::shellExecute(const QString& verb, const QString& path)
{
    // The verb "properties", in any letter case, shows the file's path, size and modification time
    // instead of opening it; a missing file answers false.
    if (verb.compare(QLatin1String("properties"), Qt::CaseInsensitive) == 0) {
        QFileInfo info(path);
        if (!info.exists()) return false;
        QMessageBox::information(QApplication::activeWindow(), info.fileName(),
                                 QStringLiteral("%1\n%2 bytes\n%3")
                                     .arg(info.absoluteFilePath())
                                     .arg(info.size())
                                     .arg(QLocale().toString(info.lastModified())));
        return true;
    }
    // Every other verb is ignored, and the path opens in its default handler.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {
// Loading the widgets library makes the Qt presenter the default one.
const bool registered =
    (setDefaultPresenterFactory([] { return std::shared_ptr<Presenter>(std::make_shared<QtPresenter>()); }), true);
}  // namespace

}  // namespace qx

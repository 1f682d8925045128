/*
 * Shows dialogs with Qt widgets. Message requests become a QMessageBox built from a fixed button
 * table, windows run in their own modal event loop, and shell verbs either open a file through the
 * desktop or show a small properties box. Results come back as the mr* codes that callers compare
 * against.
 */
#include "platform/QtPresenter.h"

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

namespace {

// One row per button flag: the request bit that selects it, the result returned when it is
// clicked, its role in the box layout, and its caption.
struct ButtonSpec { DialogButton button; int result; QMessageBox::ButtonRole role; const char* caption; };

// Captions are the platform's defaults; callers that want localised captions
// set them through the request text or their own dialog.
const ButtonSpec kButtons[] = {
    {mbYes, mrYes, QMessageBox::YesRole, "&Yes"},
    {mbNo, mrNo, QMessageBox::NoRole, "&No"},
    {mbOK, mrOk, QMessageBox::AcceptRole, "OK"},
    {mbCancel, mrCancel, QMessageBox::RejectRole, "Cancel"},
    {mbAbort, mrAbort, QMessageBox::RejectRole, "&Abort"},
    {mbRetry, mrRetry, QMessageBox::AcceptRole, "&Retry"},
    {mbIgnore, mrIgnore, QMessageBox::AcceptRole, "&Ignore"},
    {mbAll, mrAll, QMessageBox::YesRole, "&All"},
    {mbNoToAll, mrNoToAll, QMessageBox::NoRole, "N&o to All"},
    {mbYesToAll, mrYesToAll, QMessageBox::YesRole, "Yes to &All"},
    {mbHelp, mrNone, QMessageBox::HelpRole, "&Help"},
};

QMessageBox::Icon iconOf(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return QMessageBox::Warning;
    case DialogKind::Error: return QMessageBox::Critical;
    case DialogKind::Information: return QMessageBox::Information;
    case DialogKind::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

QString defaultCaption(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return QStringLiteral("Warning");
    case DialogKind::Error: return QStringLiteral("Error");
    case DialogKind::Information: return QStringLiteral("Information");
    case DialogKind::Confirmation: return QStringLiteral("Confirm");
    default: return QApplication::applicationName();
    }
}

} // namespace

int QtPresenter::showMessage(const MessageRequest& request)
{
    QMessageBox box(iconOf(request.kind),
                    request.caption.isEmpty() ? defaultCaption(request.kind) : request.caption,
                    request.text, QMessageBox::NoButton, QApplication::activeWindow());
    QHash<QAbstractButton*, int> results;
    // Buttons are added in table order whatever order the flags were given in; the button whose
    // result equals defaultResult becomes the default.
    for (const ButtonSpec& spec : kButtons) {
        if (!(request.buttons & spec.button)) continue;
        QPushButton* b = box.addButton(QString::fromLatin1(spec.caption), spec.role);
        results.insert(b, spec.result);
        if (spec.result == request.defaultResult) box.setDefaultButton(b);
    }
    // A request with no known button flag still gets an OK button, so the box can be closed, and
    // it reports mrOk.
    if (results.isEmpty()) results.insert(box.addButton(QMessageBox::Ok), mrOk);
    box.exec();
    // Any button not in the map, or no clicked button at all, yields mrCancel.
    return results.value(box.clickedButton(), mrCancel);
}

int QtPresenter::showModal(QWidget* window)
{
    if (!window) return mrNone;
    // A modal loop that ends when the window hides or is destroyed; the
    // window reports its result through the "ModalResult" property.
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    // ModalResult is reset before showing, so a value left from an earlier run is not returned.
    window->setProperty("ModalResult", int(mrNone));
    QEventLoop loop;
    // Quits the loop on Hide or Close and returns false so the event is not consumed and the
    // window still hides or closes normally.
    struct Watcher : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    window->installEventFilter(&watcher);
    // Also ends the loop if the window is destroyed while it is shown.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec(QEventLoop::DialogExec);
    // A null guard means the window was destroyed; its property can no longer be read, so mrCancel
    // is reported.
    if (!guard) return mrCancel;
    window->removeEventFilter(&watcher);
    return window->property("ModalResult").toInt();
}

bool QtPresenter::shellExecute(const QString& verb, const QString& path)
{
    // The verb "properties" is matched case-insensitively and answered with an information box of
    // path, size and modification time; any other verb simply opens the file.
    if (verb.compare(QLatin1String("properties"), Qt::CaseInsensitive) == 0) {
        QFileInfo info(path);
        // A missing file returns false before any box is shown.
        if (!info.exists()) return false;
        QMessageBox::information(QApplication::activeWindow(), info.fileName(),
                                 QStringLiteral("%1\n%2 bytes\n%3").arg(info.absoluteFilePath())
                                     .arg(info.size()).arg(QLocale().toString(info.lastModified())));
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace qx

/*
 * Keeps one process-wide Presenter behind a mutex and creates a QtPresenter on first use unless
 * setPresenter installed another. messageDlg and showMessage pack their arguments into a
 * MessageRequest and hand it to whichever presenter is current.
 */
#include "platform/Presenter.h"

#include "platform/QtPresenter.h"

#include <QMutex>

namespace qx {

Presenter::~Presenter() = default;

QString MessageRequest::buttonCaption(DialogButton button) const
{
    // The first matching entry wins; a button with no listed caption gets an empty string.
    for (const auto& [listed, caption] : buttonCaptions)
        if (listed == button) return caption;
    return {};
}

namespace {
QMutex g_lock;
std::shared_ptr<Presenter>& current()
{
    static std::shared_ptr<Presenter> p;
    return p;
}
} // namespace

Presenter& presenter()
{
    QMutexLocker lock(&g_lock);
    if (!current()) current() = std::make_shared<QtPresenter>();
    return *current();
}

void setPresenter(std::shared_ptr<Presenter> p)
{
    QMutexLocker lock(&g_lock);
    current() = std::move(p);
}

int messageDlg(const QString& text, DialogKind kind, DialogButtons buttons, int helpContext)
{
    MessageRequest request;
    request.text = text;
    request.kind = kind;
    request.buttons = buttons;
    request.helpContext = helpContext;
    return presenter().showMessage(request);
}

void showMessage(const QString& text)
{
    // With the default QtPresenter, the Custom kind shows no icon and takes the application name
    // as its caption.
    messageDlg(text, DialogKind::Custom, mbOK);
}

} // namespace qx

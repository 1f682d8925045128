/*
 * Keeps one process-wide presenter and the factory that makes it, both behind a single mutex.
 * presenter() creates the presenter on first use, and the shorthands build a MessageRequest and
 * pass it on. MessageRequest also formats itself as one log line.
 */
#include "platform/core/Presenter.h"

#include "platform/core/StreamPresenter.h"

#include <QMutex>
#include <QStringList>

namespace qx {

Presenter::~Presenter() = default;

QString MessageRequest::logLine() const
{
    QString line = messageId.isEmpty() ? QString() : QLatin1Char('[') + messageId + QStringLiteral("] ");
    if (!caption.isEmpty()) line += caption + QStringLiteral(": ");
    // Dialog texts break lines the Windows way; a log keeps one line per message.
    QStringList parts;
    // "Line one\r\nLine two" becomes "Line one\n\nLine two", and the empty piece between the
    // breaks is dropped. With id "E 000004" and caption "Save", logLine gives "[E 000004] Save:
    // Line one / Line two".
    for (const QString& part : QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n')))
        if (!part.trimmed().isEmpty()) parts << part.trimmed();
    return line + parts.join(QStringLiteral(" / "));
}

QString MessageRequest::buttonCaption(DialogButton button) const
{
    // The first caption listed for a button wins.
    for (const auto& [listed, shown] : buttonCaptions)
        if (listed == button) return shown;
    return {};
}

namespace {
QMutex g_lock;
std::shared_ptr<Presenter>& current()
{
    static std::shared_ptr<Presenter> p;
    return p;
}
std::function<std::shared_ptr<Presenter>()>& defaultFactory()
{
    static std::function<std::shared_ptr<Presenter>()> factory;
    return factory;
}
}  // namespace

Presenter& presenter()
{
    QMutexLocker lock(&g_lock);
    // Without a factory the fallback is a StreamPresenter. A factory set later is used only after
    // setPresenter with an empty pointer clears the current presenter.
    if (!current()) current() = defaultFactory() ? defaultFactory()() : std::make_shared<StreamPresenter>();
    return *current();
}

void setPresenter(std::shared_ptr<Presenter> p)
{
    QMutexLocker lock(&g_lock);
    current() = std::move(p);
}

void setDefaultPresenterFactory(std::function<std::shared_ptr<Presenter>()> factory)
{
    QMutexLocker lock(&g_lock);
    defaultFactory() = std::move(factory);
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
    // Uses the Custom kind with one OK button; the result is discarded.
    messageDlg(text, DialogKind::Custom, mbOK);
}

}  // namespace qx

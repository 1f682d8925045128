/*
 * A single application-wide event filter hides tool tips on forms that show no hints. It also
 * hands each widget key press first to its window's PreviewKey. Qt passes an unused key press on
 * to the widget's parents as the same event object. The filter therefore remembers the last event
 * and its receiver, and does not preview that event again at an ancestor.
 */
#include "forms/framework/QXFormKeyPreview.h"

#include "platform/core/ExceptionBarrier.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

void TFormKeyPreview::Install()
{
    static TFormKeyPreview* installed = nullptr;
    // Does nothing before an application exists; a later call then installs the filter.
    if (installed || !QCoreApplication::instance()) return;
    installed = new TFormKeyPreview(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

bool TFormKeyPreview::isPropagation(const QEvent* event, const QObject* receiver) const
{
    // The QPointer becomes null if the last receiver was destroyed, and then nothing counts as
    // propagation.
    if (event != m_lastEvent || !m_lastReceiver) return false;
    for (const QObject* o = m_lastReceiver->parent(); o; o = o->parent())
        if (o == receiver) return true;
    return false;
}

bool TFormKeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        // A form whose ShowHint is off shows no hints for any of its widgets.
        auto* form = dynamic_cast<TKeyPreviewWindow*>(static_cast<QWidget*>(watched)->window());
        // Returning true swallows the tool tip. Windows that are not TKeyPreviewWindow keep
        // theirs.
        return form && !form->ShowsHints();
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (isPropagation(event, watched)) return false;
    // This is recorded before the form check, so keys of non-previewing windows are also tracked.
    m_lastEvent = event;
    m_lastReceiver = watched;
    auto* form = dynamic_cast<TKeyPreviewWindow*>(static_cast<QWidget*>(watched)->window());
    if (!form || !form->PreviewsKeys()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    bool used = false;
    // A key that raised has done what it could: it goes no further.
    if (!qx::runGuarded(QStringLiteral("key ") + QKeySequence(key->keyCombination()).toString(),
                        [&] { used = form->PreviewKey(watched, key); }))
        return true;
    // True stops the key from reaching the widget.
    return used;
}

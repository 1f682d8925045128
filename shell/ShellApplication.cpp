/*
 * Runs every event delivery inside qx::runGuarded, labelled with the event type and the receiver,
 * so a failure inside a handler is caught there instead of leaving the event loop.
 */
#include "ShellApplication.h"

#include "platform/core/ExceptionBarrier.h"

#include <QEvent>
#include <QMetaEnum>

namespace {

// "KeyPress to btnAdd": the event and the part it went to, for the log.
QString describeDelivery(const QObject* receiver, const QEvent* event)
{
    // valueToKey gives null for event types without a name in QEvent::Type, such as user event
    // numbers, and these are then shown as their number.
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    const QString name = receiver && !receiver->objectName().isEmpty()
                             ? receiver->objectName()
                             : QString::fromLatin1(receiver ? receiver->metaObject()->className() : "nothing");
    return QStringLiteral("%1 to %2").arg(type ? QString::fromLatin1(type) : QString::number(event->type()), name);
}

}  // namespace

ShellApplication::ShellApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ShellApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    // The label is built for every event, even one that succeeds; a failed delivery returns true,
    // as if the receiver had handled it.
    if (!qx::runGuarded(describeDelivery(receiver, event), [&] { handled = QApplication::notify(receiver, event); }))
        return true;
    return handled;
}

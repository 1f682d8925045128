/*
 * Wraps the qx binders so that a binding that fails is written to the alert log under
 * "HandlerBinding" and thrown as std::logic_error, never passed over.
 */
#include "forms/framework/HandlerBinding.h"

#include "lib/AlertLog.h"
#include "platform/core/Component.h"

#include <QObject>

#include <stdexcept>

namespace {

// The text names the component by its object name, or "(none)" for a null component. The throw
// ends whatever construction is binding.
[[noreturn]] void ReportUnbound(const QObject* Component, const char* Signal, const QString& HandlerName)
{
    const QString text = QStringLiteral("%1.%2 has no handler %3")
                             .arg(Component ? Component->objectName() : QStringLiteral("(none)"),
                                  QString::fromLatin1(Signal), HandlerName);
    WriteAlertLog(QStringLiteral("HandlerBinding"), text);
    throw std::logic_error(text.toStdString());
}

}  // namespace

void BindHandler(QObject* Component, const char* Signal, QObject* Target, const QString& HandlerName)
{
    if (!qx::bindHandler(Component, Signal, Target, HandlerName)) ReportUnbound(Component, Signal, HandlerName);
}

void BindHandlerByName(QObject* Component, const char* Signal, const QString& Event, QObject* Target)
{
    // The handler named in the error is the one qx::handlerName builds from the component and
    // event.
    if (!qx::bindHandlerByName(Component, Signal, Event, Target))
        ReportUnbound(Component, Signal, qx::handlerName(Component, Event));
}

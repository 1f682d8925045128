#include "lib/EscapedExceptionAlertLog.h"

#include "lib/AlertLog.h"
#include "platform/core/ExceptionBarrier.h"

void InstallEscapedExceptionAlertLog()
{
    // Ends with the library, which is when its log writer goes.
    static const qx::EscapedExceptionLogScope installed(
        [](const QString& line) { WriteAlertLog(QStringLiteral("Exception"), line); });
    (void)installed;
}

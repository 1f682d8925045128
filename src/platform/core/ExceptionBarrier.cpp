/*
 * Reports an exception that reached a command boundary. The exception is rethrown to learn its
 * type, logged as one line and passed to HandleException, while EAbort is dropped without a word.
 * The line goes to the newest installed EscapedExceptionLog, or to stderr when none is installed;
 * EscapedExceptionLogScope installs a log for its own lifetime.
 */
#include "platform/core/ExceptionBarrier.h"

#include "platform/core/Abort.h"
#include "platform/core/ApplicationErrors.h"
#include "platform/core/Exception.h"
#include "platform/core/Installations.h"

#include <cstdio>

namespace qx {

namespace {

Installations<EscapedExceptionLog>& installedLogs()
{
    static Installations<EscapedExceptionLog> list;
    return list;
}

void writeLog(const QString& line)
{
    // A log that is installed but holds an empty callable counts as none.
    if (const EscapedExceptionLog* log = installedLogs().newest(); log && *log) {
        (*log)(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void tell(const std::exception& error, const QString& command)
{
    writeLog(
        QStringLiteral("%1 raised %2: %3").arg(command, exceptionClassName(error), QString::fromUtf8(error.what())));
    HandleException(error);
}

}  // namespace

void reportEscapedException(const QString& command) noexcept
{
    // Nothing may leave the barrier itself: a failure to tell is logged
    // where it can be, and otherwise dropped.
    try {
        try {
            // Must be called from inside a catch handler, because the bare throw rethrows the
            // exception being handled.
            throw;
        } catch (const EAbort&) {
        } catch (const std::exception& error) {
            tell(error, command);
        } catch (...) {
            // A non-standard exception is reported as a qx::Exception with a generic text.
            tell(Exception(QStringLiteral("Unknown error")), command);
        }
    } catch (...) {
        std::fprintf(stderr, "An error in %s could not be reported.\n", command.toLocal8Bit().constData());
    }
}

EscapedExceptionLogScope::EscapedExceptionLogScope(EscapedExceptionLog log)
    : m_ticket(installedLogs().install(std::move(log)))
{}

EscapedExceptionLogScope::~EscapedExceptionLogScope()
{
    installedLogs().remove(m_ticket);
}

}  // namespace qx

/*
 * Builds report lines for an error and appends them to a daily generator log. A ReportedError
 * holds either a class name and message, a code and message, or a list of sub-errors, chosen by
 * its kind. errorLines formats one entry per sub-error, or a single entry, followed by a count
 * line. ExceptionReportLines puts a dashed header in front and the programmer's message after.
 * LogException hands each line to WriteGeneratorLog, which stamps it with the current time and
 * appends it to the file for today's date.
 */
#include "lib/ExceptionReport.h"

#include "lib/AlertLog.h"
#include "lib/HostPath.h"

#include "platform/core/Exception.h"

#include <QDateTime>
#include <QDir>

namespace {

QString numberedEntry(const char* className, int index, int code, const QString& message)
{
    // "%.2d" pads the index to two digits, so the first entry reads "Error 01".
    return QStringLiteral("%1 Error %2: Code: %3, Message: %4")
        .arg(QLatin1String(className), QString::asprintf("%.2d", index), QString::number(code), message);
}

// The error's entries and their count.
QStringList errorLines(const ReportedError& error)
{
    QStringList lines{QStringLiteral("讯息信息:")};
    int count = 1;
    switch (error.kind) {
    case ReportedError::Kind::DatabaseEngine:
        // The count is the number of sub-errors; an empty list gives only the heading and
        // "ErrorMessage Count: 0".
        count = int(error.subErrors.size());
        for (int i = 0; i < count; ++i)
            lines << numberedEntry("EDBEngineError", i + 1, error.subErrors.at(i).code, error.subErrors.at(i).message);
        break;
    case ReportedError::Kind::OperatingSystem:
        lines << numberedEntry("EWin32Error", 1, error.code, error.message);
        break;
    case ReportedError::Kind::InputOutput: lines << numberedEntry("EInOutError", 1, error.code, error.message); break;
    case ReportedError::Kind::Other:
        // The entry number is fixed at "01" because this kind holds one message.
        lines << QStringLiteral("Exception is %1\r\nMessage %2: ").arg(error.className, QStringLiteral("01")) +
                     error.message;
        break;
    }
    lines << QStringLiteral("ErrorMessage Count: %1").arg(count);
    return lines;
}

}  // namespace

ReportedError ReportedError::fromException(const std::exception& error)
{
    ReportedError reported;
    reported.className = qx::exceptionClassName(error);
    reported.message = QString::fromUtf8(error.what());
    return reported;
}

QStringList ExceptionReportLines(const std::optional<ReportedError>& error, const QString& location,
                                 const QString& programmerMessage)
{
    const QString dashes(34, QLatin1Char('-'));
    // A blank location gives a header of 68 dashes; otherwise " on <location> " sits between the
    // two runs of 34.
    const QString where =
        location.trimmed().isEmpty() ? QString() : QStringLiteral(" on ") + location + QLatin1Char(' ');
    QStringList lines{dashes + where + dashes};
    // Without an error the report is just the header, plus the programmer's message when it is not
    // blank.
    if (error) lines << errorLines(*error);
    if (!programmerMessage.trimmed().isEmpty()) lines << QStringLiteral("Programer Message: ") + programmerMessage;
    return lines;
}

void LogException(const std::optional<ReportedError>& error, const QString& location, const QString& programmerMessage)
{
    for (const QString& line : ExceptionReportLines(error, location, programmerMessage)) WriteGeneratorLog(line);
}

QString GeneratorLogFolder()
{
    // Each fallback applies only when the previous source gives an empty text.
    QString folder = GetStagehandPath();
    if (folder.isEmpty()) folder = QDir::tempPath();
    if (folder.isEmpty()) folder = QStringLiteral("/tmp");
    return IncludeTrailingSeparator(folder) + QStringLiteral("Log");
}

bool WriteGeneratorLog(const QString& text)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The file name carries the current date, so each day's lines go to a new file.
    const QString fileName = GeneratorLogFolder() + QStringLiteral("/Alert_VORMAGenerator_") +
                             now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
    // Passes on AppendLogLine's result: true when the line was appended.
    return AppendLogLine(
        fileName, QLatin1Char('[') + now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QStringLiteral("] ") + text);
}

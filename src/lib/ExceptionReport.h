#pragma once
// Detailed exception reports in the generator alert log,
// <installation folder>/Log/Alert_VORMAGenerator_<yyyyMMdd>.log. Nothing
// here is ever shown to the user.

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// What a report says about an error.
struct ReportedError {
    enum class Kind {
        Other,            // any error: its class name and message
        DatabaseEngine,   // a database error with its list of sub-errors
        OperatingSystem,  // a system call failed: code and message
        InputOutput       // a file operation failed: code and message
    };
    struct SubError {
        int code = 0;
        QString message;
    };

    Kind kind = Kind::Other;
    QString className;
    QString message;
    int code = 0;
    QList<SubError> subErrors;

    // An error caught as a C++ exception, reported under its type name.
    static ReportedError fromException(const std::exception& error);
};

// The lines of a report: a header naming the location, the error's entries
// and count, and the programmer's message.
QStringList ExceptionReportLines(const std::optional<ReportedError>& error, const QString& location,
                                 const QString& programmerMessage);

// Writes the report, one log line per item.
void LogException(const std::optional<ReportedError>& error, const QString& location, const QString& programmerMessage);

// The generator log's folder: the installation folder, else the system's
// temporary folder, else /tmp; with "/Log" appended (not created here).
QString GeneratorLogFolder();

// Appends "[yyyy/MM/dd HH:mm:ss] " + text to today's generator log; false
// when the line could not be written.
bool WriteGeneratorLog(const QString& text);

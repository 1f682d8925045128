#pragma once
// The module's alert log: errors that are caught and not shown are appended
// to <installation folder>/Log/Alert_<tag>_<date stamp>[.log], one line per
// entry. The installation folder is the registry value ClientPath (else
// ServerPath) of the host's key; without it, the folder of the host program.
// Lines are written in UTF-8 and end in CR LF.

#include <QDate>
#include <QString>

// The host's installation folder from the registry, backslashes read as
// "/"; empty when neither value is present or the registry cannot be read.
QString GetStagehandPath();

// The folder the alert log is written to (not created here).
QString AlertLogFolder();

// Full name of the log file for tag and period ("D" a file a day, "M" a
// month, "Y" a year, anything else as "D") on the given day. A tag with a
// "." keeps its own extension; otherwise ".log" is added. Separators in the
// tag become "_" so that a tag never leaves the log folder.
QString AlertLogFileName(const QString& folder, const QString& tag, const QString& period, const QDate& day);

// Appends "[yyyy/MM/dd hh:mm:ss:zzz] " + text to the log file of tag,
// creating the folder and file when needed. False when the line could not
// be written; never shows anything.
bool WriteAlertLog(const QString& tag, const QString& text, const QString& period = QStringLiteral("D"));

// Appends one line (text + CR LF) to a file in one open-append-close cycle,
// creating its folder first. Shared by the library's log writers.
bool AppendLogLine(const QString& fileName, const QString& line);

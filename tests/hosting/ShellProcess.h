#pragma once
// The shell run as a program, as a user starts it: nothing of the real
// machine (no registry file but the one in the given folder, that folder as
// home), drawing off-screen, without a password in the environment.

#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>

struct ShellRun {
    int exitCode = -1;
    QStringList lines;  // standard output
    QString errors;     // standard error
};

// Runs stagehand from the build's bin folder (its module folder too), with
// the registry file <home>/registry.ini; a run that does not end is a failure.
ShellRun runShell(const QString& home, const QStringList& arguments, const QMap<QString, QString>& variables = {});

// A port on which nothing listens: taken and given back at once.
quint16 portWithoutServer(const QHostAddress& address);

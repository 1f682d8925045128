#pragma once
// What a screen learns from the files it runs from: its program code (from
// the library's file name) and whether it runs inside the suite's shell.

#include <QString>

// The program code in a module's file name: the part of the name before its
// first "." up to and including the last digit, upper case ("KPVI42C.so"
// gives "KPVI42"). Empty when the path is empty or has no such digit.
QString programCodeFromModulePath(const QString& modulePath);

struct HostCheck {
    bool hosted = false;
    QString modulePath;  // unchanged, or the program's file when not hosted
};

// Whether a screen runs inside the shell. With a module path the answer is
// whether that path names a library rather than a program of its own.
// Without one, a program named after the shell (it contains "OSTREL" or
// "STAGEHAND"), or one that obtained a controller through the export,
// hosts the screen; otherwise the screen runs alone and the program's file
// becomes its module path.
HostCheck checkHostedByShell(const QString& modulePath, const QString& programPath, bool controllerRequested);

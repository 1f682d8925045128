#pragma once
// The shell's command line.

#include <QString>
#include <QStringList>
#include <optional>

struct ShellOptions {
    QString module = QStringLiteral("KPVI42C");  // library name, ".so" optional
    QString moduleDir;                           // default: the shell's own folder
    QString user = QStringLiteral("QX");
    QString company = QStringLiteral("IUKbyk37");
    QString login3 = QStringLiteral("IUKbyk37");
    std::optional<int> action;
    std::optional<int> rights;
    std::optional<QString> param;  // the start mode's parameter
    std::optional<QString> startKey;
    std::optional<QString> startValue;
    bool modal = false;
    QString screenshot;  // PNG written once the form shows
    // Reports the screen's notifications and results on standard output and
    // lets the platform's own diagnostics through; otherwise only errors show.
    bool verbose = false;
    // The login's password for a server on another machine, from the
    // environment (STAGEHAND_PASSWORD) for scripts; asked for when empty.
    // Never on the command line, where other users could read it.
    QString password;

    // The library file to load.
    QString modulePath() const;
};

struct ParsedOptions {
    ShellOptions options;
    QString error;  // set when the command line is unusable
    bool helpShown = false;
};

// Whether the arguments ask for a verbose run; read before anything else
// (the application object's own diagnostics come before the parsing).
bool asksVerbose(int argc, char** argv);

// Parses the arguments (the program name first). Numbers may be decimal or
// "0x" hexadecimal.
ParsedOptions parseShellOptions(const QStringList& arguments, const QString& defaultModuleDir);

/*
 * Parses the shell's command line with QCommandLineParser into ShellOptions, with each description
 * taken from the language package, and builds the module library's path. Errors come back as text
 * in ParsedOptions.error instead of being printed. A help request also fills error, with the help
 * text, and sets helpShown so the caller can tell the two apart. The password is taken from the
 * environment, never from an option.
 */
#include "ShellOptions.h"

#include "ShellLanguage.h"

#include <QCommandLineParser>
#include <QDir>

QString ShellOptions::modulePath() const
{
    QString file = module;
    // The extension is added only when it is missing: "KPVI42C" and "KPVI42C.so" both give
    // moduleDir/KPVI42C.so.
    if (!file.endsWith(QLatin1String(".so"))) file += QLatin1String(".so");
    return QDir(moduleDir).filePath(file);
}

namespace {

const char* const kPasswordVariable = "STAGEHAND_PASSWORD";
const char* const kVerboseOption = "verbose";

std::optional<int> number(const QString& text, QString& error, const QString& option)
{
    bool ok = false;
    // Base 0 follows C prefixes, so "0xFF" gives 255 and "010" gives 8; unreadable text sets the
    // error and returns no value.
    const int value = text.toInt(&ok, 0);
    if (!ok) {
        error = shellMessage("sNotANumber", "--%1 expects a number, got \"%2\"").arg(option, text);
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool asksVerbose(int argc, char** argv)
{
    // Reads argv directly, without the parser, and matches only the exact spellings "--verbose"
    // and "-verbose"; "--verbose=1" does not count.
    const QByteArray wanted = QByteArray("--") + kVerboseOption;
    for (int i = 1; i < argc; ++i)
        if (wanted == argv[i] || QByteArray("-") + kVerboseOption == argv[i]) return true;
    return false;
}

ParsedOptions parseShellOptions(const QStringList& arguments, const QString& defaultModuleDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(shellMessage(
        "sDescription",
        "Loads a module library and runs its screen. For an application server on another machine the password is "
        "asked for, or taken from the environment variable STAGEHAND_PASSWORD.\n"
        "Off-screen (--screenshot, or no display) nothing waits for a person: messages go to standard error and take "
        "their default answer, or end the run.\n"
        "Exit codes: 0 the screen ran, 1 failed, 2 bad command line, 3 a person was needed, 4 the application server "
        "does not answer."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("module"),
                                 shellMessage("sArgModule", "Module library name (default KPVI42C)."));
    const QCommandLineOption moduleDir(QStringLiteral("module-dir"),
                                       shellMessage("sOptModuleDir", "Folder of the module libraries."),
                                       QStringLiteral("dir"));
    const QCommandLineOption user(QStringLiteral("user"), shellMessage("sOptUser", "User ID."), QStringLiteral("id"));
    const QCommandLineOption company(QStringLiteral("company"), shellMessage("sOptCompany", "Company code."),
                                     QStringLiteral("code"));
    const QCommandLineOption login3(QStringLiteral("login3"), shellMessage("sOptLogin3", "Third login string."),
                                    QStringLiteral("text"));
    const QCommandLineOption action(QStringLiteral("action"), shellMessage("sOptAction", "Start action number."),
                                    QStringLiteral("n"));
    const QCommandLineOption rights(QStringLiteral("rights"),
                                    shellMessage("sOptRights", "Rights bits granted (default 0xFF)."),
                                    QStringLiteral("n"));
    const QCommandLineOption param(QStringLiteral("param"), shellMessage("sOptParam", "Parameter of the start action."),
                                   QStringLiteral("text"));
    const QCommandLineOption startKey(QStringLiteral("start-key"), shellMessage("sOptStartKey", "Start key."),
                                      QStringLiteral("text"));
    const QCommandLineOption startValue(QStringLiteral("start-value"), shellMessage("sOptStartValue", "Start value."),
                                        QStringLiteral("text"));
    const QCommandLineOption modal(QStringLiteral("modal"), shellMessage("sOptModal", "Show the screen modally."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        shellMessage("sOptScreenshot", "Write the shown screen to a PNG file and end."),
                                        QStringLiteral("file"));
    const QCommandLineOption verbose(
        QString::fromLatin1(kVerboseOption),
        shellMessage("sOptVerbose", "Report notifications and results, and the platform's diagnostics."));
    parser.addOptions(
        {moduleDir, user, company, login3, action, rights, param, startKey, startValue, modal, screenshot, verbose});

    ParsedOptions parsed;
    ShellOptions& o = parsed.options;
    // A parse error returns before any option is read, so the options keep their defaults.
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.helpShown = true;
        parsed.error = parser.helpText();
        return parsed;
    }
    // More than one positional argument is refused; with none, o.module keeps its default.
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        parsed.error = shellMessage("sOneModule", "One module name expected.");
        return parsed;
    }
    if (!positional.isEmpty()) o.module = positional.first();
    o.moduleDir = parser.isSet(moduleDir) ? parser.value(moduleDir) : defaultModuleDir;
    if (parser.isSet(user)) o.user = parser.value(user);
    if (parser.isSet(company)) o.company = parser.value(company);
    if (parser.isSet(login3)) o.login3 = parser.value(login3);
    // A bad number leaves the option unset and fills parsed.error, but parsing goes on; a later
    // bad number replaces the earlier message. names().first() puts "action" or "rights" in the
    // message.
    if (parser.isSet(action)) o.action = number(parser.value(action), parsed.error, action.names().first());
    if (parser.isSet(rights)) o.rights = number(parser.value(rights), parsed.error, rights.names().first());
    if (parser.isSet(param)) o.param = parser.value(param);
    if (parser.isSet(startKey)) o.startKey = parser.value(startKey);
    if (parser.isSet(startValue)) o.startValue = parser.value(startValue);
    o.modal = parser.isSet(modal);
    // value() is empty when --screenshot is absent, which runsOffscreen reads as no screenshot.
    o.screenshot = parser.value(screenshot);
    o.verbose = parser.isSet(verbose);
    // Read on every parse, whether or not the server needs a password; it is empty when the
    // variable is unset.
    o.password = qEnvironmentVariable(kPasswordVariable);
    // A start value without a key sets the error, but the other options are still returned filled
    // in.
    if (o.startValue && !o.startKey)
        parsed.error = shellMessage("sStartValueNeedsKey", "--start-value needs --start-key.");
    return parsed;
}

/*
 * Turns the daemon's command line into DaemonOptions or a message for the user. The fixed options
 * are declared here and the limit options added from their table. After parsing, help returns at
 * once; then port, addresses, paths and served classes are read, and limits are applied last, only
 * once the rest is valid. A bad number is held in Parsed and reported after the address checks, so
 * an address error takes precedence over it.
 */
#include "daemon/DaemonOptions.h"

#include "daemon/LimitOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace qx::daemon {

namespace {
// Keeps only the first number error; later bad values are still parsed but their message is
// dropped.
struct Parsed {
    bool ok = true;
    QString error;
};

// Returns the parsed value even when it is invalid (0 when not a number), so the caller must check
// state before relying on it; an unset option yields def.
int numberOption(const QCommandLineParser& parser, const QString& name, int def, Parsed& state, int min, int max)
{
    if (!parser.isSet(name)) return def;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if ((!ok || value < min || value > max) && state.ok) {
        state.ok = false;
        state.error = QStringLiteral("Invalid value for --%1: %2").arg(name, parser.value(name));
    }
    return value;
}
// ADDRESS or ADDRESS:PORT; an IPv6 address takes a port only in brackets.
bool parsePingTarget(const QString& target, DaemonOptions& options)
{
    // The address is bracketed text, text without colons or brackets, or bare hex digits and
    // colons. E.g. [::1]:2111 gives ::1 and port 2111, host:21 gives host and port 21, while
    // ::1:2111 is matched whole by the third form and taken as the address.
    static const QRegularExpression shape(QStringLiteral(R"(^(\[[^\]]+\]|[^:\[\]]+|[0-9A-Fa-f:]+)(?::(\d{1,5}))?$)"));
    const QRegularExpressionMatch match = shape.match(target.trimmed());
    if (!match.hasMatch()) return false;
    QString address = match.captured(1);
    // Strips the brackets; the address itself is not validated here.
    if (address.startsWith(QLatin1Char('['))) address = address.mid(1, address.size() - 2);
    if (!match.captured(2).isEmpty()) {
        const int port = match.captured(2).toInt();
        // Five digits allow up to 99999, hence the range check; port 0 is refused too.
        if (port < 1 || port > 65535) return false;
        options.pingPort = quint16(port);
    }
    options.pingAddress = address;
    return true;
}
}  // namespace

std::variant<DaemonOptions, QString> parseDaemonOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Application server daemon"));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("TCP port (default 211; 0 picks a free one)."), QStringLiteral("PORT")},
        {QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
         QStringLiteral("ADDRESS")},
        {{QStringLiteral("config"), QStringLiteral("database")},
         QStringLiteral("Server configuration file StagehandS.ini."),
         QStringLiteral("FILE")},
        {QStringLiteral("registry"), QStringLiteral("Registry file naming the server classes."),
         QStringLiteral("FILE")},
        {QStringLiteral("users"), QStringLiteral("INI file of users and password hashes, section [Users]."),
         QStringLiteral("FILE")},
        {QStringLiteral("serve"),
         QStringLiteral(
             "Also serve this server class (repeatable); the application and look-up servers are always served."),
         QStringLiteral("PROGID")},
        {QStringLiteral("ping"),
         QStringLiteral("Tell whether a daemon answers at ADDRESS (port 211 unless given), then exit."),
         QStringLiteral("ADDRESS[:PORT]")},
        {QStringLiteral("hash-password"),
         QStringLiteral("Print the stored form of a password read from standard input.")},
    });
    addLimitOptions(parser);
    if (!parser.parse(arguments)) return parser.errorText();
    DaemonOptions options;
    if (parser.isSet(QStringLiteral("help"))) {
        options.helpText = parser.helpText();
        return options;
    }
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());

    Parsed state;
    // 0 is accepted and lets the system pick a free port.
    options.port = quint16(numberOption(parser, QStringLiteral("port"), 211, state, 0, 65535));
    if (parser.isSet(QStringLiteral("listen")) &&
        !options.listenAddress.setAddress(parser.value(QStringLiteral("listen"))))
        return QStringLiteral("Invalid listen address: %1").arg(parser.value(QStringLiteral("listen")));
    options.configPath = parser.value(QStringLiteral("config"));
    options.registryPath = parser.value(QStringLiteral("registry"));
    options.usersPath = parser.value(QStringLiteral("users"));
    options.hashPassword = parser.isSet(QStringLiteral("hash-password"));
    if (parser.isSet(QStringLiteral("ping")) && !parsePingTarget(parser.value(QStringLiteral("ping")), options))
        return QStringLiteral("Invalid address for --ping: %1 (ADDRESS or ADDRESS:PORT)")
            .arg(parser.value(QStringLiteral("ping")));
    // The default classes always come first; a --serve class already present, in any letter case,
    // is not added again.
    options.sessions.servedClasses = defaultServedClasses();
    for (const QString& extra : parser.values(QStringLiteral("serve")))
        if (!options.sessions.servedClasses.contains(extra, Qt::CaseInsensitive))
            options.sessions.servedClasses.append(extra);

    // Checked before the limits are applied, so a bad --port is reported instead of any limit
    // error.
    if (!state.ok) return state.error;
    if (const QString problem = applyLimitOptions(parser, options); !problem.isEmpty()) return problem;
    return options;
}

}  // namespace qx::daemon

/*
 * Drives every daemon limit from one table of LimitOption entries. addLimitOptions declares them
 * on the parser with help built from the table; applyLimitOptions then sets each to its
 * command-line value or its default and records which were given; applyConfiguredLimits, called
 * later with the server configuration, overrides only those not given. Both apply functions end
 * with checkConsistency, so the login-delay pair is validated once every value is in place.
 */
#include "daemon/LimitOptions.h"

#include "platform/core/IniFile.h"

#include <QCommandLineParser>

namespace qx::daemon {

namespace {
constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kNoDefault = -1;  // the option's meaning tells where the value comes from

QString helpOf(const LimitOption& option)
{
    const QString meaning = QString::fromUtf8(option.meaning);
    // An option without a default, such as statement-seconds, has its whole help in meaning; the
    // others get their default and key appended, e.g. "Seconds a connection has to log in (default
    // 10; [Daemon] LoginTimeout in the server configuration)."
    if (option.defaultValue == kNoDefault) return meaning;
    return QStringLiteral("%1 (default %2; [%3] %4 in the server configuration).")
        .arg(meaning)
        .arg(option.defaultValue)
        .arg(QLatin1String(kLimitsSection), QLatin1String(option.iniKey));
}

// Applies one value; why not when it is not a whole number in range.
QString applyValue(const LimitOption& option, const QString& text, const QString& where, DaemonOptions& options)
{
    bool ok = false;
    // Surrounding spaces are allowed, but fractions, units or a number beyond qint64 fail
    // toLongLong, and every failure is reported with the text as it was written.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (ok && value >= option.min && value <= option.max) {
        option.apply(options, value);
        return {};
    }
    return QStringLiteral("Invalid value for %1: %2 (a whole number of %3 from %4 to %5)")
        .arg(where, text, QLatin1String(option.unit))
        .arg(option.min)
        .arg(option.max);
}

QString checkConsistency(const DaemonOptions& options)
{
    // Equal values pass; the defaults 1000 and 60000 pass, while --failed-login-delay-max 500
    // alone fails against the default delay of 1000.
    if (options.sessions.longestLoginDelayMs >= options.sessions.failedLoginDelayMs) return {};
    return QStringLiteral("Invalid value for --failed-login-delay-max: %1 is shorter than --failed-login-delay %2")
        .arg(options.sessions.longestLoginDelayMs)
        .arg(options.sessions.failedLoginDelayMs);
}
}  // namespace

const QList<LimitOption>& limitOptions()
{
    // The order of the entries is the order of the options in --help and the order they are
    // applied, so the first bad value in this order is the one reported. Values are scaled as they
    // are applied: seconds to milliseconds, megabytes to bytes, minutes to seconds; e.g.
    // idle-timeout's maximum of 2000000 seconds becomes 2000000000 ms, which still fits an int.
    static const QList<LimitOption> options = {
        {"idle-timeout", "IdleTimeout", "Close sessions idle this many seconds; 0: never", "seconds", 43200, 0, 2000000,
         [](DaemonOptions& o, qint64 v) { o.sessions.idleTimeoutMs = int(v * 1000); }},
        {"login-timeout", "LoginTimeout", "Seconds a connection has to log in", "seconds", 10, 1, 3600,
         [](DaemonOptions& o, qint64 v) { o.sessions.loginTimeoutMs = int(v * 1000); }},
        {"handshake-timeout", "HandshakeTimeout", "Seconds a connection has to send its first frame", "seconds", 5, 1,
         3600, [](DaemonOptions& o, qint64 v) { o.sessions.handshakeTimeoutMs = int(v * 1000); }},
        {"max-sessions", "MaxSessions", "Most logged-in sessions at once", "sessions", 256, 1, 10000,
         [](DaemonOptions& o, qint64 v) { o.sessions.maxSessions = int(v); }},
        {"max-sessions-per-user", "MaxSessionsPerUser", "Most logged-in sessions of one user at once", "sessions", 16,
         1, 10000, [](DaemonOptions& o, qint64 v) { o.sessions.maxSessionsPerUser = int(v); }},
        {"db-connections", "DatabaseConnections",
         "Database connections the sessions share (a session holds one during a call)", "connections", 32, 1, 10000,
         [](DaemonOptions& o, qint64 v) { o.limits.databaseConnections = int(v); }},
        {"max-logins-per-address", "MaxLoginsPerAddress", "Connections still logging in from one address",
         "connections", 16, 1, 10000, [](DaemonOptions& o, qint64 v) { o.sessions.maxLoginsPerAddress = int(v); }},
        {"max-logins", "MaxLogins", "Connections still logging in, from all addresses together", "connections", 128, 1,
         100000, [](DaemonOptions& o, qint64 v) { o.sessions.maxLogins = int(v); }},
        {"failed-login-delay", "FailedLoginDelay",
         "Milliseconds a user ID and an address wait after a failed login, doubled after "
         "every further failure; 0: no wait",
         "milliseconds", 1000, 0, 3600000, [](DaemonOptions& o, qint64 v) { o.sessions.failedLoginDelayMs = int(v); }},
        {"failed-login-delay-max", "FailedLoginDelayMax", "Longest wait after failed logins, in milliseconds",
         "milliseconds", 60000, 0, 86400000,
         [](DaemonOptions& o, qint64 v) { o.sessions.longestLoginDelayMs = int(v); }},
        {"statement-seconds", nullptr,
         "Stop a statement running longer than this many seconds; 0: no limit (default: StatementSeconds in "
         "[DBE Setting] of the server configuration, else 60).",
         "seconds", kNoDefault, 0, 86400, [](DaemonOptions& o, qint64 v) { o.limits.statementSeconds = int(v); }},
        {"decode-budget", "DecodeBudget", "Megabytes that decoded requests of all sessions may hold at once",
         "megabytes", 512, 1, 1048576, [](DaemonOptions& o, qint64 v) { o.limits.decodeBudgetBytes = v * kMegabyte; }},
        {"max-request-mb", "MaxRequestMB",
         "Megabytes one request may take on the wire (at most half the decode budget)", "megabytes", 64, 1, 64,
         [](DaemonOptions& o, qint64 v) { o.sessions.maxRequestBytes = v * kMegabyte; }},
        {"frame-timeout", "FrameTimeout", "Seconds a request may take to arrive once its first byte has", "seconds", 30,
         1, 3600, [](DaemonOptions& o, qint64 v) { o.sessions.frameTimeoutMs = int(v * 1000); }},
        {"max-answer-mb", "MaxAnswerMB", "Megabytes one answer may hold while it is built", "megabytes", 32, 1, 1024,
         [](DaemonOptions& o, qint64 v) { o.limits.maxAnswerBytes = v * kMegabyte; }},
        {"statement-cache", "StatementCache", "Prepared statements kept per database connection", "statements", 200, 10,
         100000, [](DaemonOptions& o, qint64 v) { o.limits.statementCacheSize = int(v); }},
        {"max-tables", "MaxTablesInText", "Most tables one client text may name", "tables", 6, 1, 32,
         [](DaemonOptions& o, qint64 v) { o.limits.maxTablesInText = int(v); }},
        {"login-ticket-seconds", "LoginTicketSeconds",
         "Seconds a login ticket (the later logins of one opening) stays valid; 0: no tickets", "seconds", 120, 0, 3600,
         [](DaemonOptions& o, qint64 v) { o.sessions.loginTicketSeconds = int(v); }},
        {"apply-id-minutes", "ApplyIdMinutes",
         "Minutes the ids of committed applies are kept, so that an apply sent again after its answer was lost "
         "is not applied twice",
         "minutes", 1440, 1, 525600, [](DaemonOptions& o, qint64 v) { o.limits.applyIdSeconds = int(v * 60); }},
    };
    return options;
}

void addLimitOptions(QCommandLineParser& parser)
{
    // The value name shown in help is the unit in capitals, e.g. --idle-timeout <SECONDS>.
    for (const LimitOption& option : limitOptions())
        parser.addOption(
            {QString::fromLatin1(option.name), helpOf(option), QString::fromLatin1(option.unit).toUpper()});
}

QString applyLimitOptions(const QCommandLineParser& parser, DaemonOptions& options)
{
    for (const LimitOption& option : limitOptions()) {
        const QString name = QString::fromLatin1(option.name);
        // Defaults are applied here; an unset option with no default leaves its field as it is, so
        // statementSeconds stays -1.
        if (!parser.isSet(name)) {
            if (option.defaultValue != kNoDefault) option.apply(options, option.defaultValue);
            continue;
        }
        // Recorded before the value is checked; on an error the function returns at once and later
        // options stay unapplied.
        options.limitsGiven << name;
        const QString problem = applyValue(option, parser.value(name), QStringLiteral("--") + name, options);
        if (!problem.isEmpty()) return problem;
    }
    return checkConsistency(options);
}

QString applyConfiguredLimits(const IniFile& file, DaemonOptions& options)
{
    const QString section = QString::fromLatin1(kLimitsSection);
    for (const LimitOption& option : limitOptions()) {
        // Skips options without a configuration key, such as statement-seconds, and those given on
        // the command line, which keep precedence.
        if (!option.iniKey || options.limitsGiven.contains(QLatin1String(option.name))) continue;
        const QString key = QString::fromLatin1(option.iniKey);
        // A missing key keeps the default applied earlier.
        if (!file.valueExists(section, key)) continue;
        const QString where = QStringLiteral("[%1] %2 in %3").arg(section, key, file.path());
        const QString problem = applyValue(option, file.readString(section, key), where, options);
        if (!problem.isEmpty()) return problem;
    }
    // Checked again because a configured delay may now conflict with a command-line or default
    // one.
    return checkConsistency(options);
}

}  // namespace qx::daemon

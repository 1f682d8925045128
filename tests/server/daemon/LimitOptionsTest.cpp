/*
 * Checks that the daemon's argument parser gives each limit option its documented default, and
 * that a given value reaches that option alone. It also checks that out-of-range values are
 * refused with an error naming the option. Each Limit row pairs an option with its default, a
 * sample argument, the value expected after unit conversion and a lambda that reads the matching
 * DaemonOptions field. One loop therefore covers every option, and the options are compared
 * against one another through the same readers.
 */
#include "daemon/DaemonOptions.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qx::daemon;

namespace {

// Parses after a fixed program name, the way argv arrives. A parse error is recorded as a test
// failure and default options are returned, so the caller's remaining checks still run.
DaemonOptions parsed(const QStringList& arguments)
{
    const auto result = parseDaemonOptions(QStringList{QStringLiteral("srvis01s")} + arguments);
    if (const auto* error = std::get_if<QString>(&result)) ADD_FAILURE() << error->toStdString();
    const auto* options = std::get_if<DaemonOptions>(&result);
    return options ? *options : DaemonOptions{};
}

// Success gives the marker text "<accepted>" in place of an error, so a range case the parser lets
// through fails on the startsWith check.
QString errorOf(const QStringList& arguments)
{
    const auto result = parseDaemonOptions(QStringList{QStringLiteral("srvis01s")} + arguments);
    const auto* error = std::get_if<QString>(&result);
    return error ? *error : QStringLiteral("<accepted>");
}

// The expected field is what read returns after --option given, and it differs from given where
// the option is stated in seconds or megabytes. For example, login-timeout "3" reads back as 3000
// ms, and max-request-mb "8" reads back as 8 << 20 bytes.
struct Limit {
    const char* option;
    qint64 documentedDefault;
    const char* given;
    qint64 expected;
    std::function<qint64(const DaemonOptions&)> read;
};

// The defaults as docs/server-limits.md states them.
const Limit kLimits[] = {
    {"login-timeout", 10000, "3", 3000, [](const DaemonOptions& o) { return o.sessions.loginTimeoutMs; }},
    {"handshake-timeout", 5000, "2", 2000, [](const DaemonOptions& o) { return o.sessions.handshakeTimeoutMs; }},
    {"max-sessions", 256, "9", 9, [](const DaemonOptions& o) { return o.sessions.maxSessions; }},
    {"max-sessions-per-user", 16, "3", 3, [](const DaemonOptions& o) { return o.sessions.maxSessionsPerUser; }},
    {"db-connections", 32, "7", 7, [](const DaemonOptions& o) { return o.limits.databaseConnections; }},
    {"max-logins-per-address", 16, "4", 4, [](const DaemonOptions& o) { return o.sessions.maxLoginsPerAddress; }},
    {"max-logins", 128, "40", 40, [](const DaemonOptions& o) { return o.sessions.maxLogins; }},
    {"failed-login-delay", 1000, "250", 250, [](const DaemonOptions& o) { return o.sessions.failedLoginDelayMs; }},
    {"failed-login-delay-max", 60000, "90000", 90000,
     [](const DaemonOptions& o) { return o.sessions.longestLoginDelayMs; }},
    {"statement-seconds", -1, "5", 5, [](const DaemonOptions& o) { return o.limits.statementSeconds; }},
    {"decode-budget", 512LL << 20, "64", 64LL << 20, [](const DaemonOptions& o) { return o.limits.decodeBudgetBytes; }},
    {"max-request-mb", 64LL << 20, "8", 8LL << 20, [](const DaemonOptions& o) { return o.sessions.maxRequestBytes; }},
    {"frame-timeout", 30000, "5", 5000, [](const DaemonOptions& o) { return o.sessions.frameTimeoutMs; }},
    {"max-answer-mb", 32LL << 20, "4", 4LL << 20, [](const DaemonOptions& o) { return o.limits.maxAnswerBytes; }},
    {"statement-cache", 200, "50", 50, [](const DaemonOptions& o) { return o.limits.statementCacheSize; }},
    {"max-tables", 6, "3", 3, [](const DaemonOptions& o) { return o.limits.maxTablesInText; }},
};

}  // namespace

TEST(LimitOptions, EachLimitHasItsDocumentedDefaultAndTakesTheGivenValue)
{
    // Parsed with no arguments at all, so these are the parser's own defaults.
    const DaemonOptions defaults = parsed({});
    for (const Limit& limit : kLimits) {
        SCOPED_TRACE(limit.option);
        EXPECT_EQ(limit.read(defaults), limit.documentedDefault);
        const DaemonOptions given =
            parsed({QStringLiteral("--%1").arg(QLatin1String(limit.option)), QString::fromLatin1(limit.given)});
        EXPECT_EQ(limit.read(given), limit.expected);
        // The others keep their defaults.
        for (const Limit& other : kLimits) {
            // Skips the row under test. Every other option must read as it does with no arguments,
            // which catches an option that writes into a neighbour's field.
            if (&other == &limit) continue;
            EXPECT_EQ(other.read(given), other.read(defaults)) << other.option;
        }
    }
}

TEST(LimitOptions, ValuesOutsideTheirRangeAreRefusedByName)
{
    // Each case pairs arguments with text the error must contain. In the last case, 2000 and 1000
    // are each in range on their own, but a maximum delay below the delay is refused, and the
    // error names only the maximum option.
    const struct {
        QStringList arguments;
        const char* expected;
    } cases[] = {
        {{"--login-timeout", "0"}, "--login-timeout: 0"},
        {{"--max-logins", "-1"}, "--max-logins: -1"},
        {{"--handshake-timeout", "0"}, "--handshake-timeout: 0"},
        {{"--max-sessions-per-user", "0"}, "--max-sessions-per-user: 0"},
        {{"--db-connections", "0"}, "--db-connections: 0"},
        {{"--decode-budget", "2097152"}, "--decode-budget: 2097152"},
        {{"--statement-cache", "5"}, "--statement-cache: 5"},
        {{"--max-tables", "33"}, "--max-tables: 33"},
        {{"--max-request-mb", "65"}, "--max-request-mb: 65"},
        {{"--frame-timeout", "0"}, "--frame-timeout: 0"},
        {{"--max-answer-mb", "0"}, "--max-answer-mb: 0"},
        {{"--statement-seconds", "1.5"}, "--statement-seconds: 1.5"},
        {{"--failed-login-delay", "2000", "--failed-login-delay-max", "1000"}, "--failed-login-delay-max"},
    };
    for (const auto& c : cases) {
        const QString error = errorOf(c.arguments);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Invalid value for ")) && error.contains(QLatin1String(c.expected)))
            << error.toStdString();
    }
}

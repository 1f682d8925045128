// The daemon's log against client texts: control characters cannot begin a
// line of their own, and a session provoking thousands of lines a second
// writes a bounded number and one line counting the rest.

#include "daemon/DaemonLog.h"
#include "daemon/LogRateLimit.h"

#include <gtest/gtest.h>

using namespace qx::daemon;

TEST(DaemonLog, ControlCharactersOfClientTextsAreEscaped)
{
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {"plain text 中文", "plain text 中文"},
        {"a\nsrvis01s INFO  [session 1] forged", "a\\nsrvis01s INFO  [session 1] forged"},
        {"cr\rtab\t", "cr\\rtab\\t"},
        {QStringLiteral("esc\x1b[2J nul") + QChar(0), "esc\\x1b[2J nul\\x00"},
        {QStringLiteral("del\x7f c1") + QChar(0x85), "del\\x7f c1\\x85"},
        {QStringLiteral("ls") + QChar(0x2028) + QStringLiteral("ps") + QChar(0x2029), "ls\\x2028ps\\x2029"},
        {"back\\nslash", "back\\\\nslash"},  // an escape sent by the client stays told apart
    };
    for (const auto& c : cases) EXPECT_EQ(escapedForLog(c.text), c.expected) << c.text.toStdString();
}

TEST(LogRateLimit, LinesBeyondTheBoundAreCountedAndToldOnce)
{
    LogRateLimit limit(3);
    QString summary;
    int written = 0;
    for (int i = 0; i < 1000; ++i) written += limit.admit(100 + i / 10, summary) ? 1 : 0;  // all within 1 s
    EXPECT_EQ(written, 3);
    EXPECT_TRUE(summary.isEmpty());
    // The next second writes again, after the line that counts what was left out.
    EXPECT_TRUE(limit.admit(1200, summary));
    EXPECT_EQ(summary, QString("997 more line(s) of this session not written (at most 3 a second)"));
    summary.clear();
    EXPECT_TRUE(limit.admit(1300, summary));
    EXPECT_TRUE(summary.isEmpty());
    EXPECT_TRUE(limit.takeSummary().isEmpty());
}

TEST(LogRateLimit, WhatASessionLeftOutIsToldWhenItEnds)
{
    LogRateLimit limit(1);
    QString summary;
    EXPECT_TRUE(limit.admit(0, summary));
    EXPECT_FALSE(limit.admit(1, summary));
    EXPECT_FALSE(limit.admit(2, summary));
    EXPECT_EQ(limit.takeSummary(), QString("2 more line(s) of this session not written (at most 1 a second)"));
    EXPECT_TRUE(limit.takeSummary().isEmpty());
}

/*
 * Tests the alert log helpers: how a log file is named from its folder, tag, period and day, how
 * the installation folder is read from the registry, the fallback to the running program's folder,
 * and what each written entry looks like. Every case that reads the registry holds a
 * TempInstallation, which points QX_REGISTRY at a temporary file for the case's life. As a result,
 * the values read are the ones the case itself just wrote.
 */
#include "lib/AlertLog.h"

#include "lib/TempInstallation.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

namespace {

TEST(AlertLog, FileNamesPerPeriodAndTag)
{
    const QDate day(2026, 12, 7);
    struct Case {
        QString tag, period, name;
    };
    // Periods are case-sensitive: only "D", "M" and "Y" pick a day, month or year suffix, and
    // anything else, lower-case "d" included, gets the day form. A tag containing "." gets no
    // ".log" appended. Slashes and backslashes in a tag become "_", so the file always lands
    // directly in the given folder.
    const Case cases[] = {
        {"knlBase-103", "D", "Alert_knlBase-103_20261207.log"},
        {"knlBase-103", "M", "Alert_knlBase-103_202612.log"},
        {"knlBase-103", "Y", "Alert_knlBase-103_2026.log"},
        {"knlBase-103", "W", "Alert_knlBase-103_20261207.log"},  // unknown periods count as a day
        {"knlBase-103", "", "Alert_knlBase-103_20261207.log"},
        {"knlBase-103", "d", "Alert_knlBase-103_20261207.log"},
        {"Class knlRadical-311", "D", "Alert_Class knlRadical-311_20261207.log"},
        {"trace.txt", "D", "Alert_trace.txt_20261207"},  // a tag with "." keeps its own extension
        {"trace.txt", "M", "Alert_trace.txt_202612"},
        {"../../etc/passwd", "D", "Alert_.._.._etc_passwd_20261207"},  // a tag never leaves the folder
        {"a\\b", "Y", "Alert_a_b_2026.log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlertLogFileName("/opt/stagehand/Log", c.tag, c.period, day), "/opt/stagehand/Log/" + c.name)
            << c.tag.toStdString() << " " << c.period.toStdString();
}

TEST(AlertLog, InstallationPathFromTheRegistry)
{
    TempInstallation installation;
    struct Case {
        QMap<QString, QString> values;
        QString path;
    };
    // A non-empty ClientPath wins; an empty one falls through to ServerPath, a trailing "/" is
    // kept as written, and a key with neither value gives an empty path.
    const Case cases[] = {
        {{{"ClientPath", "/opt/client"}, {"ServerPath", "/opt/server"}}, "/opt/client"},
        {{{"ClientPath", ""}, {"ServerPath", "/opt/server"}}, "/opt/server"},
        {{{"ServerPath", "/opt/server/"}}, "/opt/server/"},
        {{{"ClientPath", "D:\\App\\Client"}}, "D:/App/Client"},  // backslashes read as "/"
        {{{"ProfileType", "1"}}, ""},
    };
    for (const Case& c : cases) {
        installation.setKey(c.values);
        EXPECT_EQ(GetStagehandPath(), c.path);
    }
    installation.removeKey();
    EXPECT_EQ(GetStagehandPath(), "");
}

TEST(AlertLog, WithoutAnInstallationTheHostProgramFolderIsUsed)
{
    TempInstallation installation;
    installation.removeKey();
    // Qt's own idea of where the running program lives.
    int argc = 1;
    char name[] = "lib_tests";
    char* argv[] = {name, nullptr};
    // applicationDirPath needs a QCoreApplication to exist, so one is built here on a local argv
    // just for this check.
    const QCoreApplication application(argc, argv);
    EXPECT_EQ(AlertLogFolder(), QCoreApplication::applicationDirPath() + "/Log");
}

TEST(AlertLog, AppendsOneStampedLinePerEntry)
{
    TempInstallation installation;
    const QDate before = QDate::currentDate();
    ASSERT_TRUE(WriteAlertLog("knlBase-103", "first error"));
    ASSERT_TRUE(WriteAlertLog("knlBase-103", "第二 error", "D"));
    ASSERT_TRUE(WriteAlertLog("trace.txt", "other file", "Y"));
    // The file name comes from today's date, so a run that crosses midnight cannot tell which file
    // holds the lines, and the check is skipped.
    if (QDate::currentDate() != before) GTEST_SKIP() << "the day changed while writing";

    const QString logFolder = installation.path() + "/Log";
    const QString text = TempInstallation::readFile(AlertLogFileName(logFolder, "knlBase-103", "D", before));
    // Each entry is a bracketed stamp down to milliseconds, a space, the text, then "\r" before
    // the newline; splitting on "\n" leaves that "\r" in place, and the pattern expects it.
    const QRegularExpression line(R"(^\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}:\d{3}\] (.*)\r$)");
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    EXPECT_EQ(line.match(lines[0]).captured(1), "first error");
    EXPECT_EQ(line.match(lines[1]).captured(1), "第二 error");
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_TRUE(
        TempInstallation::readFile(AlertLogFileName(logFolder, "trace.txt", "Y", before)).contains("] other file\r\n"));
}

TEST(AlertLog, AFolderThatCannotBeMadeGivesFalse)
{
    TempInstallation installation;
    // The installation "folder" is a plain file, so no Log folder can exist under it.
    const QString blocker = installation.writeFile("blocker", "not a folder");
    // Pointing ClientPath at a plain file makes creating its Log subfolder fail, which must be
    // reported as false rather than thrown.
    installation.setKey({{"ClientPath", blocker}});
    EXPECT_FALSE(WriteAlertLog("knlBase-103", "lost"));
}

}  // namespace

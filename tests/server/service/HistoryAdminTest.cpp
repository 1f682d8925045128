// The change history with srvis01s-admin: the versions as tab-separated
// lines, filtered by key, day and user; old history removed after saying how
// much; the retention period of the configuration; and backups that carry
// the history through a restore.

#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"

#include "core/RecordHistory.h"
#include "schema/Migrations.h"

#include <QFile>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

DeltaRecord noteChange(const char* type, const QString& from, const QString& to)
{
    // The values follow keyNoteAndFlagFields(): the old values hold the key and the old note;
    // among the new values only the fourth, the note, is set.
    return {UpdateKind::Modify, {"5A", type, "5", from, Variant()}, {Variant(), Variant(), Variant(), to, Variant()}};
}

class HistoryAdmin : public ConfiguredServerTest {
protected:
    void SetUp() override
    {
        ConfiguredServerTest::SetUp();
        // Stops when the base setup skipped the test or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        // Two changes at setup, one per record, and the first new note holds a tab.
        ASSERT_TRUE(applyDelta(loggedIn("ADMIN"), "pvdMain",
                               Delta{keyNoteAndFlagFields(), {noteChange("5101", "生产入库分录", "第一\t版")}})
                        .applied);
        ASSERT_TRUE(applyDelta(loggedIn("ADMIN"), "pvdMain",
                               Delta{keyNoteAndFlagFields(), {noteChange("5102", "委外入库汇总", "第二版")}})
                        .applied);
    }

    ProgramRun admin(const QStringList& arguments) { return runAdmin(m_config, arguments); }

    // The lines of `history DEMO KPVI42` with the arguments, split at tabs.
    QList<QStringList> lines(const QStringList& arguments = {})
    {
        const ProgramRun run = admin(QStringList{"history", "DEMO", "KPVI42"} + arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QList<QStringList> result;
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) result << line.split('\t');
        return result;
    }

    // A version of company `company` made on the day, with two field values,
    // of a record the other versions leave alone.
    void addOldVersion(const QString& company, const QDate& day)
    {
        // The record key 5A||5199||5 is not used by the setup's changes.
        HistoryWriter writer(HistoryContext{company, "KPVI42", "ADMIN", "G01", "local", "old"},
                             *currentSchema().table("KPVMB"));
        // Two changed fields, MB019 from "a" to "b" and MB003 from "" to "Y", make one version
        // with two field values, the counts the purge later reports.
        writer.changing(direct(), {}, {}, "5A||5199||5", {"MB019", "MB003"}, {"a", ""}, {"b", "Y"});
        writer.keepRecord();
        direct().begin();
        // The version is written with a time of 10:00 on the given day, inside its own
        // transaction.
        writer.write(direct(), QDateTime(day, QTime(10, 0)));
        direct().commit();
    }

    // The company's versions made before the day (all without one).
    qint64 versions(const QString& company, const QDate& before = QDate(9999, 1, 1))
    {
        // Without a day the bound is 9999-01-01, which counts every version.
        return direct()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE a.\"COMPANY\" = ? AND a.\"CHANGED_AT\" < ?")
                             .arg(historyAppliesWithVersions()),
                         {company, historyTime(before.startOfDay())})
            .toLongLong();
    }

    qint64 heads(const QString& company)
    {
        return direct()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"COMPANY\" = ?")
                             .arg(QLatin1String(kHistoryRecordTable)),
                         {company})
            .toLongLong();
    }
};

TEST_P(HistoryAdmin, ListsOneLinePerChangedFieldFilteredByKeyDayAndUser)
{
    const QList<QStringList> all = lines();
    // Each setup change touched only MB019, so there is one line per change.
    ASSERT_EQ(all.size(), 2);
    const QStringList first = all[0];
    // Twelve tab-separated columns; only those from 2 to 10 are checked here.
    ASSERT_EQ(first.size(), 12);
    EXPECT_EQ(first[2], "ADMIN");
    EXPECT_EQ(first[3], "G01");
    EXPECT_EQ(first[4], "U");
    EXPECT_EQ(first[5], "KPVMB");
    EXPECT_EQ(first[6], "5A||5101||5");
    EXPECT_EQ(first[7], "MB019");
    EXPECT_EQ(first[8], "生产入库分录");
    // The tab is written as a backslash and t, so the line still has 12 columns.
    EXPECT_EQ(first[9], "第一\\t版");  // a tab inside a value does not split the line
    EXPECT_EQ(first[10], "local");
    EXPECT_EQ(all[1][6], "5A||5102||5");

    EXPECT_EQ(lines({"--key", "5A||5102||5"}).size(), 1);
    EXPECT_EQ(lines({"--user", "CLERK"}).size(), 0);
    EXPECT_EQ(lines({"--user", "ADMIN"}).size(), 2);
    // --since counts from the start of the day: tomorrow finds nothing, and today finds both
    // changes.
    EXPECT_EQ(lines({"--since", QDate::currentDate().addDays(1).toString("yyyyMMdd")}).size(), 0);
    EXPECT_EQ(lines({"--since", QDate::currentDate().toString("yyyyMMdd")}).size(), 2);
    const ProgramRun badDay = admin({"history", "DEMO", "KPVI42", "--since", "yesterday"});
    // An argument that cannot be read ends with exit code 2 and names the bad value.
    EXPECT_EQ(badDay.exitCode, 2);
    EXPECT_TRUE(badDay.err.contains("--since \"yesterday\" is not a date")) << badDay.err.toStdString();
    const ProgramRun otherCompany = admin({"history", "OTHER", "KPVI42"});
    EXPECT_EQ(otherCompany.exitCode, 0);
    // A company with no history prints nothing and still ends with 0.
    EXPECT_EQ(otherCompany.out, QString());
}

TEST_P(HistoryAdmin, PurgeSaysHowMuchThenRemovesOnlyTheCompanysOldHistory)
{
    addOldVersion("DEMO", QDate(2020, 3, 1));
    addOldVersion("OTHER", QDate(2020, 3, 1));
    const ProgramRun dry = admin({"history", "purge", "DEMO", "--before", "20210101", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains("1 version(s) with 2 field value(s) to remove.")) << dry.out.toStdString();
    // The dry run only reports: all 3 DEMO versions remain, the 2 from setup and the old one.
    EXPECT_EQ(versions("DEMO"), 3);

    const ProgramRun purge = admin({"history", "purge", "DEMO", "--before", "20210101"});
    ASSERT_EQ(purge.exitCode, 0) << purge.err.toStdString();
    EXPECT_TRUE(purge.out.contains("1 version(s) with 2 field value(s) to remove.")) << purge.out.toStdString();
    EXPECT_TRUE(purge.out.contains("Removed 1 version(s) with 2 field value(s).")) << purge.out.toStdString();
    // Trace: DEMO goes from 3 to 2 versions, while OTHER keeps its old version although it falls
    // before the same day.
    EXPECT_EQ(versions("DEMO"), 2);
    EXPECT_EQ(versions("OTHER"), 1);
    EXPECT_EQ(versions("DEMO", QDate(2021, 1, 1)), 0);
    EXPECT_EQ(lines().size(), 2);
    // Once all of a record's versions are gone, so is its head: a new
    // change starts its history anew.
    ASSERT_EQ(heads("DEMO"), 2);
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyyMMdd");
    // Everything before tomorrow removes all of DEMO's versions.
    ASSERT_EQ(admin({"history", "purge", "DEMO", "--before", tomorrow}).exitCode, 0);
    EXPECT_EQ(heads("DEMO"), 0);
    EXPECT_EQ(heads("OTHER"), 1);
    ASSERT_TRUE(applyDelta(loggedIn("ADMIN"), "pvdMain",
                           Delta{keyNoteAndFlagFields(), {noteChange("5102", "第二版", "第三版")}})
                    .applied);
    const QList<QStringList> after = lines();
    ASSERT_EQ(after.size(), 1);
    // The new history starts from the note the record held before this change.
    EXPECT_EQ(after[0][8], "第二版");

    const ProgramRun noDay = admin({"history", "purge", "DEMO"});
    EXPECT_EQ(noDay.exitCode, 2);
    // With no --before and no retention period in the configuration, the purge refuses with exit
    // code 2.
    EXPECT_TRUE(noDay.err.contains("needs --before DATE, or [History] RetentionDays")) << noDay.err.toStdString();
}

TEST_P(HistoryAdmin, TheRetentionPeriodOfTheConfigurationDecidesWhatIsOld)
{
    // Versions 40 and 20 days old, on top of the two made at setup.
    addOldVersion("DEMO", QDate::currentDate().addDays(-40));
    addOldVersion("DEMO", QDate::currentDate().addDays(-20));
    QFile config(m_config);
    ASSERT_TRUE(config.open(QIODevice::Append | QIODevice::Text));
    // Appended as a new section, so no existing section of the configuration is changed.
    config.write("\n[History]\nRetentionDays=30\n");
    config.close();
    const ProgramRun purge = admin({"history", "purge", "DEMO"});
    ASSERT_EQ(purge.exitCode, 0) << purge.err.toStdString();
    EXPECT_TRUE(purge.out.contains("Removed 1 version(s)")) << purge.out.toStdString();
    // Trace: 4 versions before the purge; the one 40 days old is past 30 days, which leaves 3.
    EXPECT_EQ(versions("DEMO"), 3);
    EXPECT_EQ(versions("DEMO", QDate::currentDate().addDays(-30)), 0);
    // Only the version 20 days old falls before the day 10 days back.
    EXPECT_EQ(versions("DEMO", QDate::currentDate().addDays(-10)), 1);
}

TEST_P(HistoryAdmin, ABackupCarriesTheHistoryThroughARestore)
{
    // SQLite is backed up as a database file and PostgreSQL as a dump, hence the two names.
    const QString file = m_dir.filePath(GetParam() == Backend::SQLite ? "copy.db" : "copy.dump");
    const QList<QStringList> before = lines();
    ASSERT_EQ(admin({"backup", file}).exitCode, 0);
    ASSERT_EQ(
        admin({"history", "purge", "DEMO", "--before", QDate::currentDate().addDays(1).toString("yyyyMMdd")}).exitCode,
        0);
    // The purge leaves nothing, so the lines seen afterwards can only come from the backup.
    ASSERT_EQ(lines().size(), 0);
    const ProgramRun restore = admin({"restore", file});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    // The restored history matches what was listed before the backup, column by column.
    EXPECT_EQ(lines(), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, HistoryAdmin, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace

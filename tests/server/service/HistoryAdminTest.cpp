// The change history with srvis01s-admin: the versions as tab-separated
// lines, filtered by key, day and user; old history removed after saying how
// much; the retention period of the configuration; and backups that carry
// the history through a restore.

#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"

#include "core/HistoryChanges.h"
#include "schema/SchemaModel.h"

#include <QFile>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

DeltaRecord noteChange(const char* type, const QString& from, const QString& to)
{
    return {UpdateKind::Modify, {"5A", type, "5", from, Variant()}, {Variant(), Variant(), Variant(), to, Variant()}};
}

class HistoryAdmin : public ConfiguredServerTest {
protected:
    void SetUp() override
    {
        ConfiguredServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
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

    // A version of company `company` on the day, with two field values.
    void addOldVersion(int id, const QString& company, const QString& day)
    {
        const QString changes = encodeHistoryChanges({{"MB019", "a", "b"}, {"MB003", "", "Y"}});
        direct().runAffected(
            "INSERT INTO \"QX_HISTORY\" (\"VERSION_ID\", \"APPLY_ID\", \"COMPANY\", \"PROGRAM\", "
            "\"TABLE_NAME\", \"RECORD_KEY\", \"OPERATION\", \"CHANGED_AT\", \"CHANGES\", \"FIELD_COUNT\") "
            "VALUES (?, ?, ?, 'KPVI42', 'KPVMB', '5A||5101||5', 'U', ?, ?, 2)",
            {id, id, company, day + " 10:00:00", changes});
    }

    qint64 versions(const QString& company)
    {
        return direct()
            .selectValue("SELECT COUNT(*) FROM \"QX_HISTORY\" WHERE \"COMPANY\" = ?", {company})
            .toLongLong();
    }
};

TEST_P(HistoryAdmin, ListsOneLinePerChangedFieldFilteredByKeyDayAndUser)
{
    const QList<QStringList> all = lines();
    ASSERT_EQ(all.size(), 2);
    const QStringList first = all[0];
    ASSERT_EQ(first.size(), 12);
    EXPECT_EQ(first[2], "ADMIN");
    EXPECT_EQ(first[3], "G01");
    EXPECT_EQ(first[4], "U");
    EXPECT_EQ(first[5], "KPVMB");
    EXPECT_EQ(first[6], "5A||5101||5");
    EXPECT_EQ(first[7], "MB019");
    EXPECT_EQ(first[8], "生产入库分录");
    EXPECT_EQ(first[9], "第一\\t版");  // a tab inside a value does not split the line
    EXPECT_EQ(first[10], "local");
    EXPECT_EQ(all[1][6], "5A||5102||5");

    EXPECT_EQ(lines({"--key", "5A||5102||5"}).size(), 1);
    EXPECT_EQ(lines({"--user", "CLERK"}).size(), 0);
    EXPECT_EQ(lines({"--user", "ADMIN"}).size(), 2);
    EXPECT_EQ(lines({"--since", QDate::currentDate().addDays(1).toString("yyyyMMdd")}).size(), 0);
    EXPECT_EQ(lines({"--since", QDate::currentDate().toString("yyyyMMdd")}).size(), 2);
    const ProgramRun badDay = admin({"history", "DEMO", "KPVI42", "--since", "yesterday"});
    EXPECT_EQ(badDay.exitCode, 2);
    EXPECT_TRUE(badDay.err.contains("--since \"yesterday\" is not a date")) << badDay.err.toStdString();
    const ProgramRun otherCompany = admin({"history", "OTHER", "KPVI42"});
    EXPECT_EQ(otherCompany.exitCode, 0);
    EXPECT_EQ(otherCompany.out, QString());
}

TEST_P(HistoryAdmin, PurgeSaysHowMuchThenRemovesOnlyTheCompanysOldHistory)
{
    addOldVersion(9001, "DEMO", "2020-03-01");
    addOldVersion(9002, "OTHER", "2020-03-01");
    const ProgramRun dry = admin({"history", "purge", "DEMO", "--before", "20210101", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains("1 version(s) with 2 field value(s) to remove.")) << dry.out.toStdString();
    EXPECT_EQ(versions("DEMO"), 3);

    const ProgramRun purge = admin({"history", "purge", "DEMO", "--before", "20210101"});
    ASSERT_EQ(purge.exitCode, 0) << purge.err.toStdString();
    EXPECT_TRUE(purge.out.contains("1 version(s) with 2 field value(s) to remove.")) << purge.out.toStdString();
    EXPECT_TRUE(purge.out.contains("Removed 1 version(s) with 2 field value(s).")) << purge.out.toStdString();
    EXPECT_EQ(versions("DEMO"), 2);
    EXPECT_EQ(versions("OTHER"), 1);
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"QX_HISTORY\" WHERE \"VERSION_ID\" = 9001").toInt(), 0);
    EXPECT_EQ(lines().size(), 2);

    const ProgramRun noDay = admin({"history", "purge", "DEMO"});
    EXPECT_EQ(noDay.exitCode, 2);
    EXPECT_TRUE(noDay.err.contains("needs --before DATE, or [History] RetentionDays")) << noDay.err.toStdString();
}

TEST_P(HistoryAdmin, TheRetentionPeriodOfTheConfigurationDecidesWhatIsOld)
{
    addOldVersion(9001, "DEMO", QDate::currentDate().addDays(-40).toString(Qt::ISODate));
    addOldVersion(9003, "DEMO", QDate::currentDate().addDays(-20).toString(Qt::ISODate));
    QFile config(m_config);
    ASSERT_TRUE(config.open(QIODevice::Append | QIODevice::Text));
    config.write("\n[History]\nRetentionDays=30\n");
    config.close();
    const ProgramRun purge = admin({"history", "purge", "DEMO"});
    ASSERT_EQ(purge.exitCode, 0) << purge.err.toStdString();
    EXPECT_TRUE(purge.out.contains("Removed 1 version(s)")) << purge.out.toStdString();
    EXPECT_EQ(versions("DEMO"), 3);
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"QX_HISTORY\" WHERE \"VERSION_ID\" = 9003").toInt(), 1);
}

TEST_P(HistoryAdmin, ABackupCarriesTheHistoryThroughARestore)
{
    const QString file = m_dir.filePath(GetParam() == Backend::SQLite ? "copy.db" : "copy.dump");
    const QList<QStringList> before = lines();
    ASSERT_EQ(admin({"backup", file}).exitCode, 0);
    ASSERT_EQ(
        admin({"history", "purge", "DEMO", "--before", QDate::currentDate().addDays(1).toString("yyyyMMdd")}).exitCode,
        0);
    ASSERT_EQ(lines().size(), 0);
    const ProgramRun restore = admin({"restore", file});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_EQ(lines(), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, HistoryAdmin, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace

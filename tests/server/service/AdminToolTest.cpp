// srvis01s-admin run as a program, on SQLite and on PostgreSQL: every
// command, and every refusal leaving the system tables as they were.

#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"

#include "core/UserCredentialStore.h"
#include "platform/wire/PasswordHash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// Runs the admin program against the fixture's server configuration m_config and reads the
// database through direct() and m_db to check the results; each test runs once per backend.
class AdminTool : public ConfiguredServerTest {
protected:
    // input is written to the program's standard input, for password prompts and for XML read from
    // -.
    ProgramRun admin(const QStringList& arguments, const QByteArray& input = {})
    {
        return runAdmin(m_config, arguments, input);
    }

    // The rows of every table the commands write.
    QStringList systemTables()
    {
        // Snapshots taken before and after a refused command; equal lists show that nothing was
        // written.
        return tableRows(direct(), "QRXMA") + tableRows(direct(), "QRXMB") + tableRows(direct(), "QRXMC");
    }

    // True only when a hash is stored for user and the password verifies against it; a disabled
    // user tests false, as the test of disabling expects.
    bool passwordWorks(const QString& user, const QString& password)
    {
        const std::optional<QString> hash = UserCredentialStore(m_db->settings()).storedHash(user);
        return hash && auth::verifyPassword(password, *hash);
    }
};

TEST_P(AdminTool, AddsAndListsCompanies)
{
    // A company name with non-ASCII characters and an explicit database name ACMEDB.
    const ProgramRun added = admin({"company", "add", "ACME", "Acme 有限公司", "--company-database", "ACMEDB"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_TRUE(added.out.contains("Company ACME added.")) << added.out.toStdString();
    ASSERT_EQ(admin({"company", "add", "NEWCO", "New Co"}).exitCode, 0);

    const ProgramRun listed = admin({"company", "list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // One line per company, sorted by code: code, name, database and state, tab-separated; NEWCO,
    // added without --company-database, gets its code as database name, and DEMO was there before
    // the test.
    EXPECT_EQ(listed.out.split('\n', Qt::SkipEmptyParts),
              QStringList({"ACME\tAcme 有限公司\tACMEDB\tactive", "DEMO\t示范电子股份有限公司\tDEMO\tactive",
                           "NEWCO\tNew Co\tNEWCO\tactive"}));
}

// A new company starts with the settings of a template: the demo company,
// or the one named by --like.
TEST_P(AdminTool, ANewCompanyTakesTheSettingsOfItsTemplate)
{
    // The settings tables compared, each with the columns a copy must carry over.
    const QList<QPair<QString, QString>> tables = {
        {"QRXMS", "\"MS001\", \"MS002\", \"MS003\""},
        {"KPVMA", "\"MA001\", \"MA002\", \"MA003\", \"MA004\", \"MA005\", \"MA006\""},
        {"CMSMF", "\"MF001\", \"MF002\", \"MF003\", \"MF004\", \"MF005\", \"MF006\""},
    };
    // Flattens a company's rows as TABLE: v1|v2|..., ordered by the first column, so two companies
    // compare equal exactly when these settings match.
    const auto settingsOf = [&](const QString& company) {
        QStringList rows;
        for (const auto& [table, columns] : tables)
            for (const QVariantList& row : direct().selectRows(
                     QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"COMPANY\" = ? ORDER BY 1").arg(columns, table),
                     {company})) {
                QStringList values;
                for (const QVariant& v : row) values << v.toString();
                rows << table + ": " + values.join('|');
            }
        return rows;
    };
    const QStringList demo = settingsOf("DEMO");
    // Makes sure the template has data: SYS001 with value 1 and an empty third column.
    ASSERT_TRUE(demo.contains("QRXMS: SYS001|1|")) << demo.join('\n').toStdString();
    ASSERT_TRUE(demo.contains("CMSMF: USD|美元|4|2|4|2")) << demo.join('\n').toStdString();

    const ProgramRun added = admin({"company", "add", "ACME", "Acme"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    // The message counts the rows copied, here the size of demo.
    EXPECT_TRUE(added.out.contains(QStringLiteral("It took %1 settings row(s) of DEMO").arg(demo.size())))
        << added.out.toStdString();
    EXPECT_EQ(settingsOf("ACME"), demo);
    // The copy records as creator the USER environment variable, or admin when it is unset, cut to
    // 10 characters.
    EXPECT_EQ(direct()
                  .selectValue("SELECT \"CREATOR\" FROM \"QRXMS\" WHERE \"COMPANY\" = 'ACME' AND \"MS001\" = "
                               "'SYS001'")
                  .toString(),
              qEnvironmentVariable("USER", "admin").left(10));

    // ACME is changed first, so a copy --like ACME that shows 2 proves ACME was the template and
    // not DEMO.
    direct().runAffected("UPDATE \"QRXMS\" SET \"MS002\" = '2' WHERE \"COMPANY\" = 'ACME' AND \"MS001\" = 'SYS001'");
    ASSERT_EQ(admin({"company", "add", "ACME2", "Acme Two", "--like", "ACME"}).exitCode, 0);
    const QStringList acme2 = settingsOf("ACME2");
    EXPECT_TRUE(acme2.contains("QRXMS: SYS001|2|")) << acme2.join('\n').toStdString();
    EXPECT_EQ(acme2, settingsOf("ACME"));
    // Copying leaves the template itself untouched.
    EXPECT_EQ(settingsOf("DEMO"), demo);

    // NEWCO does not exist in this test, so its settings are empty; an unknown template must keep
    // them empty and the system tables unchanged.
    const QStringList before = systemTables() + settingsOf("NEWCO");
    const ProgramRun refused = admin({"company", "add", "NEWCO", "New", "--like", "NOCO"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("There is no company NOCO.")) << refused.err.toStdString();
    EXPECT_EQ(systemTables() + settingsOf("NEWCO"), before);
}

TEST_P(AdminTool, AddsUsersWhoCanLogInUntilDisabled)
{
    // Without --password the password is read twice from standard input.
    const ProgramRun added = admin({"user", "add", "BOB", "Bob Li", "G03"}, "bob's pw\nbob's pw\n");
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_TRUE(passwordWorks("BOB", "bob's pw"));
    EXPECT_FALSE(passwordWorks("BOB", "other"));
    ASSERT_EQ(admin({"user", "add", "EVE", "Eve", "G03", "--password", "eve's secret"}).exitCode, 0);
    EXPECT_TRUE(passwordWorks("EVE", "eve's secret"));

    // Disabling makes the password fail; enabling below makes the same password work again.
    const ProgramRun disabled = admin({"user", "disable", "BOB"});
    ASSERT_EQ(disabled.exitCode, 0) << disabled.err.toStdString();
    EXPECT_FALSE(passwordWorks("BOB", "bob's pw"));
    // Users listed by ID: ID, name, group and state; ADMIN and CLERK were there before the test.
    EXPECT_EQ(admin({"user", "list"}).out.split('\n', Qt::SkipEmptyParts),
              QStringList({"ADMIN\t系统管理员\tG01\tenabled", "BOB\tBob Li\tG03\tdisabled",
                           "CLERK\t会计员\tG02\tenabled", "EVE\tEve\tG03\tenabled"}));

    ASSERT_EQ(admin({"user", "enable", "BOB"}).exitCode, 0);
    EXPECT_TRUE(passwordWorks("BOB", "bob's pw"));
}

TEST_P(AdminTool, SetsAndReplacesTheRightsTheScreenReads)
{
    ASSERT_EQ(admin({"user", "add", "BOB", "Bob", "G03", "--password", "long enough"}).exitCode, 0);
    // Reads the rights text stored for BOB in DEMO for the given program.
    const auto stored = [&](const QString& program) {
        return direct()
            .selectValue(
                "SELECT \"MC004\" FROM \"QRXMC\" WHERE \"MC001\" = 'BOB' AND \"MC002\" = 'DEMO' AND "
                "\"MC003\" = ?",
                {program})
            .toString();
    };
    // The rights text is stored as given in MC004, keyed by user (MC001), company (MC002) and
    // program (MC003).
    const ProgramRun set = admin({"rights", "set", "BOB", "DEMO", "KPVI42", "Y,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNYN"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(stored("KPVI42"), "Y,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNYN");

    // Setting the same user, company and program again replaces the text instead of adding a row.
    ASSERT_EQ(admin({"rights", "set", "BOB", "DEMO", "KPVI42", "Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY"}).exitCode, 0);
    EXPECT_EQ(stored("KPVI42"), "Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY");
    ASSERT_EQ(admin({"rights", "set", "BOB", "DEMO", "*", "Y,N,N,NNNNNNNNNNNN,NNNNNNN,NNNNNNN"}).exitCode, 0);
    EXPECT_EQ(stored("*"), "Y,N,N,NNNNNNNNNNNN,NNNNNNN,NNNNNNN");
    // Two rows: KPVI42 and *, which is stored as a program code of its own.
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"QRXMC\" WHERE \"MC001\" = 'BOB'").toInt(), 2);
}

TEST_P(AdminTool, RefusesPasswordsThatAreShortOrTheUserIdOrMistyped)
{
    struct Refusal {
        QStringList arguments;
        QByteArray input;
        QString says;
    };
    // "7 chars" is seven characters, one under the default minimum of 8; "operator" equals the
    // user ID OPERATOR apart from case and is refused; a single line of input counts as two
    // passwords that differ.
    const Refusal refusals[] = {
        {{"user", "add", "BOB", "Bob", "G03", "--password", "7 chars"}, {}, "shorter than 8 characters"},
        {{"user", "add", "BOB", "Bob", "G03"}, "x\nx\n", "shorter than 8 characters"},
        {{"user", "add", "OPERATOR", "Op", "G03", "--password", "operator"}, {}, "may not be the user ID"},
        {{"user", "add", "BOB", "Bob", "G03"}, "first secret\nother secret\n", "The two passwords differ"},
        {{"user", "add", "BOB", "Bob", "G03"}, "only once secret\n", "The two passwords differ"},
        {{"set-password", "CLERK", "--password", "short"}, {}, "shorter than 8 characters"},
        {{"set-password", "CLERK"}, "new secret\nnew secreT\n", "The two passwords differ"},
    };
    const QStringList before = systemTables();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        const ProgramRun run = admin(r.arguments, r.input);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.toStdString();
        // No refusal may change the system tables.
        EXPECT_EQ(systemTables(), before);
    }
    // CLERK's existing password still works after every refused set-password.
    EXPECT_TRUE(passwordWorks("CLERK", "clerk"));
    // The same password typed twice on standard input replaces it.
    const ProgramRun changed = admin({"set-password", "CLERK"}, "new secret\nnew secret\n");
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_TRUE(passwordWorks("CLERK", "new secret"));
}

// On a terminal the password is asked for twice, and what is typed is not
// shown (the terminal here is the pseudo-terminal of script(1)).
TEST_P(AdminTool, OnATerminalThePasswordIsAskedTwiceWithoutEcho)
{
    QProcess terminal;
    // script runs the command under a pseudo-terminal; its typescript file is /dev/null, so only
    // the piped output is read.
    terminal.start(
        "script",
        {"-qec", QStringLiteral("'%1/srvis01s-admin' --config '%2' user add BOB Bob G03").arg(programDir(), m_config),
         "/dev/null"});
    ASSERT_TRUE(terminal.waitForStarted());
    QByteArray shown;
    // Collects output until text appears, giving up after 30 seconds without new output.
    const auto waitFor = [&](const QByteArray& text) {
        while (!shown.contains(text) && terminal.waitForReadyRead(30000)) shown += terminal.readAllStandardOutput();
        return shown.contains(text);
    };
    ASSERT_TRUE(waitFor("Password of BOB: ")) << shown.toStdString();
    terminal.write("secret pw1\n");
    ASSERT_TRUE(waitFor("The same password again: ")) << shown.toStdString();
    terminal.write("secret pw1\n");
    ASSERT_TRUE(waitFor("User BOB added.")) << shown.toStdString();
    terminal.waitForFinished(30000);
    // Neither typed password may appear in what the terminal showed.
    EXPECT_FALSE(shown.contains("secret")) << shown.toStdString();
    EXPECT_TRUE(passwordWorks("BOB", "secret pw1"));
}

// The minimum length is the server configuration's.
TEST_P(AdminTool, ThePasswordMinimumIsTheConfiguredOne)
{
    // Appends lines to the configuration file, which each admin run reads afresh as its own
    // process.
    const auto configure = [&](const QByteArray& lines) {
        QFile file(m_config);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(lines);
    };
    configure("[Passwords]\nMinimumLength=12\n");
    // "eleven char" is 11 characters, one short of the configured 12; "twelve chars" is exactly 12
    // and is accepted.
    const ProgramRun eleven = admin({"user", "add", "BOB", "Bob", "G03", "--password", "eleven char"});
    EXPECT_EQ(eleven.exitCode, 2);
    EXPECT_TRUE(eleven.err.contains("shorter than 12 characters")) << eleven.err.toStdString();
    ASSERT_EQ(admin({"user", "add", "BOB", "Bob", "G03", "--password", "twelve chars"}).exitCode, 0);
    EXPECT_TRUE(passwordWorks("BOB", "twelve chars"));

    // A fresh configuration replaces the one changed above before a second [Passwords] section is
    // added.
    ASSERT_TRUE(QFile::remove(m_config));
    m_config = writeServerConfig(m_db->settings(), m_dir.path());
    configure("[Passwords]\nMinimumLength=0\n");
    const ProgramRun unusable = admin({"user", "add", "EVE", "Eve", "G03", "--password", "eve's secret"});
    EXPECT_EQ(unusable.exitCode, 2);
    // A minimum outside 1 to 128 is a configuration error reported by user add, which then stores
    // nothing.
    EXPECT_TRUE(unusable.err.contains("[Passwords] MinimumLength 0 is not 1 to 128")) << unusable.err.toStdString();
    EXPECT_FALSE(passwordWorks("EVE", "eve's secret"));
}

TEST_P(AdminTool, ListsTheRightsWithTheirMeaningInWords)
{
    ASSERT_EQ(admin({"user", "add", "BOB", "Bob", "G03", "--password", "bob's secret"}).exitCode, 0);
    // BOB gets a KPVI42 row and a * row, each expected below in both forms.
    ASSERT_EQ(admin({"rights", "set", "BOB", "DEMO", "KPVI42", "Y,N,N,NYYNNYYNYNNN,NNNNNNN,NNNNNNN"}).exitCode, 0);
    ASSERT_EQ(admin({"rights", "set", "BOB", "DEMO", "*", "Y,N,N,NNNNNNNNNNNN,NNNNNNN,NNNNNNN"}).exitCode, 0);
    // Each rights row is listed as a line of user, company, program and text, then a tab-indented
    // line giving the text in words.
    const QString bobAll =
        "BOB\tDEMO\t*\tY,N,N,NNNNNNNNNNNN,NNNNNNN,NNNNNNN\n"
        "\tcommands: query; every record: nothing; first amount group hidden, second amount group hidden\n";
    const QString bobVoucher =
        "BOB\tDEMO\tKPVI42\tY,N,N,NYYNNYYNYNNN,NNNNNNN,NNNNNNN\n"
        "\tcommands: query, add; every record: change, delete, print; first amount group full, second amount "
        "group hidden\n";
    const QString clerk =
        "CLERK\tDEMO\t*\tY,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNYN\n"
        "\tcommands: query, add; record-level rights: own records change, print; records of the user's groups "
        "change, print; records of other users print; first amount group read-only, second amount group "
        "read-only\n";
    const QString administrator =
        "ADMIN\tDEMO\t*\tY,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY\n"
        "\tcommands: query, add; every record: change, delete, print; first amount group full, second amount "
        "group full\n";
    struct Listing {
        QStringList filter;
        QString shows;
    };
    // A user alone lists all of that user's rows; with company and program it lists the program's
    // own row or, when there is none as for ACTI01, the * row; an empty user matches every user,
    // in ID order.
    const Listing listings[] = {
        {{"BOB"}, bobAll + bobVoucher},
        {{"BOB", "DEMO", "KPVI42"}, bobVoucher},
        {{"BOB", "DEMO", "ACTI01"}, bobAll},
        {{"CLERK", "DEMO", "KPVI42"}, clerk},
        {{"", "DEMO", "KPVI42"}, administrator + bobVoucher + clerk},
    };
    for (const Listing& l : listings) {
        SCOPED_TRACE(l.filter.join(' ').toStdString());
        const ProgramRun run = admin(QStringList{"rights", "list"} + l.filter);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, l.shows);
    }
    // An unknown user or company is an error, not an empty listing.
    for (const QStringList& filter : {QStringList{"NOBODY"}, QStringList{"BOB", "NOCO"}}) {
        const ProgramRun run = admin(QStringList{"rights", "list"} + filter);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains("There is no ")) << run.err.toStdString();
    }
}

TEST_P(AdminTool, RefusesBadInputAndChangesNothing)
{
    struct Refusal {
        QStringList arguments;
        QByteArray input;
        QString says;
    };
    const QString rightsText = "Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY";
    // A space or 11 characters makes a company code unusable, a blank or two-line name is refused,
    // and an unknown subcommand gets its group's usage text; rights texts fail for too few parts,
    // an R first in the twelve-letter part, or a lowercase y.
    const Refusal refusals[] = {
        {{"company", "add", "DEMO", "Again"}, {}, "The company DEMO exists already."},
        {{"company", "add", "BAD CODE", "Name"}, {}, "The company code \"BAD CODE\" is not usable"},
        {{"company", "add", "ELEVENCHARS", "Name"}, {}, "The company code \"ELEVENCHARS\" is not usable"},
        {{"company", "add", "X1", "  "}, {}, "The company name \"  \" is not usable"},
        {{"company", "add", "X1", "two\nlines"}, {}, "is not usable: 1 to 60 characters on one line"},
        {{"company", "add", "X1"}, {}, "Use: company add CODE NAME"},
        {{"company", "remove", "DEMO"}, {}, "Use: company add CODE NAME"},
        {{"user", "add", "ADMIN", "Again", "G01", "--password", "long enough"}, {}, "The user ADMIN exists already."},
        {{"user", "add", "BOB", "Bob", "G03"}, "\n", "An empty password is not accepted."},
        {{"user", "add", "B'OB", "Bob", "G03", "--password", "long enough"}, {}, "The user ID \"B'OB\" is not usable"},
        {{"user", "add", "BOB", "Bob", "G 3", "--password", "long enough"}, {}, "The user group \"G 3\" is not usable"},
        {{"user", "disable", "NOBODY"}, {}, "There is no user NOBODY."},
        {{"user", "enable"}, {}, "Use: user add USER NAME GROUP"},
        {{"rights", "set", "CLERK", "DEMO", "KPVI42", "Y,Y"}, {}, "has not the shape"},
        {{"rights", "set", "CLERK", "DEMO", "KPVI42", "Y,Y,N,RYYYYYYYYYYY,YYYYYYY,YYYYYYY"}, {}, "has not the shape"},
        {{"rights", "set", "CLERK", "DEMO", "KPVI42", "y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY"}, {}, "has not the shape"},
        {{"rights", "set", "NOBODY", "DEMO", "KPVI42", rightsText}, {}, "There is no user NOBODY."},
        {{"rights", "set", "CLERK", "NOCO", "KPVI42", rightsText}, {}, "There is no company NOCO."},
        {{"rights", "set", "CLERK", "DEMO", "KP;VI", rightsText}, {}, "The program code (or *) \"KP;VI\""},
        {{"rights", "get", "CLERK"}, {}, "Use: rights set USER COMPANY PROGRAM TEXT"},
        {{"rights", "list", "CLERK", "DEMO", "KPVI42", "extra"}, {}, "Use: rights set USER COMPANY PROGRAM TEXT"},
        {{"frobnicate"}, {}, "Unknown command \"frobnicate\""},
    };
    // Every case must exit 2 with its message and leave the system tables as they were.
    const QStringList before = systemTables();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        const ProgramRun run = admin(r.arguments, r.input);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.toStdString();
        EXPECT_EQ(systemTables(), before);
    }
}

TEST_P(AdminTool, ChecksTheDatabaseAndItsSchemaVersion)
{
    // A healthy database reports the stored and the program's schema versions and integrity ok.
    const ProgramRun checked = admin({"check"});
    EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("schema version %1 (program %1)").arg(latestSchemaVersion())))
        << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains("integrity ok")) << checked.out.toStdString();

    // A table gone is a fault the check finds.
    direct().runAffected("DROP TABLE \"QRXMD\"");
    // A missing table is a fault found by the check, exit 1 unlike the refusals' 2, and the table
    // is named.
    const ProgramRun broken = admin({"check"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains("QRXMD")) << broken.err.toStdString();
}

// A file of a document whose rows went some other way (a crash between the
// file and its row, an older server) is named by the check and removed by
// clean-documents; a file still named by a row and one that may be on its
// way in (younger than an hour) stay.
TEST_P(AdminTool, AttachmentFilesNoRowNamesAreNamedAndCleanedUp)
{
    // Attachment files are kept in Documents beside the SQLite file, or beside the configuration
    // for PostgreSQL.
    const QDir base(GetParam() == Backend::SQLite ? QFileInfo(m_db->settings().databaseName).absolutePath()
                                                  : QFileInfo(m_config).absolutePath());
    ASSERT_TRUE(base.mkpath("Documents"));
    const QDir documents(base.filePath("Documents"));
    // Three document IDs: named has an ATTACH row, unnamed has none and is old, fresh has none but
    // is new.
    const QString named = "0d9f6a0e-3c59-4f3b-9a43-2b1f1c1d0a01";
    const QString unnamed = "0d9f6a0e-3c59-4f3b-9a43-2b1f1c1d0a02";
    const QString fresh = "0d9f6a0e-3c59-4f3b-9a43-2b1f1c1d0a03";
    direct().runAffected(
        "INSERT INTO \"ATTACH\" (\"Parent\", \"KeyValues\", \"CompanyID\", \"SeqNo\", \"FileName\", \"DocID\") "
        "VALUES ('KPVI42', '5A||5101||5', 'DEMO', 1, 'a.txt', ?)",
        {named});
    for (const QString& name : {named, unnamed, fresh}) {
        QFile file(documents.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
        file.flush();  // else closing writes it, and dates it now
        if (name != fresh) {
            // Dated back 7200 seconds, two hours, past the one-hour grace; fresh keeps its current
            // date and is spared.
            ASSERT_TRUE(
                file.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
        }
    }

    const ProgramRun checked = admin({"check"});
    EXPECT_EQ(checked.exitCode, 1);
    // Only the old orphan is reported; neither the file with a row nor the fresh one is.
    EXPECT_TRUE(checked.err.contains(unnamed + " belongs to no attachment")) << checked.err.toStdString();
    EXPECT_FALSE(checked.err.contains(named)) << checked.err.toStdString();
    EXPECT_FALSE(checked.err.contains(fresh)) << checked.err.toStdString();

    const ProgramRun cleaned = admin({"clean-documents"});
    ASSERT_EQ(cleaned.exitCode, 0) << cleaned.err.toStdString();
    EXPECT_TRUE(cleaned.out.contains("1 attachment file(s)")) << cleaned.out.toStdString();
    // clean-documents deletes only the orphan, and the check then passes.
    EXPECT_EQ(documents.entryList(QDir::Files), (QStringList{named, fresh}));
    EXPECT_EQ(admin({"check"}).exitCode, 0);
}

// ---------------------------------------------------------------- display rules

const char* const kGoodColours =
    "<colormanager><head><component name=\"gdHead\" enable=\"Y\">"
    "<condition value=\"$$KPVMB.MB048 = '2'\" colorx=\"255\" bold=\"Y\" msg=\"summary\"/>"
    "<condition value=\"MB002 IN (SELECT MQ001 FROM $$CMSMQ WHERE MQ003 = 'D2')\" bkcolor=\"65535\"/>"
    "</component></head></colormanager>";

// Two conditions, a valid one first and then the one under test, so every refusal names condition
// 2 ("bad one").
QString coloursWith(const QString& condition)
{
    return QStringLiteral(
               "<colormanager><head><component name=\"gdHead\" enable=\"Y\">"
               "<condition value=\"KPVMB.MB048 = '2'\" colorx=\"255\" msg=\"fine\"/>"
               "<condition value=\"%1\" colorx=\"255\" msg=\"bad one\"/>"
               "</component></head></colormanager>")
        .arg(condition);
}

TEST_P(AdminTool, SetsListsAndRemovesAProgramsColourConditions)
{
    // The - argument makes the tool read the XML from standard input, here kGoodColours.
    const ProgramRun set = admin({"colour", "set", "DEMO", "KPVI42", "-", "--name", "Voucher colours"}, kGoodColours);
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_TRUE(set.out.contains("Colour conditions of KPVI42 in DEMO stored.")) << set.out.toStdString();

    const ProgramRun programs = admin({"colour", "list", "DEMO"});
    ASSERT_EQ(programs.exitCode, 0) << programs.err.toStdString();
    // The program list shows the code, the --name given and the number of conditions.
    EXPECT_EQ(programs.out, "KPVI42\tVoucher colours\t2 condition(s)\n");
    const ProgramRun shown = admin({"colour", "list", "DEMO", "KPVI42"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // Listing one program gives back the stored XML unchanged, with nothing on stderr.
    EXPECT_EQ(shown.out.trimmed(), QString::fromUtf8(kGoodColours));
    EXPECT_TRUE(shown.err.isEmpty()) << shown.err.toStdString();

    // The screen sees what was stored.
    auto server = loggedIn();
    // A logged-in client opening pvdColor sees the stored conditions' attributes in its gdHead
    // column, written as name=value pairs joined by semicolons.
    EXPECT_EQ(column(openProvider(server, "pvdColor", ""), "gdHead"),
              QStringList({"", "colorx=255;bold=Y;msg=summary", "bkcolor=65535", "colorx=255;bold=Y;msg=summary"}));

    const ProgramRun removed = admin({"colour", "remove", "DEMO", "KPVI42"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(admin({"colour", "list", "DEMO"}).out, "");
    // Removal deletes the program's row from ADMNH.
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"ADMNH\"").toInt(), 0);
}

TEST_P(AdminTool, RefusesColourConditionsTheGrammarRefusesAndStoresNothing)
{
    struct Refusal {
        const char* name;
        QString xml;
        QString says;
    };
    // The message names the component, the condition's number and its msg, then the grammar's
    // reason.
    const QString named = "The colour condition component \"gdHead\", condition 2 (\"bad one\") is refused: ";
    const Refusal refusals[] = {
        {"second statement", coloursWith("MB001 = 'A'; DELETE FROM KPVMB"),
         named + "Stacked statements are not allowed"},
        {"comment", coloursWith("MB001 = 'A' -- always"), named + "Comments are not allowed"},
        {"block comment", coloursWith("MB001 = 'A' /* x */"), named + "Comments are not allowed"},
        {"unknown column", coloursWith("KPVMB.NOSUCH = 'A'"), named},
        {"unknown table", coloursWith("EXISTS (SELECT 1 FROM NOSUCHTABLE)"), named},
        {"secret column", coloursWith("EXISTS (SELECT 1 FROM QRXMA WHERE MA004 = 'x')"), named},
        {"not xml", "<colormanager><head>", "The colour conditions are not well-formed XML."},
        {"other root", "<colours/>", "The colour conditions need the root element <colormanager>."},
    };
    // ADMNH rows before the refusals; each refusal must leave them equal.
    const QStringList before = tableRows(direct(), "ADMNH");
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const ProgramRun run = admin({"colour", "set", "DEMO", "KPVI42", "-"}, r.xml.toUtf8());
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.toStdString();
        // Every refusal says that nothing was stored, and ADMNH stays as it was.
        EXPECT_TRUE(run.err.contains("Nothing was stored.")) << run.err.toStdString();
        EXPECT_EQ(tableRows(direct(), "ADMNH"), before);
    }
    // Each entry holds the arguments and a one-element list with the expected message.
    const QStringList usage[][2] = {{{"colour", "set", "NOCO", "KPVI42", "-"}, {"There is no company NOCO."}},
                                    {{"colour", "remove", "DEMO", "ACTI01"}, {"ACTI01 has no colour conditions"}},
                                    {{"colour", "set", "DEMO", "KP'VI", "-"}, {"The program code \"KP'VI\""}},
                                    {{"colour", "get", "DEMO"}, {"Use: colour list COMPANY [PROGRAM]"}}};
    // kGoodColours is on standard input so that only the arguments can cause the refusal.
    for (const auto& [arguments, says] : usage) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramRun run = admin(arguments, kGoodColours);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(says.first())) << run.err.toStdString();
        EXPECT_EQ(tableRows(direct(), "ADMNH"), before);
    }
}

TEST_P(AdminTool, SetsListsAndRemovesUserDefinedFieldFormulas)
{
    const char* formula = "SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}";
    // The field is given as udf01 and listed as UDF01; {0} stands for the one related field.
    const ProgramRun set = admin({"udf", "set", "DEMO", "KPVI42", "udf01", formula, "--related", "KPVMB.MB006_",
                                  "--description", "Debit account name"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    // UDF02 is set again below with --order 7 and another formula, and only the second shows in
    // the listing.
    ASSERT_EQ(admin({"udf", "set", "DEMO", "KPVI42", "UDF02", "SELECT COUNT(*) FROM $$ACTMA"}).exitCode, 0);
    // Setting a field again replaces its formula.
    ASSERT_EQ(admin({"udf", "set", "DEMO", "KPVI42", "UDF02", "SELECT COUNT(*) FROM $$CMSMQ", "--order", "7"}).exitCode,
              0);
    const ProgramRun listed = admin({"udf", "list", "DEMO", "KPVI42"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // Lines of program, field, order, related field and formula; UDF01 got order 1 without
    // --order, and UDF02 has no related field.
    EXPECT_EQ(listed.out.split('\n', Qt::SkipEmptyParts),
              QStringList({QStringLiteral("KPVI42\tUDF01\t1\tKPVMB.MB006_\t") + formula,
                           "KPVI42\tUDF02\t7\t\tSELECT COUNT(*) FROM $$CMSMQ"}));
    // Stored as the screen reads the definitions: kind Z01, enabled, under an enabled group.
    const QList<QVariantList> rows = direct().selectRows(
        "SELECT \"TL006\", \"TL012\" FROM \"ADMTK\" LEFT JOIN \"ADMTL\" ON \"TK001\" = \"TL001\" AND "
        "\"ADMTK\".\"COMPANY\" = \"ADMTL\".\"COMPANY\" AND \"TL010\" = 'Y' WHERE \"TK003\" = 'Y' AND \"TL005\" = 'Z01' "
        "AND \"TL003\" = 'KPVI42' ORDER BY \"TL011\"");
    // Order 1 comes before order 7, so UDF01 is first, with its related field in TL012.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), "UDF01");
    EXPECT_EQ(rows[0][1].toString(), "KPVMB.MB006_");

    ASSERT_EQ(admin({"udf", "remove", "DEMO", "KPVI42", "UDF01"}).exitCode, 0);
    // With only a company, udf list shows every program's fields; UDF02 is what remains.
    EXPECT_EQ(admin({"udf", "list", "DEMO"}).out, "KPVI42\tUDF02\t7\t\tSELECT COUNT(*) FROM $$CMSMQ\n");
}

TEST_P(AdminTool, RefusesFormulasTheGrammarRefusesAndStoresNothing)
{
    struct Refusal {
        QStringList arguments;
        QString says;
    };
    const QString named = "The formula of KPVI42 field UDF01 is refused: ";
    // {1} with one --related field is refused, so indexes start at {0}; a DELETE is refused like
    // an unknown column, with only the prefix checked.
    const Refusal refusals[] = {
        {{"SELECT MA002 FROM ACTMA; DROP TABLE ACTMA"}, named + "Stacked statements are not allowed"},
        {{"SELECT MA002 FROM ACTMA -- x"}, named + "Comments are not allowed"},
        {{"SELECT MA002 FROM ACTMA WHERE MA001 = {1}", "--related", "KPVMB.MB006_"},
         named + "The formula uses {1} but the definition names 1 related field(s)."},
        {{"SELECT NOSUCH FROM ACTMA"}, named},
        {{"DELETE FROM ACTMA"}, named},
        {{"  "}, named + "The formula is empty."},
    };
    const auto stored = [&] { return tableRows(direct(), "ADMTK") + tableRows(direct(), "ADMTL"); };
    // ADMTK and ADMTL as they are before the refusals.
    const QStringList before = stored();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        // Each case appends its own formula and options to the same udf set of UDF01.
        const ProgramRun run = admin(QStringList{"udf", "set", "DEMO", "KPVI42", "UDF01"} + r.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.toStdString();
        EXPECT_EQ(stored(), before);
    }
    // A field must be a column of the program's main table.
    const ProgramRun noField = admin({"udf", "set", "DEMO", "KPVI42", "NOSUCH", "SELECT 1 FROM ACTMA"});
    EXPECT_EQ(noField.exitCode, 2);
    EXPECT_TRUE(noField.err.contains("The field NOSUCH is not a column of KPVMB, the main table of KPVI42."))
        << noField.err.toStdString();
    // Removing a field that has no formula is refused and changes nothing.
    EXPECT_EQ(admin({"udf", "remove", "DEMO", "KPVI42", "UDF09"}).exitCode, 2);
    EXPECT_EQ(stored(), before);
}

// Conditions and formulas stored past the tool (by an older one, or by
// hand) are named by the check.
TEST_P(AdminTool, TheCheckNamesStoredConditionsAndFormulasTheGrammarRefuses)
{
    // Writes rows directly, past the tool's checks: a stacked statement into KPVI42's stored
    // conditions and a formula with a block comment.
    direct().runAffected("UPDATE \"ADMNH\" SET \"NH003\" = ? WHERE \"NH001\" = 'KPVI42'",
                         {coloursWith("MB001 = 'A'; DELETE FROM KPVMB")});
    direct().runAffected(
        "INSERT INTO \"ADMTL\" (\"COMPANY\", \"TL001\", \"TL002\", \"TL003\", \"TL005\", \"TL006\", \"TL010\", "
        "\"TL011\", \"TL012\", \"TL013\") VALUES ('DEMO', 'KPVI42', '0001', 'KPVI42', 'Z01', 'UDF03', 'Y', 1, '', "
        "'SELECT MA002 FROM ACTMA /* x */')");
    const ProgramRun checked = admin({"check"});
    // The check reports both rows and exits 1.
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_TRUE(
        checked.err.contains("colour conditions of KPVI42 in company DEMO: component \"gdHead\", condition 2 "
                             "(\"bad one\") is refused: Stacked statements are not allowed"))
        << checked.err.toStdString();
    EXPECT_TRUE(
        checked.err.contains("user-defined field formula of KPVI42 field UDF03 (0001) in company DEMO is "
                             "refused: Comments are not allowed"))
        << checked.err.toStdString();
    // Listing the stored conditions still works but reports the refusal on stderr.
    const ProgramRun listed = admin({"colour", "list", "DEMO", "KPVI42"});
    EXPECT_TRUE(listed.err.contains("refused: component \"gdHead\", condition 2 (\"bad one\"): Stacked statements"))
        << listed.err.toStdString();
}

// ---------------------------------------------------------------- references

TEST_P(AdminTool, RefusesDefinitionsThatNameWhatIsNotThere)
{
    struct Refusal {
        QStringList arguments;
        QString says;
    };
    // A formula the grammar accepts, so only the names given decide each refusal.
    const QString formula = "SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}";
    const QString rightsText = "Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY";
    // A related field must have the form TABLE.FIELD_ with both parts existing; MA004 of QRXMA,
    // refused above as a secret column, counts here as a field QRXMA does not have.
    const Refusal refusals[] = {
        {{"colour", "set", "DEMO", "NOPROG", "-"}, "There is no program NOPROG"},
        {{"colour", "set", "NOCO", "KPVI42", "-"}, "There is no company NOCO."},
        {{"udf", "set", "DEMO", "NOPROG", "UDF01", formula, "--related", "KPVMB.MB006_"}, "There is no program NOPROG"},
        {{"udf", "set", "DEMO", "KPVI42", "UDF01", formula, "--related", "KPVMB.NOPE_"},
         "The related field \"KPVMB.NOPE_\" names the field NOPE, which KPVMB does not have."},
        {{"udf", "set", "DEMO", "KPVI42", "UDF01", formula, "--related", "NOTABLE.MB006_"},
         "The related field \"NOTABLE.MB006_\" names the table NOTABLE, which does not exist."},
        {{"udf", "set", "DEMO", "KPVI42", "UDF01", formula, "--related", "MB006"},
         "The related field \"MB006\" is not of the form TABLE.FIELD_."},
        {{"udf", "set", "DEMO", "KPVI42", "UDF01", formula, "--related", "QRXMA.MA004_"},
         "names the field MA004, which QRXMA does not have."},
        {{"rights", "set", "CLERK", "DEMO", "NOPROG", rightsText}, "There is no program NOPROG"},
    };
    // Snapshot of every table the refused commands could write.
    const auto stored = [&] {
        return tableRows(direct(), "ADMNH") + tableRows(direct(), "ADMTK") + tableRows(direct(), "ADMTL") +
               tableRows(direct(), "QRXMC");
    };
    const QStringList before = stored();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        // kGoodColours is on standard input for every case; only the colour cases read it.
        const ProgramRun run = admin(r.arguments, kGoodColours);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.toStdString();
        EXPECT_EQ(stored(), before);
    }
}

// Rows stored past the tool that name a user, company, program or field
// that is not there are each named by the check.
TEST_P(AdminTool, TheCheckNamesStoredDefinitionsThatNameWhatIsNotThere)
{
    // CLERK's row names both an unknown company and an unknown program, and the check reports each
    // separately.
    direct().runAffected(
        "INSERT INTO \"QRXMC\" (\"MC001\", \"MC002\", \"MC003\", \"MC004\") VALUES "
        "('GHOST', 'DEMO', 'KPVI42', 'Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY'), "
        "('CLERK', 'NOCO', 'NOPROG', 'Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY')");
    direct().runAffected(
        "INSERT INTO \"ADMNH\" (\"COMPANY\", \"NH001\", \"NH002\", \"NH003\") VALUES "
        "('DEMO', 'NOPROG', 'x', ?)",
        {QString::fromUtf8(kGoodColours)});
    direct().runAffected(
        "INSERT INTO \"ADMTL\" (\"COMPANY\", \"TL001\", \"TL002\", \"TL003\", \"TL005\", \"TL006\", \"TL010\", "
        "\"TL011\", \"TL012\", \"TL013\") VALUES ('DEMO', 'KPVI42', '0009', 'KPVI42', 'Z01', 'NOSUCH', 'Y', 9, "
        "'KPVMB.NOPE_', 'SELECT COUNT(*) FROM $$ACTMA')");
    const ProgramRun checked = admin({"check"});
    EXPECT_EQ(checked.exitCode, 1);
    // One problem line per fault, two of them for the single formula row: its field and its
    // related field.
    for (const char* problem : {
             "problem: rights of GHOST in company DEMO for KPVI42: there is no such user",
             "problem: rights of CLERK in company NOCO for NOPROG: there is no such company",
             "problem: rights of CLERK in company NOCO for NOPROG: there is no such program",
             "problem: colour conditions of NOPROG in company DEMO: there is no such program",
             "problem: user-defined field formula of KPVI42 field NOSUCH in company DEMO: the field is not a column "
             "of KPVMB",
             "problem: user-defined field formula of KPVI42 field NOSUCH in company DEMO: The related field "
             "\"KPVMB.NOPE_\" names the field NOPE, which KPVMB does not have.",
         })
        EXPECT_TRUE(checked.err.contains(QString::fromUtf8(problem))) << problem << "\n" << checked.err.toStdString();
    // CLERK's valid rights in DEMO are not reported.
    EXPECT_FALSE(checked.err.contains("rights of CLERK in company DEMO")) << checked.err.toStdString();
}

// Each AdminTool test runs on SQLite and on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, AdminTool, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace

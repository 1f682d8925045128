// An administrator sets up a new company with srvis01s-admin (its settings
// from the demo company, document types from a workbook, accounts from a CSV
// file, a user with rights), and that user maintains voucher settings of the
// new company on a daemon reached over TCP, picking the imported rows.

#include "ScreenPicks.h"
#include "ScreenSession.h"
#include "server/service/ServiceTestSupport.h"

#include "platform/core/Presenter.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/worksheet/XlsxWorkbook.h"

#include <QFile>
#include <QTest>

using namespace qx::server::test;

namespace {

class ScreenNewCompany : public ScreenSession {
protected:
    // The admin program and the daemon both read this one configuration file, so they work on the
    // same database.
    QString serverConfig() const { return runtime.filePath(QStringLiteral("server/StagehandS.ini")); }

    // Runs the admin program once. A nonzero exit stops the test and reports the command line with
    // its error output. Output that lacks `says` is only recorded as a failure, so the steps after
    // it still run.
    void admin(const QStringList& arguments, const QString& says)
    {
        const ProgramRun run = runAdmin(serverConfig(), arguments);
        ASSERT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(says)) << run.out.toStdString();
    }

    // Writes sheet 0 with a header row of column names and two document types. Cells are addressed
    // from 1, so `rows[r][c]` lands at row r + 1, column c + 1. Every cell is stored as text, the
    // numeric-looking codes too.
    QString typesWorkbook()
    {
        const QString path = runtime.filePath(QStringLiteral("types.xlsx"));
        const QList<QStringList> rows = {{"MQ001", "MQ002", "MQ003", "MQ004", "MQ006"},
                                         {"7101", "成品入库单", "5A", "0", "Y"},
                                         {"7901", "总账凭证", "91", "1", "Y"}};
        qx::XlsxWorkbook book;
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                qx::XlsxCell& cell = book.cell(0, r + 1, c + 1);
                cell.kind = qx::XlsxCell::Kind::Text;
                cell.text = rows[r][c];
            }
        book.saveAs(path);
        return path;
    }

    // Writes a header line and six accounts; the import below expects exactly 6 rows. The four
    // 8001xx accounts name 8001 in the fifth column, so they form the tree that `chooseAccount`
    // searches later.
    QString accountsFile()
    {
        const QString path = runtime.filePath(QStringLiteral("accounts.csv"));
        QFile file(path);
        // A failed open is only recorded, and the path is still returned to the import.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "MA001,MA002,MA004,MA005,MA006,MA007,MA008\n"
            "8001,生产成本,4,D,,1,N\n"
            "800101,材料成本,4,D,8001,2,Y\n"
            "800102,人工成本,4,D,8001,2,Y\n"
            "800103,制造费用,4,D,8001,2,Y\n"
            "800104,外协费用,4,D,8001,2,Y\n"
            "8201,原料库存,1,D,,1,Y\n");
        return path;
    }
};

TEST_F(ScreenNewCompany, ANewCompanyAndUserMaintainVoucherSettingsOverTcp)
{
    // Code page 936 makes the screen show its simplified Chinese texts, which the field checks
    // below compare with the imported names.
    prepareRuntime(QStringLiteral("936"));
    admin({"company", "add", "ACME", "Acme 制造", "--like", "DEMO"}, "It took");
    // The workbook has three rows, but the first row is the header, so the import reports 2.
    admin({"import", "ACME", "CMSMQ", typesWorkbook()}, "2 row(s) imported into CMSMQ of ACME.");
    admin({"import", "ACME", "ACTMA", accountsFile()}, "6 row(s) imported into ACTMA of ACME.");
    admin({"user", "add", "DAVE", "Dave", "G05", "--password", "dave's secret"}, "User DAVE added.");
    // The screen, and the suite's services it calls (a program of their own).
    const QString rights = "Y,N,N,NYYNNYYYYNNN,NNNNNNN,NNNNNNN";
    // The listing below must echo this same string and then spell it out in words. The string here
    // and the expected text have to change together.
    admin({"rights", "set", "DAVE", "ACME", "KPVI42", rights}, "set.");
    admin({"rights", "set", "DAVE", "ACME", "OSTREL", "Y,N,N,NNNNNNNNNNNN,NNNNNNN,NNNNNNN"}, "set.");
    admin({"rights", "list", "DAVE", "ACME", "KPVI42"},
          "DAVE\tACME\tKPVI42\t" + rights +
              "\n\tcommands: query, add; every record: change, delete, print; first amount group full, second "
              "amount group full\n");

    // A port of 0 means the daemon did not come up, and its log is printed instead.
    DaemonProcess daemon(serverConfig(), QStringLiteral("127.0.0.2"));
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
    pointClientAt(daemon.port());
    // The user and password match what `user add` created above, and the company is the new one.
    login = {QStringLiteral("DAVE"), QStringLiteral("ACME"), QStringLiteral("ACME"), QStringLiteral("dave's secret")};
    openScreen();
    ASSERT_NE(form, nullptr) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(mainData().recordCount(), 0) << "a new company has no voucher settings yet";

    // F5 starts a new record, and the record must be in insert state before any field can be
    // filled.
    press(Qt::Key_F5);
    ASSERT_EQ(mainData().state(), qx::dsInsert) << messageTexts().join('\n').toStdString();
    focusControl("edMB002");
    // The handler is queued before F2 opens the look-up, so it answers that window. Tab then
    // leaves the field, which makes the screen fill MB002C and MB001 from the picked row. The 5A
    // value is the workbook's third column for 7101.
    presenter->onModal(pickRowStartingWith(QStringLiteral("7101")));
    press(Qt::Key_F2);
    press(Qt::Key_Tab);
    EXPECT_EQ(fieldText("MB002"), QStringLiteral("7101"));
    EXPECT_EQ(fieldText("MB002C"), QStringLiteral("成品入库单"));
    EXPECT_EQ(fieldText("MB001"), QStringLiteral("5A"));
    focusControl("edMB003");
    presenter->onModal(pickRowStartingWith(QStringLiteral("7901")));
    press(Qt::Key_F2);
    press(Qt::Key_Tab);
    EXPECT_EQ(fieldText("MB003"), QStringLiteral("7901"));
    EXPECT_EQ(fieldText("MB003C"), QStringLiteral("总账凭证"));
    // Each edit is paired with one CSV account. `chooseAccount` answers Cancel when the code is
    // missing from the tree, which would leave the field empty and fail the checks below.
    const std::pair<const char*, const char*> accounts[] = {{"edMB006", "800101"},
                                                            {"edMB007", "800102"},
                                                            {"edMB008", "800103"},
                                                            {"edMB009", "800104"},
                                                            {"edMB012", "8201"}};
    for (const auto& [edit, code] : accounts) {
        focusControl(edit);
        presenter->onModal(chooseAccount(QString::fromLatin1(code)));
        press(Qt::Key_F2);
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(fieldText("MB006C"), QStringLiteral("材料成本"));
    EXPECT_EQ(fieldText("MB012C"), QStringLiteral("原料库存"));

    // Earlier messages are dropped, so the check after F12 sees only what saving said.
    presenter->clear();
    press(Qt::Key_F12);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
    // Read straight from the database after the save. COMPANY and CREATOR are not typed on the
    // screen, so they come from the login.
    const QStringList stored = sqlRows(
        "SELECT COMPANY, CREATOR, MB001, MB002, MB003, MB006, MB007, MB008, MB009, MB012 FROM KPVMB WHERE MB002 = "
        "'7101'");
    EXPECT_EQ(stored, QStringList({"ACME|DAVE|5A|7101|7901|800101|800102|800103|800104|8201"}));
    EXPECT_TRUE(daemon.log().contains("DAVE")) << "the record went through the daemon: " << daemon.log().toStdString();
    // The OK answer is queued for any question that Escape raises while the screen closes.
    presenter->answer(qx::mrOk);
    press(Qt::Key_Escape);
    // `terminate` returns the daemon's exit code, and a clean stop is 0.
    EXPECT_EQ(daemon.terminate(), 0);
}

}  // namespace

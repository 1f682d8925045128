// The brokers against the real suite: the work centre and its services are
// created by ProgID from the registry file (the suite's shared library, the
// application server's library), over a demo database in a temporary
// folder, as the shell would install them.

#include "settings/Brokers.h"

#include "admin/DemoData.h"
#include "core/Database.h"
#include "lib/ButtonCaptions.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Registry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/wire/PasswordHash.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using qx::Variant;
using qx::VariantList;

namespace {

// The caption equals the demo program's name, so the suite message test can compare the two.
// Conversions are identity, so only the interface code page changes behaviour.
class SuiteForm : public QObject, public TBrokersHost {
public:
    QString BrokersCaption() const override { return "凭证设置(按单别)"; }
    QString UICodePage() const override { return uiCodePage; }
    QString SystemCodePage() const override { return "936"; }
    int UIConvertMode() const override { return 0; }
    QString Big5ToGB(const QString& text) const override { return text; }
    QString GBToBig5(const QString& text) const override { return text; }
    QString uiCodePage = "936";
};

void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    // ASSERT_TRUE inside a void helper returns from this helper only, and the calling test goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

// The classes as an installation registers them: by library and factory.
QString registeredClasses(const QString& bin)
{
    // Each ProgID pairs with the factory in the suite library that creates it, and the look-up
    // window is registered the same way.
    const std::pair<const char*, const char*> suite[] = {{"OstrelWorkCenter.Manager", "CreateWorkCenter"},
                                                         {"OstrelWorkCenter.Validator", "CreateValidator"},
                                                         {"OstrelWorkCenter.Counter", "CreateCounter"},
                                                         {"PickWinS.Class1", "CreateLookupWindow"}};
    QString text;
    for (const auto& [progId, factory] : suite)
        text +=
            QStringLiteral("[HKEY_CLASSES_ROOT\\%1]\nLibrary=%2/libqxsuite.so\nFactory=%3\n").arg(progId, bin, factory);
    // The application server class comes from its own library, not the suite one.
    return text + QStringLiteral(
                      "[HKEY_CLASSES_ROOT\\SrvIS01S.Class1]\nLibrary=%1/libsrvis01s_core.so\n"
                      "Factory=CreateSrvIS01S\n")
                      .arg(bin);
}

class BrokersSuiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString bin = qEnvironmentVariable("QX_BIN_DIR");
        // QX_BIN_DIR must name the build directory, otherwise every suite test stops here.
        ASSERT_TRUE(QFile::exists(bin + "/libqxsuite.so")) << "build the suite library first";
        {
            // The database lives in its own block, so it is migrated, filled with demo data and
            // destroyed before the services open the same file.
            qx::server::Database db(qx::server::DatabaseSettings::sqliteFile(m_dir.filePath("SrvIS01S.db")));
            db.migrate();
            qx::server::loadDemoData(db, qx::server::DemoOptions{qx::auth::kMinIterations});
        }
        QDir(m_dir.path()).mkpath("client");
        // The server configuration names SQLite and the database file created above, relative to
        // the temporary folder.
        writeText(m_dir.filePath("StagehandS.ini"), "[DBE Setting]\nMainDBType=SQLITE\nMainDBName=SrvIS01S.db\n");
        writeClientConfig("936");
        writeText(m_dir.filePath("registry.ini"),
                  QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=%1/client/\n"
                                 "ServerPath=%1/\n")
                          .arg(m_dir.path()) +
                      registeredClasses(bin));
        // The previous variables are kept so TearDown can restore them for other test programs in
        // the same process.
        m_oldRegistry = qgetenv("QX_REGISTRY");
        m_oldServerConfig = qgetenv("QX_SERVER_CONFIG");
        qputenv("QX_REGISTRY", QFile::encodeName(m_dir.filePath("registry.ini")));
        qputenv("QX_SERVER_CONFIG", QFile::encodeName(m_dir.filePath("StagehandS.ini")));
        // The registry is reloaded so CreateOleObject resolves ProgIDs from the file just written.
        qx::Registry::reload();
    }

    void TearDown() override
    {
        // The brokers are deleted before the work centre is released, and only then are the
        // environment and registry put back.
        delete brokers;
        m_workCenter = Variant();
        qputenv("QX_REGISTRY", m_oldRegistry);
        qputenv("QX_SERVER_CONFIG", m_oldServerConfig);
        qx::Registry::reload();
    }

    void writeClientConfig(const QString& uiCodePage)
    {
        // The client code page is written into StagehandC.ini, and SetUp uses "936".
        writeText(m_dir.filePath("client/StagehandC.ini"),
                  QStringLiteral("[CodePage]\nUICodePage=%1\n[Server Information]\nComputerName=127.0.0.1\n")
                      .arg(uiCodePage));
    }

    // What the shell and the radical form do: a logged-in work centre,
    // handed to brokers with the screen's identity, then Connect.
    bool connectBrokers(const QString& user = "ADMIN")
    {
        // The work centre is logged in with user, company and third login before the brokers
        // receive it, as the shell does.
        m_workCenter = qx::CreateOleObject("OstrelWorkCenter.Manager");
        qx::oleInvoke(m_workCenter, "Connect", {Variant::array({Variant(user), Variant("DEMO"), Variant("DEMO")})});
        brokers = new TBrokers(&form);
        brokers->SetUserID(user);
        brokers->SetCompanyCode("DEMO");
        brokers->SetThirdLogin("DEMO");
        // The code is given in lower case; ProgramCode later reports "KPVI42", so Connect
        // upper-cases it.
        brokers->SetProgramCode("kpvi42");
        brokers->SetWorkCenter(m_workCenter);
        return brokers->Connect();
    }

    qx::ScopedScriptedPresenter presenter;
    SuiteForm form;
    TBrokers* brokers = nullptr;

private:
    // QTemporaryDir removes the folder, the database and the ini files when the fixture is
    // destroyed.
    QTemporaryDir m_dir;
    Variant m_workCenter;
    QByteArray m_oldRegistry;
    QByteArray m_oldServerConfig;
};

TEST_F(BrokersSuiteTest, ConnectFetchesTheServicesAndTheProgramsMasterData)
{
    ASSERT_TRUE(connectBrokers());
    EXPECT_TRUE(brokers->Validator().isObject());
    EXPECT_TRUE(brokers->LookupWindow().isObject());
    EXPECT_TRUE(brokers->Counter().isObject());
    // Name, report program, product and version come from the demo master data for KPVI42.
    EXPECT_EQ(brokers->ProgramCode(), "KPVI42");
    EXPECT_EQ(brokers->ProgramName(), "凭证设置(按单别)");
    EXPECT_EQ(brokers->ReportProgram(), "KPVR42");
    EXPECT_EQ(brokers->ProductID(), 3);
    EXPECT_EQ(brokers->VersionType(), 1);
}

TEST_F(BrokersSuiteTest, SystemSettingsComeFromTheCounterService)
{
    ASSERT_TRUE(connectBrokers());
    // System values are available only after LoadSysInfo, and an unknown name gives an empty
    // string.
    ASSERT_TRUE(brokers->LoadSysInfo());
    EXPECT_EQ(brokers->GetSysValue("SYS001"), "1");
    EXPECT_EQ(brokers->GetSysValue("SYS002"), "/");
    EXPECT_EQ(brokers->GetSysValue("QRX002"), "示范公司");
    EXPECT_EQ(brokers->GetSysValue("NOSUCH"), "");
}

TEST_F(BrokersSuiteTest, ProgramNamesFollowTheFormsInterfaceLanguage)
{
    ASSERT_TRUE(connectBrokers());
    EXPECT_EQ(brokers->GetProgramName("KPVI42"), "凭证设置(按单别)");
    // A code the suite does not know is returned as its own name.
    EXPECT_EQ(brokers->GetProgramName("NOSUCH"), "NOSUCH");  // the code when the suite has none

    // An English interface (the form's code page, not the brokers' own
    // default) takes the English name of the master data.
    form.uiCodePage = "437";
    EXPECT_EQ(brokers->GetProgramName("KPVI42"), "Voucher Settings by Document Type");
    // ProgramName is cached at Connect, so it changes only after LoadProgramData reloads it.
    brokers->LoadProgramData();
    EXPECT_EQ(brokers->ProgramName(), "Voucher Settings by Document Type");
}

TEST_F(BrokersSuiteTest, ValidatorChecksAccountsOfTheCompany)
{
    ASSERT_TRUE(connectBrokers());
    struct Case {
        const char* account;
        bool exists;
        QString name;
    };
    // Missing accounts leave the result untouched. The quoted input must match no account, so it
    // is passed as a value rather than spliced into SQL.
    const Case cases[] = {
        {"500102", true, "直接人工"},
        {"1403", true, "原材料"},
        {"9999", false, "untouched"},
        {"1403' OR '1'='1", false, "untouched"},  // a value, never SQL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        Variant result(QStringLiteral("untouched"));
        EXPECT_EQ(brokers->CheckValue("ACTMA", "06", result, Variant::array({Variant(c.account)})), c.exists);
        // The validator may answer with an array whose first item is the name, or with a plain
        // value, so both shapes are read.
        const QString name = result.isArray() ? result.toArray().toList().value(0).toString() : result.toString();
        EXPECT_EQ(name, c.name);
    }
    Variant rows;
    ASSERT_TRUE(brokers->QueryData("ACTMA", "78", rows, Variant::array({Variant("500101")})));
    EXPECT_TRUE(rows.isArray());
    Variant unknown;
    // An unknown table answers false.
    EXPECT_FALSE(brokers->CheckValue("NOSUCH", "99", unknown, Variant::array({Variant("x")})));
}

TEST_F(BrokersSuiteTest, NextSequenceComesFromTheSettingsOfTheSameKind)
{
    ASSERT_TRUE(connectBrokers());
    qx::ClientDataSet settings(nullptr, "cdsMain");
    // The key field is two characters wide, and its value in the current record chooses the nature
    // QueryMaxSeq searches within.
    qx::Field* nature = settings.addField("MB001", qx::FieldType::String, 2);
    settings.createDataSet();
    settings.append();
    struct Case {
        const char* nature;
        const char* table;
        QString answer;
    };
    const Case cases[] = {
        {"5A", "KPVMB", "5102"},  // the highest type of that nature
        {"D3", "KPVMB", "5301"},
        {"ZZ", "KPVMB", ""},              // none yet
        {"5A", "KPVMB; DROP", "unKnow"},  // no table: the validator refuses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nature);
        nature->setValue(Variant(QString::fromLatin1(c.nature)));
        EXPECT_EQ(brokers->QueryMaxSeq(&settings, c.table, "MB001,MB002", "MB001"), c.answer);
    }
}

TEST_F(BrokersSuiteTest, NumberedMessageIsShownWithTheSuitesTextCaptionsAndFont)
{
    ASSERT_TRUE(connectBrokers());
    presenter->answer(qx::mrOk);
    EXPECT_EQ(brokers->ShowMessage("E", "100009"), qx::mrOk);
    ASSERT_EQ(presenter->messages().size(), 1);
    const qx::MessageRequest& shown = presenter->messages().first();
    const QString suiteText = brokers->GetMessageText("E", "100009");
    EXPECT_FALSE(suiteText.isEmpty());
    // The shown text is the suite's text for E100009 followed by a blank and padding.
    EXPECT_TRUE(shown.text.startsWith(suiteText + " ")) << shown.text.toStdString();
    EXPECT_EQ(shown.caption, "凭证设置(按单别)");
    EXPECT_EQ(shown.kind, qx::DialogKind::Error);
    EXPECT_EQ(shown.buttons, qx::mbOK);
    EXPECT_EQ(shown.buttonCaption(qx::mbOK), ButtonCaption("OK"));
    // Code page 936 with mode 0 gives SimSun and charset 134, matching MessageFontCharset(0).
    EXPECT_EQ(shown.fontName, "SimSun");
    EXPECT_EQ(shown.fontCharset, 134);
}

TEST_F(BrokersSuiteTest, ProgramThatCannotStartIsExplainedWithItsName)
{
    ASSERT_TRUE(connectBrokers());
    Variant result;
    const int code = brokers->ExecWork("NOSUCH", Variant(QString()), true, result);
    EXPECT_EQ(code, -1);
    ASSERT_EQ(presenter->messages().size(), 1);
    // The explanation names the program that cannot start.
    EXPECT_TRUE(presenter->messages().first().text.contains("[NOSUCH]作业程序文档不存在!"))
        << presenter->messages().first().text.toStdString();

    presenter->clear();
    // With showing turned off, the same failure still returns -1 but raises no dialog.
    EXPECT_EQ(brokers->ExecWork("NOSUCH", Variant(QString()), false, result), -1);
    EXPECT_TRUE(presenter->messages().isEmpty());
}

TEST_F(BrokersSuiteTest, WorkCentreWithoutALoginLeavesTheServicesSilent)
{
    // Created by ProgID but never logged in: the services exist and a
    // check answers false without raising.
    Variant centre = qx::CreateOleObject("OstrelWorkCenter.Manager");
    QObject owner;
    TBrokers lonely(&owner);
    lonely.SetCompanyCode("DEMO");
    lonely.SetWorkCenter(centre);
    // Connect succeeds on a centre that never logged in, and the check then fails quietly.
    EXPECT_TRUE(lonely.Connect());
    Variant result;
    EXPECT_FALSE(lonely.CheckValue("ACTMA", "06", result, Variant::array({Variant("1403")})));
}

}  // namespace

// The work centre: the version handshake, the services it hands out, the
// numbered messages in the configured language, starting other programs and
// opening help.

#include "SuiteTestSupport.h"

#include "suite/ModuleLauncher.h"
#include "suite/ProgIds.h"
#include "suite/WorkCenter.h"

#include "platform/core/ClassRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace qx::suite::test {
namespace {

class WorkCenterTest : public SuiteTest {
protected:
    // Writes a file under the test folder, creating its parent folders. The owner execute bit is
    // added so a shell script can be run directly.
    QString writeFile(const QString& relative, const QByteArray& content, bool executable = false)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }
};

TEST_F(WorkCenterTest, AnswersTheVersionHandshake)
{
    // The handshake works on an object that has not been connected. Member names are matched in
    // any case.
    const Variant centre = CreateOleObject(QString::fromLatin1(kWorkCenterProgId));
    EXPECT_EQ(call(centre, "DependencyVersion"), Variant(8000));
    EXPECT_EQ(prop(centre, "dependencyversion"), Variant(8000));
}

TEST_F(WorkCenterTest, HandsOutOneObjectPerService)
{
    const Variant centre = connectedWorkCenter();
    // Reading a service property twice yields the same object, not a new one per read.
    for (const char* name : {"Com_Validator", "Com_F2Window", "Com_Counter"}) {
        const Variant first = prop(centre, name);
        ASSERT_TRUE(first.isObject()) << name;
        EXPECT_EQ(first.toObject(), prop(centre, name).toObject()) << name;
    }
    EXPECT_TRUE(prop(centre, "Com_Validator").toObject()->hasMember("CheckValue"));
    EXPECT_TRUE(prop(centre, "Com_F2Window").toObject()->hasMember("F2GetData"));
    EXPECT_TRUE(prop(centre, "Com_Counter").toObject()->hasMember("GETCOUNTER"));
    // A centre that was not told otherwise reports product 3.
    EXPECT_EQ(prop(centre, "ProductID").toInt(), 3);
    EXPECT_TRUE(prop(centre, "VersionType").isNumeric());
}

struct MessageCase {
    int codePage;
    const char* type;
    const char* id;
    const char* expected;
};

// Names a failing case by its code page, type and id.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.codePage << ' ' << c.type << c.id;
}

class WorkCenterMessages : public WorkCenterTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(WorkCenterMessages, InTheInterfaceLanguage)
{
    const MessageCase& c = GetParam();
    // The configuration is written before the centre is created and connected, so it picks the
    // interface language from it.
    writeClientConfig(QStringLiteral("[CodePage]\nUICodePage=%1\n").arg(c.codePage));
    const Variant centre = connectedWorkCenter();
    EXPECT_EQ(varToStr(call(centre, "GetMessage", {c.type, c.id})), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WorkCenterMessages,
    ::testing::Values(MessageCase{936, "E", "100009", "会计科目不存在!"},
                      MessageCase{950, "E", "100009", "會計科目不存在!"},
                      MessageCase{437, "E", "100009", "The account does not exist!"},
                      MessageCase{936, "e", "2", "[%s]已存在，不可重复!"},  // type and id in any spelling
                      MessageCase{437, "W", "000004", "[%s] does not exist. Continue?"},
                      MessageCase{1252, "E", "000001", "[%s] does not exist!"},  // other code pages read English
                      MessageCase{936, "E", "999999", "[E 999999]"}));           // nobody wrote it

TEST_F(WorkCenterTest, ConnectionMessagesNeedNoServer)
{
    // With the server class unregistered, only messages E000016 and E000032 are answered from
    // built-in texts.
    ClassRegistry::unregisterClass(QString::fromLatin1(kServerProgId));
    const Variant centre = connectedWorkCenter();
    EXPECT_EQ(varToStr(call(centre, "GetMessage", {"E", "000016"})), QStringLiteral("未设置应用服务器!"));
    EXPECT_EQ(varToStr(call(centre, "GetMessage", {"E", "000032"})), QStringLiteral("%s"));
    // Any other message needs the table: the failure reaches the caller.
    EXPECT_THROW(call(centre, "GetMessage", {"E", "100009"}), DispatchError);
}

TEST_F(WorkCenterTest, MessagesFollowANewLogin)
{
    const Variant centre = connectedWorkCenter();
    // The first lookup loads the table. The later database change stays invisible until Connect
    // with user, company and third login reloads it.
    EXPECT_EQ(varToStr(call(centre, "GetMessage", {"E", "100009"})), QStringLiteral("会计科目不存在!"));
    direct().runAffected("UPDATE \"QRXMG\" SET \"MG003\" = ? WHERE \"MG001\" = 'E' AND \"MG002\" = '100009'",
                         {"科目不存在"});
    EXPECT_EQ(varToStr(call(centre, "GetMessage", {"E", "100009"})), QStringLiteral("会计科目不存在!"));  // read once
    call(centre, "Connect", {Variant::array({"ADMIN", "DEMO", "DEMO"})});
    EXPECT_EQ(varToStr(call(centre, "GetMessage", {"E", "100009"})), QStringLiteral("科目不存在"));
}

TEST_F(WorkCenterTest, ExecWorkChecksTheModuleBeforeStarting)
{
    // The module folder mods is resolved under the client folder, so it lands at client/mods.
    writeClientConfig(QStringLiteral("[WorkDLLPath]\nPkg=mods\n"));
    writeFile("client/mods/KPVX01C.so", "this is no library");
    const Variant centre = connectedWorkCenter();
    // The first element is the action number, as the later shell test shows (7 arrives as --action
    // 7).
    const Variant startArray = Variant::array({0, 4, Variant()});
    auto exec = [&](const char* program) {
        return call(centre, "ExecWork", {Variant::array({"ADMIN", "DEMO", program, 0}), "", startArray}).toInt();
    };
    // A missing module file and one that is no library get different codes. A program code that
    // climbs out of the folder is reported as missing.
    EXPECT_EQ(exec("NOSUCH"), kExecModuleMissing);
    EXPECT_EQ(exec("KPVX01"), kExecModuleUnloadable);
    EXPECT_EQ(exec("../../etc/passwd"), kExecModuleMissing);
}

TEST_F(WorkCenterTest, ExecWorkStartsTheShellWithTheLogin)
{
    // A module that is a real library (the suite's own), and a shell that
    // writes down how it was started.
    writeClientConfig(QStringLiteral("[WorkDLLPath]\nPkg=mods\n"));
    QDir().mkpath(m_dir.filePath("client/mods"));
    // The suite's own library is copied in under the program's module name, the program code plus
    // C.so, so the loadability check passes.
    ASSERT_TRUE(QFile::copy(QDir(ModuleLauncher::suiteFolder()).filePath("libqxsuite.so"),
                            m_dir.filePath("client/mods/KPVY02C.so")));
    const QString record = m_dir.filePath("started.txt");
    // The shell writes its arguments to a .part file and then renames it, so the poll below never
    // reads a half-written record.
    const QString shell = writeFile(
        "fake-stagehand",
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(record).toUtf8(),
        true);
    const Variant centre = connectedWorkCenter();
    auto* workCenter = dynamic_cast<WorkCenter*>(centre.toObject().get());
    ASSERT_NE(workCenter, nullptr);
    // The launcher is replaced so ExecWork starts the recording script instead of the real shell.
    workCenter->setLauncher(ModuleLauncher(workCenter->session()->settings().moduleFolders, shell));

    const Variant result =
        call(centre, "ExecWork",
             {Variant::array({"CLERK", "DEMO", "KPVY02", 0}), "MB002='5101'", Variant::array({7, 0, Variant()})});
    ASSERT_EQ(result.toInt(), kExecStarted);
    // Waits at most 100 × 50 ms, five seconds, for the detached process to write its record.
    for (int i = 0; i < 100 && !QFileInfo::exists(record); ++i) QThread::msleep(50);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The shell gets the module name without its extension, the absolute module folder, the login,
    // the action and the parameter text, each as a separate argument.
    EXPECT_EQ(args, (QStringList{"KPVY02C", "--module-dir", QFileInfo(m_dir.filePath("client/mods")).absoluteFilePath(),
                                 "--user", "CLERK", "--company", "DEMO", "--login3", "DEMO", "--action", "7", "--param",
                                 "MB002='5101'"}));

    workCenter->setLauncher(
        ModuleLauncher(workCenter->session()->settings().moduleFolders, m_dir.filePath("no-shell")));
    // When the shell file is missing, ExecWork returns a code instead of throwing, even when the
    // parameter and start array are left out.
    EXPECT_EQ(call(centre, "ExecWork", {Variant::array({"CLERK", "DEMO", "KPVY02", 0})}).toInt(), kExecShellMissing);
}

TEST_F(WorkCenterTest, CallHelpOpensTheTopicOrAnIndex)
{
    const QString topic = writeFile("client/Help/KPV/1142.html", "<html/>");
    const QString bookIndex = writeFile("client/Help/KPV/index.html", "<html/>");
    const QString index = writeFile("client/Help/index.html", "<html/>");
    const Variant centre = connectedWorkCenter();
    // Lookup order: the topic file if it exists, otherwise the book's index, otherwise the general
    // index. A book or topic made of dots falls back to the general index.
    EXPECT_TRUE(call(centre, "CallHelp", {Variant::array({"KPV", "1142"})}).toBool());
    EXPECT_TRUE(call(centre, "CallHelp", {Variant::array({"KPV", "19990000"})}).toBool());
    EXPECT_TRUE(call(centre, "CallHelp", {Variant::array({"ACT", "6101"})}).toBool());
    EXPECT_TRUE(call(centre, "CallHelp", {Variant::array({"..", "../../secret"})}).toBool());
    const QList<QPair<QString, QString>> expected{
        {"open", topic}, {"open", bookIndex}, {"open", index}, {"open", index}};
    // Every open goes through the scripted presenter, which records the verb and path instead of
    // opening anything.
    EXPECT_EQ(scripted().executed(), expected);

    QFile::remove(index);
    // With the general index gone, an unknown topic has nothing to open and the call answers
    // false.
    EXPECT_FALSE(call(centre, "CallHelp", {Variant::array({"ACT", "6101"})}).toBool());
}

TEST(ModuleFiles, OnlyLibrariesForThisMachineAreLoadable)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return dir.filePath(name);
    };
    QString reason;
    EXPECT_TRUE(isLoadableLibrary(QDir(ModuleLauncher::suiteFolder()).filePath("libqxsuite.so"), &reason))
        << reason.toStdString();
    EXPECT_FALSE(isLoadableLibrary(write("text.so", "hello"), &reason));
    EXPECT_FALSE(isLoadableLibrary(write("empty.so", ""), &reason));
    // A minimal ELF header: the magic bytes, 64-bit class and little-endian data. The type at
    // offset 16 is 2, an executable, so the check refuses it and names a shared library in its
    // reason.
    QByteArray header(64, '\0');
    header.replace(0, 4,
                   "\x7f"
                   "ELF");
    header[4] = 2;   // 64-bit
    header[5] = 1;   // little endian
    header[16] = 2;  // an executable, not a shared library
    EXPECT_FALSE(isLoadableLibrary(write("exec.so", header), &reason));
    EXPECT_TRUE(reason.contains("shared library"));
    EXPECT_FALSE(isLoadableLibrary(dir.filePath("missing.so"), &reason));
}

}  // namespace
}  // namespace qx::suite::test

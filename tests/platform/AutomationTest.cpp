/*
 * Tests the late-bound dispatch layer. Objects publish named methods and properties that callers
 * reach by name, in any letter case, through oleInvoke, oleGet and olePut, and every failure
 * surfaces as a DispatchError naming the member and the class. The RegistryFile fixture points the
 * registry at a temporary file through the QX_REGISTRY environment variable. That lets
 * CreateOleObject be checked against classes registered in process and against library and factory
 * entries read from the file, and lets plain machine values be read back.
 */
#include "platform/core/ClassRegistry.h"
#include "platform/core/Registry.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace qx;

namespace {

// A dispatch object with a running total: Add accumulates and returns it, Swap exchanges its two
// arguments in place, Total reads and writes it, and Version is read-only with no setter.
class Counter : public DispatchObject {
public:
    Counter() : DispatchObject("Test.Counter")
    {
        addMethod("Add", [this](VariantList& args) {
            // requireArgs makes a call without the stated number of arguments throw DispatchError,
            // which the missing-argument case in FailuresAreClearErrors relies on.
            requireArgs("Add", args, 1);
            m_total += args[0].toInt();
            return Variant(m_total);
        });
        // A "var" parameter: the caller sees the changed argument.
        addMethod("Swap", [this](VariantList& args) {
            requireArgs("Swap", args, 2);
            std::swap(args[0], args[1]);
            return Variant(true);
        });
        addProperty(
            "Total", [this](const VariantList&) { return Variant(m_total); },
            [this](const Variant& v) { m_total = v.toInt(); });
        addProperty("Version", [](const VariantList&) { return Variant(8000); });
    }

private:
    int m_total = 0;
};

// Points the registry at a file of our own for the life of the fixture.
class RegistryFile : public ::testing::Test {
protected:
    // Registry::reload follows the change of QX_REGISTRY so the registry reads from the path just
    // set; tests that never call write still work against a file that does not exist yet.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("registry.ini");
        qputenv("QX_REGISTRY", path.toUtf8());
        Registry::reload();
    }
    void TearDown() override
    {
        // Clearing the variable and reloading again keeps the temporary file's entries out of
        // later tests once the directory is removed.
        qunsetenv("QX_REGISTRY");
        Registry::reload();
    }
    void write(const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        // Reloading after each write makes the new entries visible to the calls that follow.
        Registry::reload();
    }
    QTemporaryDir dir;
    QString path;
};

}  // namespace

TEST(Dispatch, MembersAreFoundWithoutRegardToCase)
{
    Variant counter(std::make_shared<Counter>());
    EXPECT_EQ(oleInvoke(counter, "add", {5}).toInt(), 5);
    EXPECT_EQ(oleInvoke(counter, "ADD", {2}).toInt(), 7);
    olePut(counter, "total", 1);
    EXPECT_EQ(oleGet(counter, "TOTAL").toInt(), 1);
    // A read-only property read with call syntax, as late-bound callers do.
    EXPECT_EQ(oleInvoke(counter, "version").toInt(), 8000);
}

TEST(Dispatch, ByReferenceArgumentsComeBack)
{
    auto counter = std::make_shared<Counter>();
    VariantList args{"a", "b"};
    counter->invoke("Swap", args);
    EXPECT_EQ(args[0].toString(), "b");
    EXPECT_EQ(args[1].toString(), "a");
}

TEST(Dispatch, FailuresAreClearErrors)
{
    Variant counter(std::make_shared<Counter>());
    try {
        oleInvoke(counter, "Subtract", {1});
        FAIL() << "unknown member accepted";
    } catch (const DispatchError& e) {
        EXPECT_TRUE(e.message().contains("Subtract"));
        EXPECT_TRUE(e.message().contains("Test.Counter"));
    }
    EXPECT_THROW(olePut(counter, "Version", 1), DispatchError);     // no setter
    EXPECT_THROW(oleInvoke(counter, "Add"), DispatchError);         // missing argument
    EXPECT_THROW(oleInvoke(Variant(), "Add", {1}), DispatchError);  // no object at all
    EXPECT_THROW(oleInvoke(Variant("text"), "Add", {1}), DispatchError);
}

TEST_F(RegistryFile, InProcessClassesComeFirst)
{
    // A class registered in process is found by its ProgID in any letter case, and each
    // CreateOleObject runs the factory again, so a and b hold separate totals.
    ClassRegistry::registerClass("Test.Counter", [] { return std::make_shared<Counter>(); });
    EXPECT_TRUE(ClassRegistry::isRegistered("test.counter"));
    Variant a = CreateOleObject("TEST.COUNTER");
    Variant b = CreateOleObject("Test.Counter");
    oleInvoke(a, "Add", {3});
    EXPECT_EQ(oleGet(b, "Total").toInt(), 0);  // every creation is a new object
    // ClassRegistry is global, so the class is unregistered before the test ends to keep it away
    // from other tests.
    ClassRegistry::unregisterClass("Test.Counter");
    EXPECT_FALSE(ClassRegistry::isRegistered("Test.Counter"));
}

TEST_F(RegistryFile, ClassesResolveThroughTheRegistryFile)
{
    // The test library is looked up in the directory named by QX_BIN_DIR; each HKEY_CLASSES_ROOT
    // section written below names a shared library and the factory symbol to call in it.
    QString library = qEnvironmentVariable("QX_BIN_DIR") + "/libqx_test_classlib.so";
    write("[HKEY_CLASSES_ROOT\\Test.Echo]\nLibrary=" + library.toUtf8() +
          "\nFactory=CreateEcho\n"
          "[HKEY_CLASSES_ROOT\\Test.NoSymbol]\nLibrary=" +
          library.toUtf8() +
          "\nFactory=Missing\n"
          "[HKEY_CLASSES_ROOT\\Test.NoLibrary]\nLibrary=does-not-exist.so\nFactory=CreateEcho\n");
    EXPECT_TRUE(ClassRegistry::isRegistered("Test.Echo"));
    EXPECT_EQ(oleInvoke(CreateOleObject("test.echo"), "echo", {"hello"}).toString(), "hello");

    struct Case {
        const char* progId;
        const char* mentions;
    };
    // Each failure pairs a ProgID with text its error message must contain: an unknown class, a
    // factory symbol missing from the library, and a library file that cannot be found.
    const Case failures[] = {{"Test.Unknown", "Invalid class string"},
                             {"Test.NoSymbol", "Missing"},
                             {"Test.NoLibrary", "does-not-exist.so"}};
    for (const Case& c : failures) {
        try {
            CreateOleObject(c.progId);
            ADD_FAILURE() << c.progId << " created";
        } catch (const DispatchError& e) {
            EXPECT_TRUE(e.message().contains(c.mentions)) << e.message().toStdString();
        }
    }
}

TEST_F(RegistryFile, MachineValuesComeFromTheFile)
{
    // Machine values live in HKEY_LOCAL_MACHINE sections; value names match without regard to
    // case, and readString returns its third argument when the value is absent.
    write("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=/opt/stagehand/\nUseKBIG5=1\n");
    EXPECT_EQ(Registry::readString(kStagehandKey, "clientpath"), "/opt/stagehand/");
    EXPECT_TRUE(Registry::valueExists(kStagehandKey, "UseKBIG5"));
    EXPECT_FALSE(Registry::valueExists(kStagehandKey, "ServerPath"));
    EXPECT_EQ(Registry::readString(kStagehandKey, "ServerPath", "none"), "none");
}

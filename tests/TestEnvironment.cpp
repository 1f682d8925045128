// Linked into every test program: gives the tests the folders of the source
// tree and the built binaries, and keeps widgets off-screen, also when the
// program is started by hand rather than by ctest.
#include <QByteArray>
#include <QtGlobal>

namespace {
struct TestEnvironment {
    TestEnvironment()
    {
        if (!qEnvironmentVariableIsSet("QX_TEST_SOURCE_DIR"))
            qputenv("QX_TEST_SOURCE_DIR", QByteArray(QX_TEST_SOURCE_DIR_DEFAULT));
        if (!qEnvironmentVariableIsSet("QX_BIN_DIR")) qputenv("QX_BIN_DIR", QByteArray(QX_BIN_DIR_DEFAULT));
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
} const g_testEnvironment;
}  // namespace

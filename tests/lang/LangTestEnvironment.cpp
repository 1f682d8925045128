// The environment of the whole test program: one Qt application object for
// the widgets, and a registry of its own (empty, in a temporary folder) so
// that nothing reads the configuration of a real installation. Tests that
// need a host configuration write their own and point QX_REGISTRY at it.

#include "platform/core/Registry.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LangTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "lang_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        qputenv("QX_REGISTRY", m_folder.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        qunsetenv("QX_ACP");
        qx::Registry::reload();
    }

private:
    QTemporaryDir m_folder;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LangTestEnvironment);

}  // namespace

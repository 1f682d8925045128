// Widgets need one application object for the whole test program; it is
// created before the first test and lives until the program ends. Test
// programs with widgets compile this file in; the application takes the
// name the program was started with.

#include <gtest/gtest.h>
#include <QApplication>

#include <cerrno>  // program_invocation_name

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char* argv[] = {program_invocation_name, nullptr};
        if (!QApplication::instance()) m_app = new QApplication(argc, argv);
    }

private:
    QApplication* m_app = nullptr;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace

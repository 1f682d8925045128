// Message boxes and forms need one application object for the whole test
// program; it is created before the first test and lives until the end.

#include <gtest/gtest.h>
#include <QApplication>

namespace {

class BrokersTestApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "brokers_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BrokersTestApplication);

}  // namespace

// The dialog tests' application object, created before the first test and
// kept until the program ends; widgets cannot exist without it.

#include <gtest/gtest.h>
#include <QApplication>

namespace {

class DialogTestApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "dialog_forms_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DialogTestApplication);

}  // namespace

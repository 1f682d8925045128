// Sockets and threads with event loops want one application object for the
// whole test program; it is created before the first test.

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

class CoreApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "server_tcp_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) m_app = new QCoreApplication(argc, argv);
    }

private:
    QCoreApplication* m_app = nullptr;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

}  // namespace

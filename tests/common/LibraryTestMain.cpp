// The entry point of a test library (see LibraryTestRunner.cpp).
#include <gtest/gtest.h>

extern "C" __attribute__((visibility("default"))) int RunLibraryTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

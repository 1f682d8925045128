// The conversion libraries keep their per-thread buffers in static TLS: a
// thread started after the library was loaded has its block from the start,
// where dynamic TLS would be allocated on the heap at the thread's first call.

#include "LangTestSupport.h"

#include <gtest/gtest.h>
#include <QFile>

#include <dlfcn.h>
#include <link.h>

#include <thread>

namespace {

class ConversionLibraryTls : public ::testing::TestWithParam<const char*> {};

TEST_P(ConversionLibraryTls, ANewThreadHasItsBuffersBeforeItsFirstCall)
{
    const QString path = binFolder() + QStringLiteral("/") + QString::fromLatin1(GetParam()) + QStringLiteral(".so");
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    void* block = nullptr;
    int status = -1;
    std::thread([&] { status = dlinfo(handle, RTLD_DI_TLS_DATA, &block); }).join();
    dlclose(handle);
    EXPECT_EQ(status, 0);
    EXPECT_NE(block, nullptr) << path.toStdString() << " keeps its thread buffers in dynamic TLS";
}

INSTANTIATE_TEST_SUITE_P(Libraries, ConversionLibraryTls,
                         ::testing::Values("Qxlanguage", "QxlanguageFake", "QxlanguageWithoutGB"));

}  // namespace

// A client opens the server library with dlopen; its thread-local state must
// be in the static TLS block, which the library asks for in its dynamic
// section (DF_STATIC_TLS), so that the loader places it there.

#include "core/BoundedGlob.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace {

bool asksForStaticTls(const void* symbolInLibrary)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(symbolInLibrary, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map) return false;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry)
        if (entry->d_tag == DT_FLAGS) return (entry->d_un.d_val & DF_STATIC_TLS) != 0;
    return false;
}

TEST(ServerLibrary, AsksForStaticTls)
{
    EXPECT_TRUE(asksForStaticTls(reinterpret_cast<const void*>(&qx::server::globMatch)));
}

}  // namespace

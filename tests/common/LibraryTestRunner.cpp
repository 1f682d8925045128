// Runs test cases that live in a library of their own: the program loads the
// library the way the shell loads a module (so that the code under test runs
// from a library with the module's file name) and hands it the command line.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv)
{
    void* library = dlopen(QX_TEST_LIBRARY, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "cannot load the tests: %s\n", dlerror());
        return 1;
    }
    using RunTests = int (*)(int, char**);
    auto run = reinterpret_cast<RunTests>(dlsym(library, "RunLibraryTests"));
    if (!run) {
        std::fprintf(stderr, "the test library has no RunLibraryTests\n");
        return 1;
    }
    return run(argc, argv);
}

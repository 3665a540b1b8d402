// Loads the plug-in in a process without a QApplication and calls DBSync: the load must
// report the problem and the entry point must raise it, without a crash.
#include <cstdio>
#include <dlfcn.h>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::printf("dlopen: %s\n", dlerror());
        return 2;
    }
    auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(library, "DBSync"));
    int result = 1;
    try {
        dbSync(nullptr, nullptr, nullptr);
    } catch (const std::exception& e) {
        std::printf("DBSync: %s\n", e.what());
        result = 0;
    }
    dlclose(library);
    return result;
}

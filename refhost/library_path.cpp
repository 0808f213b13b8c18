// Where the tests find the plugin: the build puts the library beside the test programs.
#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <vector>

#include "refhost/reference_host.h"

namespace refhost {

namespace {

#if defined(_WIN32)
constexpr char kLibraryName[] = "kestrano_glsl.dll";
constexpr char kSeparators[] = "\\/";

std::string executablePath() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        if (length < path.size()) return std::string(path.data(), length);
        path.resize(path.size() * 2);
    }
}
#else
constexpr char kLibraryName[] = "libkestrano_glsl.so";
constexpr char kSeparators[] = "/";

std::string executablePath() {
    std::vector<char> path(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return std::string();
        if (static_cast<std::size_t>(length) < path.size()) return std::string(path.data(), static_cast<std::size_t>(length));
        path.resize(path.size() * 2);
    }
}
#endif

// The folder of the running program, with its separator.
std::string programFolder() {
    const std::string program = executablePath();
    const std::size_t separator = program.find_last_of(kSeparators);
    // Without a directory to go by, the current one is the best guess.
    if (separator == std::string::npos) return std::string(".") + kSeparators[0];
    return program.substr(0, separator + 1);
}

}  // namespace

std::string pluginLibraryPath() {
    return programFolder() + kLibraryName;
}

std::string checkedPluginLibraryPath() {
    return programFolder() + "checked" + kSeparators[0] + kLibraryName;
}

}  // namespace refhost

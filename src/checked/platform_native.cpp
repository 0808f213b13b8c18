// The checked plugin on Linux: OpenGL 1.1's functions through the plugin's own resolver (EGL and GLX hand
// out every GL function by name), and the messages on standard error.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checked/platform.h"
#include "platform/platform.h"

namespace kestrano {
namespace checked {
namespace platform {

void* resolveCheckFunction(const char* name) {
    return kestrano::platform::resolveGlFunction(name);
}

void writeDebugOutput(const char* line, std::size_t length) {
    std::fwrite(line, 1, length, stderr);
    std::fputc('\n', stderr);
}

bool environmentValue(const char* name, char* value, std::size_t room) {
    const char* found = std::getenv(name);
    if (found == nullptr) return false;
    const std::size_t length = std::strlen(found);
    if (length == 0 || length >= room) return false;
    std::memcpy(value, found, length + 1);
    return true;
}

bool currentDirectory(char* path, std::size_t room) {
    return getcwd(path, room) != nullptr;
}

FileKind fileKind(const char* path, int64_t* size) {
    struct stat status;
    if (stat(path, &status) != 0) return FileKind::Missing;
    *size = status.st_size;
    if (S_ISDIR(status.st_mode)) return FileKind::Folder;
    return S_ISREG(status.st_mode) ? FileKind::File : FileKind::Other;
}

}  // namespace platform
}  // namespace checked
}  // namespace kestrano

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace kestrano {
namespace platform {

char* withPlatformSeparators(const char* name) {
    const std::size_t length = std::strlen(name);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) return nullptr;
    for (std::size_t i = 0; i <= length; ++i) copy[i] = name[i] == kForeignPathSeparator ? kPathSeparator : name[i];
    return copy;
}

std::FILE* openRegularFile(const char* name, int64_t* size) {
    char* path = withPlatformSeparators(name);
    if (path == nullptr) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    std::free(path);
    if (file == nullptr) return nullptr;
    if (!isRegularFile(file, size)) {
        std::fclose(file);
        return nullptr;
    }
    // The file is read whole in one call, straight into the caller's block: a buffer of the stream's own
    // would only be an extra copy.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

}  // namespace platform
}  // namespace kestrano

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace kestrano {
namespace platform {

char* withPlatformSeparators(const char* name) {
    const std::size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, name, size);
    for (char* at = std::strchr(copy, kForeignPathSeparator); at != nullptr; at = std::strchr(at + 1, kForeignPathSeparator))
        *at = kPathSeparator;
    return copy;
}

std::FILE* openRegularFile(const char* path, int64_t* size) {
    std::FILE* file = std::fopen(path, "rb");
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

#include <direct.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/platform.h"

namespace kestrano {
namespace platform {

const char kPathSeparator = '\\';
const char kForeignPathSeparator = '/';

void* resolveGlFunction(const char* name) {
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

void changeDirectory(const char* path) {
    _chdir(path);
}

std::FILE* openRegularFile(const char* path, int64_t* size) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    struct _stati64 status;
    if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return nullptr;
    }
    // The whole file is read in one call: straight into the caller's block, with no buffer of the stream's
    // own to allocate and copy through.
    std::setvbuf(file, nullptr, _IONBF, 0);
    *size = status.st_size;
    return file;
}

}  // namespace platform
}  // namespace kestrano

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

// The path goes to the C runtime exactly as the host program wrote it: Windows takes either separator.
void changeDirectory(const char* path) {
    _chdir(path);
}

bool isRegularFile(std::FILE* file, int64_t* size) {
    struct _stati64 status;
    if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return false;
    *size = status.st_size;
    return true;
}

}  // namespace platform
}  // namespace kestrano

// The checked plugin on Windows: OpenGL 1.1's functions are the GL library's own exports, imported by name,
// and the messages go to the debug output that debuggers and debug-output viewers show.
#include <direct.h>
#include <sys/stat.h>
#include <windows.h>
#include <GL/gl.h>

#include <cstring>

#include "checked/check_functions.h"
#include "checked/platform.h"

namespace kestrano {
namespace checked {
namespace platform {

void* resolveCheckFunction(const char* name) {
#define KESTRANO_CHECK_IMPORT(ret, function, params, args) \
    if (std::strcmp(name, #function) == 0) return reinterpret_cast<void*>(&::function);
    KESTRANO_CHECK_GL_FUNCTIONS(KESTRANO_CHECK_IMPORT)
#undef KESTRANO_CHECK_IMPORT
    return nullptr;
}

void writeDebugOutput(const char* line, std::size_t length) {
    // The line and its line end in one piece: each OutputDebugStringA call is one event for a viewer.
    char text[2048];
    if (length > sizeof(text) - 2) length = sizeof(text) - 2;
    std::memcpy(text, line, length);
    text[length] = '\n';
    text[length + 1] = '\0';
    OutputDebugStringA(text);
}

// The process's own environment, which SetEnvironmentVariable changes, rather than the C runtime's copy.
bool environmentValue(const char* name, char* value, std::size_t room) {
    const DWORD length = GetEnvironmentVariableA(name, value, static_cast<DWORD>(room));
    return length != 0 && length < room;
}

bool currentDirectory(char* path, std::size_t room) {
    return _getcwd(path, static_cast<int>(room)) != nullptr;
}

FileKind fileKind(const char* path, int64_t* size) {
    struct _stati64 status;
    if (_stati64(path, &status) != 0) return FileKind::Missing;
    *size = status.st_size;
    if ((status.st_mode & _S_IFMT) == _S_IFDIR) return FileKind::Folder;
    return (status.st_mode & _S_IFMT) == _S_IFREG ? FileKind::File : FileKind::Other;
}

}  // namespace platform
}  // namespace checked
}  // namespace kestrano

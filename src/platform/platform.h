// What the plugin needs of the operating system: one file per platform (win32.cpp, the product; native.cpp,
// the Linux build for tests and tools), and files.cpp, which every platform shares.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kestrano {
namespace platform {

// ---- each platform's own

// The address of a named GL function of the rendering context current on this thread; null when no
// context is current or it lacks the function.
void* resolveGlFunction(const char* name);

// Changes the process's current directory; a path that cannot be entered leaves it as it was.
void changeDirectory(const char* path);

// Host programs are written with either separator; file names are turned to this platform's own.
extern const char kPathSeparator;
extern const char kForeignPathSeparator;

// True when the open `file` is a regular file (not a directory), with its size in bytes.
bool isRegularFile(std::FILE* file, int64_t* size);

// ---- shared (files.cpp)

// `name` with the other platform's separators turned to this one's, in a heap block the caller frees; null
// when no memory serves it.
char* withPlatformSeparators(const char* name);

// Opens a file for binary reading and tells its size; null for a file that is missing, unreadable or not a
// regular file.
std::FILE* openRegularFile(const char* path, int64_t* size);

}  // namespace platform
}  // namespace kestrano

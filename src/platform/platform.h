// What the plugin needs of the operating system, kept small so that one file per platform serves it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kestrano {
namespace platform {

// The address of a named GL function of the rendering context current on this thread; null when no
// context is current or it lacks the function.
void* resolveGlFunction(const char* name);

// Changes the process's current directory; a path that cannot be entered leaves it as it was.
void changeDirectory(const char* path);

// Host programs are written with either separator; file names are turned to this platform's own.
extern const char kPathSeparator;
extern const char kForeignPathSeparator;

// Opens a regular file for binary reading and tells its size in bytes; null for a file that is missing,
// unreadable or not a regular file (a directory).
std::FILE* openRegularFile(const char* path, int64_t* size);

}  // namespace platform
}  // namespace kestrano

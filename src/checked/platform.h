// What the checked plugin needs of the operating system beyond the plugin's own platform layer: where its
// messages go, the GL functions of checked/check_functions.h, and what a file name names. One file per
// platform: platform_win32.cpp (the product), platform_native.cpp (Linux, for tests and tools).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrano {
namespace checked {
namespace platform {

// The address of a function of KESTRANO_CHECK_GL_FUNCTIONS for the current context, or null.
void* resolveCheckFunction(const char* name);

// One message, to where the system shows a program's debug messages: OutputDebugStringA on Windows,
// standard error on Linux, which has no such channel.
void writeDebugOutput(const char* line, std::size_t length);

// The value of the environment variable `name` into `value` (room bytes with the zero); false when it is
// not set, empty, or longer than the room.
bool environmentValue(const char* name, char* value, std::size_t room);

// The process's current directory into `path` (room bytes with the zero); false when it does not fit.
bool currentDirectory(char* path, std::size_t room);

enum class FileKind { Missing, Folder, File, Other };

// What `path` names, as given (no separators turned); a file's size in `size`.
FileKind fileKind(const char* path, int64_t* size);

}  // namespace platform
}  // namespace checked
}  // namespace kestrano

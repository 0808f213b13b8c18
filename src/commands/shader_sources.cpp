// Shader sources: from the host's string, or from a file relative to the current directory.
#include <cstdio>

#include "commands/families.h"
#include "commands/line_ends.h"
#include "commands/support.h"
#include "platform/platform.h"

namespace kestrano {
namespace {

void giveSource(GLuint shader, const char* text) {
    gl.glShaderSource(shader, 1, &text, nullptr);
}

// The host program's file name with its separators turned to the platform's own, in a heap block; null if
// no memory.
char* withPlatformSeparators(const char* name) {
    const std::size_t length = std::strlen(name);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) return nullptr;
    for (std::size_t i = 0; i <= length; ++i)
        copy[i] = name[i] == platform::kForeignPathSeparator ? platform::kPathSeparator : name[i];
    return copy;
}

// Opens the named file, as platform::openRegularFile does. A name written with the platform's own
// separators, the common case, is used as it stands; only one with the other kind is copied and turned.
std::FILE* openHostFile(const char* name, int64_t* size) {
    if (std::strchr(name, platform::kForeignPathSeparator) == nullptr) return platform::openRegularFile(name, size);
    char* fileName = withPlatformSeparators(name);
    if (fileName == nullptr) return nullptr;
    std::FILE* file = platform::openRegularFile(fileName, size);
    std::free(fileName);
    return file;
}

// The file's whole content and a zero byte, in a heap block of `*length` + 1 bytes; null when the file
// cannot be opened, is empty, does not fit a 32-bit length, or no memory serves it. Always closed.
char* readWholeFile(const char* name, int32_t* length) {
    int64_t size = 0;
    std::FILE* file = openHostFile(name, &size);
    if (file == nullptr) return nullptr;
    char* text = nullptr;
    if (size >= 1 && size <= INT32_MAX) text = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (text != nullptr) {
        // The read fills the block; only what a short read leaves, and the zero byte, are cleared (clearing
        // all of it first made loading a 1 MiB file a quarter slower).
        const std::size_t read = std::fread(text, 1, static_cast<std::size_t>(size), file);
        std::memset(text + read, 0, static_cast<std::size_t>(size) + 1 - read);
        *length = static_cast<int32_t>(size);
    }
    std::fclose(file);
    return text;
}

void KESTRANO_CALL shaderSource(CallContext* context) {
    if (!present(gl.glShaderSource)) return;
    const char* source = stringParam(Call(context), 1);
    giveSource(static_cast<GLuint>(intParam(Call(context), 2)), source);
}

void KESTRANO_CALL setShaderPath(CallContext* context) {
    platform::changeDirectory(stringParam(Call(context), 1));
}

void KESTRANO_CALL loadShaderSource(CallContext* context) {
    if (!present(gl.glShaderSource)) return;
    const Call call(context);
    int32_t length = 0;
    char* text = readWholeFile(stringParam(call, 1), &length);
    if (text == nullptr) return setIntResult(call, 0);
    normaliseSource(text);
    giveSource(static_cast<GLuint>(intParam(call, 2)), text);
    std::free(text);
    setIntResult(call, length);
}

// clang-format off
const CommandRow kRows[] = {
    {6, "ShaderSource", shaderSource, Result::None, {{Param::Int, "shader"}, {Param::String, "source"}}},
    {7, "SetShaderPath", setShaderPath, Result::None, {{Param::String, "path"}}},
    {8, "LoadShaderSource", loadShaderSource, Result::Int, {{Param::Int, "shader"}, {Param::String, "filename"}}},
};
// clang-format on

}  // namespace

const CommandRows kShaderSourceCommands = rowsOf(kRows);

}  // namespace kestrano

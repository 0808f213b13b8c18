// Shader sources: from the host's string, or from a file relative to the current directory.
#include "commands/families.h"
#include "commands/handlers.h"
#include "commands/line_ends.h"
#include "platform/platform.h"

namespace kestrano {
namespace {

// GL takes the text as one zero-terminated string and copies it during the call.
void giveSource(GLuint shader, const char* text) {
    gl.glShaderSource(shader, 1, &text, nullptr);
}

// The file's whole content and a zero byte, in a heap block of `*length` + 1 bytes; null for a file that
// cannot be opened, is empty or does not fit a 32-bit length, and when no memory serves the block or the copy
// of the name. The file is always closed.
char* readWholeFile(const char* name, int32_t* length) {
    char* path = platform::withPlatformSeparators(name);
    if (path == nullptr) return nullptr;
    int64_t size = 0;
    std::FILE* file = platform::openRegularFile(path, &size);
    std::free(path);
    if (file == nullptr) return nullptr;
    char* text = nullptr;
    if (size >= 1 && size <= INT32_MAX) text = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
    if (text != nullptr) {
        // Whatever a short read leaves stays zero.
        (void)std::fread(text, 1, static_cast<std::size_t>(size), file);
        *length = static_cast<int32_t>(size);
    }
    std::fclose(file);
    return text;
}

}  // namespace

void KESTRANO_CALL shaderSource(CallContext* call) {
    constexpr int32_t kShader = 2, kSource = 1;
    if (!present(gl.glShaderSource)) return;
    const char* source = stringParam(call, kSource);
    giveSource(static_cast<GLuint>(intParam(call, kShader)), source);
}

void KESTRANO_CALL setShaderPath(CallContext* call) {
    constexpr int32_t kPath = 1;
    platform::changeDirectory(stringParam(call, kPath));
}

// The result is the file's size on disk, whatever GL makes of the text; 0 whenever there is no text to give,
// for want of a readable file or of memory, so that a host program that tests for 0 sees every failure.
void KESTRANO_CALL loadShaderSource(CallContext* call) {
    constexpr int32_t kShader = 2, kFilename = 1;
    if (!present(gl.glShaderSource)) return;
    int32_t length = 0;
    char* text = readWholeFile(stringParam(call, kFilename), &length);
    if (text == nullptr) return setIntResult(call, 0);
    normaliseSource(text);
    giveSource(static_cast<GLuint>(intParam(call, kShader)), text);
    std::free(text);
    setIntResult(call, length);
}

}  // namespace kestrano

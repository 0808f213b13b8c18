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

// What reading a shader file gave: its whole content and a zero byte in a heap block of `length` + 1 bytes;
// or no text, for a file that cannot be opened, is empty or does not fit a 32-bit length; or no memory for
// the block or the name's copy. The file is always closed.
struct FileText {
    char* text = nullptr;
    int32_t length = 0;
    bool noMemory = false;
};

FileText readWholeFile(const char* name) {
    FileText read;
    char* path = platform::withPlatformSeparators(name);
    if (path == nullptr) {
        read.noMemory = true;
        return read;
    }
    int64_t size = 0;
    std::FILE* file = platform::openRegularFile(path, &size);
    std::free(path);
    if (file == nullptr || size < 1 || size > INT32_MAX) {
        if (file != nullptr) std::fclose(file);
        return read;
    }
    read.text = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
    read.noMemory = read.text == nullptr;
    if (read.text != nullptr) {
        // Whatever a short read leaves stays zero.
        (void)std::fread(read.text, 1, static_cast<std::size_t>(size), file);
        read.length = static_cast<int32_t>(size);
    }
    std::fclose(file);
    return read;
}

}  // namespace

void KESTRANO_CALL shaderSource(CallContext* call) {
    if (!present(gl.glShaderSource)) return;
    const char* source = stringParam(call, 1);
    giveSource(static_cast<GLuint>(intParam(call, 2)), source);
}

void KESTRANO_CALL setShaderPath(CallContext* call) {
    platform::changeDirectory(stringParam(call, 1));
}

// The result is the file's size on disk, whatever GL makes of the text; 0 when there is no text to give. When
// no memory serves the text, nothing happens at all, as in every command.
void KESTRANO_CALL loadShaderSource(CallContext* call) {
    if (!present(gl.glShaderSource)) return;
    const FileText file = readWholeFile(stringParam(call, 1));
    if (file.text == nullptr) {
        if (!file.noMemory) setIntResult(call, 0);
        return;
    }
    normaliseSource(file.text);
    giveSource(static_cast<GLuint>(intParam(call, 2)), file.text);
    std::free(file.text);
    setIntResult(call, file.length);
}

}  // namespace kestrano

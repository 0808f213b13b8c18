#include "gl/entry_points.h"

#include <cstring>

namespace kestrano {

GlEntryPoints gl;

namespace {

constexpr char kFailureMessage[] = "\nUnresolved references to GL Shader Language.\nOpenGL 2.0 is required !";
static_assert(sizeof(kFailureMessage) - 1 == 70, "the failure message is 70 bytes");

// Empty until a Prepare fails; then the failure message for good. A pointer rather than a string object
// keeps the library free of code that runs at load.
const char* errorTextBytes = nullptr;

// Some Windows drivers answer small integers or -1 instead of null for a function they lack.
void* discardDriverQuirks(void* address) {
    const auto value = reinterpret_cast<std::intptr_t>(address);
    return (value >= 1 && value <= 3) || value == -1 ? nullptr : address;
}

}  // namespace

bool prepareEntryPoints(GlResolver resolve) {
#define KESTRANO_GL_FETCH(ret, name, params, args) \
    gl.name = reinterpret_cast<ret(KESTRANO_GLAPI*) params>(discardDriverQuirks(resolve(#name)));
    KESTRANO_GL_ENTRY_POINTS(KESTRANO_GL_FETCH)
#undef KESTRANO_GL_FETCH
    if (present(gl.glCreateShader)) return true;
    errorTextBytes = kFailureMessage;
    return false;
}

ErrorTextView errorText() {
    if (errorTextBytes == nullptr) return {nullptr, 0};
    return {errorTextBytes, sizeof(kFailureMessage) - 1};
}

}  // namespace kestrano

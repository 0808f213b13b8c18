// Shader objects: create, delete, test, compile, query, and read back a shader's source and info log.
#include "commands/families.h"
#include "commands/handlers.h"
#include "gl/constants.h"

namespace kestrano {
namespace {

// Called only where glCreateShader is there.
void createShaderOfType(CallContext* call, GLenum type) {
    setIntResult(call, static_cast<int32_t>(gl.glCreateShader(type)));
}

// (shader): a name that is not a shader gets no result and records no GL error.
template <typename Fetch>
void setShaderTextResult(CallContext* call, GLenum lengthName, Fetch fetch) {
    constexpr int32_t kShader = 1;
    if (!present(gl.glIsShader, gl.glGetShaderiv, fetch)) return;
    const auto shader = static_cast<GLuint>(intParam(call, kShader));
    if (gl.glIsShader(shader) == 0) return;
    setTextResult(call, shader, gl.glGetShaderiv, lengthName, fetch);
}

}  // namespace

void KESTRANO_CALL createVertexShader(CallContext* call) {
    if (present(gl.glCreateShader)) createShaderOfType(call, GL_VERTEX_SHADER);
}

void KESTRANO_CALL createFragmentShader(CallContext* call) {
    if (present(gl.glCreateShader)) createShaderOfType(call, GL_FRAGMENT_SHADER);
}

// Whatever the program passes reaches GL, which answers 0 for a value that is no shader type.
void KESTRANO_CALL createShader(CallContext* call) {
    constexpr int32_t kType = 1;
    if (!present(gl.glCreateShader)) return;
    createShaderOfType(call, static_cast<GLenum>(intParam(call, kType)));
}

void KESTRANO_CALL deleteShader(CallContext* call) {
    passName(call, gl.glDeleteShader);
}

void KESTRANO_CALL isShader(CallContext* call) {
    testName(call, gl.glIsShader);
}

void KESTRANO_CALL getShaderSource(CallContext* call) {
    setShaderTextResult(call, GL_SHADER_SOURCE_LENGTH, gl.glGetShaderSource);
}

void KESTRANO_CALL compileShader(CallContext* call) {
    passName(call, gl.glCompileShader);
}

void KESTRANO_CALL getShaderiv(CallContext* call) {
    getIntoVariable<kObjectParamRoom, GLint>(call, gl.glGetShaderiv);
}

void KESTRANO_CALL getShaderInfoLog(CallContext* call) {
    setShaderTextResult(call, GL_INFO_LOG_LENGTH, gl.glGetShaderInfoLog);
}

}  // namespace kestrano

// Program objects: create, attach, link, validate, use, query, list the attached shaders, read the log.
#include <algorithm>

#include "commands/families.h"
#include "commands/handlers.h"
#include "gl/constants.h"

namespace kestrano {
namespace {

// Programs seldom hold more than a handful of shaders; more than this come from the heap.
constexpr int kAttachedShadersOnStack = 16;

// Attach and detach, (program, shader): the shader is read before the program.
template <typename Function>
void pairProgramAndShader(CallContext* call, Function function) {
    constexpr int32_t kProgram = 2, kShader = 1;
    if (!present(function)) return;
    const int32_t shader = intParam(call, kShader);
    function(intParam(call, kProgram), shader);
}

}  // namespace

void KESTRANO_CALL createProgram(CallContext* call) {
    if (!present(gl.glCreateProgram)) return;
    setIntResult(call, static_cast<int32_t>(gl.glCreateProgram()));
}

void KESTRANO_CALL deleteProgram(CallContext* call) {
    passName(call, gl.glDeleteProgram);
}

void KESTRANO_CALL isProgram(CallContext* call) {
    testName(call, gl.glIsProgram);
}

void KESTRANO_CALL validateProgram(CallContext* call) {
    passName(call, gl.glValidateProgram);
}

void KESTRANO_CALL attachShader(CallContext* call) {
    pairProgramAndShader(call, gl.glAttachShader);
}

// The names of the attached shaders into the caller's array, never more than it holds, and GL's count as the
// result. A name that is not a program yields 0 and records no GL error. When no memory serves the names,
// nothing happens at all.
void KESTRANO_CALL getAttachedShaders(CallContext* call) {
    constexpr int32_t kProgram = 2, kShaders = 1;
    if (!present(gl.glIsProgram, gl.glGetProgramiv, gl.glGetAttachedShaders)) return;
    const auto program = static_cast<GLuint>(intParam(call, kProgram));
    if (gl.glIsProgram(program) == 0) return setIntResult(call, 0);
    const GLsizei capacity = objectParam(gl.glGetProgramiv, program, GL_ATTACHED_SHADERS);
    if (capacity <= 0) return setIntResult(call, 0);
    Scratch<GLuint, kAttachedShadersOnStack> names(capacity, Contents::Zeros);
    if (names.data() == nullptr) return;
    // Like every value GL writes, the count starts as zero: a GL that lists nothing hands nothing back.
    GLsizei count = 0;
    gl.glGetAttachedShaders(program, capacity, &count, names.data());
    const int32_t written = std::min({count, capacity, arraySize(call, kShaders, 0)});
    if (written > 0) writeArray(call, kShaders, reinterpret_cast<const GLint*>(names.data()), written);
    setIntResult(call, count);
}

void KESTRANO_CALL detachShader(CallContext* call) {
    pairProgramAndShader(call, gl.glDetachShader);
}

void KESTRANO_CALL linkProgram(CallContext* call) {
    passName(call, gl.glLinkProgram);
}

void KESTRANO_CALL useProgram(CallContext* call) {
    passName(call, gl.glUseProgram);
}

void KESTRANO_CALL getProgramiv(CallContext* call) {
    getIntoVariable<kObjectParamRoom, GLint>(call, gl.glGetProgramiv);
}

// Unlike the shader's log, no test of the name comes first: a name that is not a program records GL's error.
void KESTRANO_CALL getProgramInfoLog(CallContext* call) {
    constexpr int32_t kProgram = 1;
    if (!present(gl.glGetProgramiv, gl.glGetProgramInfoLog)) return;
    const auto program = static_cast<GLuint>(intParam(call, kProgram));
    setTextResult(call, program, gl.glGetProgramiv, GL_INFO_LOG_LENGTH, gl.glGetProgramInfoLog);
}

}  // namespace kestrano

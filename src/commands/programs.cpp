// Program objects: create, attach, link, validate, use, query, list the attached shaders, read the log.
#include <algorithm>

#include "commands/families.h"
#include "commands/support.h"

namespace kestrano {
namespace {

constexpr GLenum kInfoLogLength = 0x8B84;
constexpr GLenum kAttachedShaders = 0x8B85;

// Programs seldom hold more than a handful of shaders; more than this come from the heap.
constexpr int kAttachedShadersOnStack = 16;

void KESTRANO_CALL createProgram(CallContext* context) {
    if (!present(gl.glCreateProgram)) return;
    const GLuint program = gl.glCreateProgram();
    setIntResult(Call(context), static_cast<int32_t>(program));
}

// Attach and detach read the shader (the last parameter) before the program.
template <auto Entry>
void KESTRANO_CALL programShaderHandler(CallContext* context) {
    const auto function = gl.*Entry;
    if (!present(function)) return;
    const auto shader = static_cast<GLuint>(intParam(Call(context), 1));
    function(static_cast<GLuint>(intParam(Call(context), 2)), shader);
}

// The names of the attached shaders, GL's count as the result. A name that is not a program yields 0 and
// records no GL error; the caller's array receives no more names than it holds.
int32_t listAttachedShaders(const Call& call, GLuint program) {
    if (gl.glIsProgram(program) == 0) return 0;
    const GLsizei capacity = queryObjectParam(gl.glGetProgramiv, program, kAttachedShaders);
    if (capacity <= 0) return 0;
    Scratch<GLint, kAttachedShadersOnStack> names(capacity);
    if (names.data() == nullptr) return 0;
    // Like every value GL writes, the count starts as zero: a GL that lists nothing hands nothing back.
    GLsizei count = 0;
    gl.glGetAttachedShaders(program, capacity, &count, reinterpret_cast<GLuint*>(names.data()));
    const int32_t room = arrayDimension(call, 1, 0);
    const int32_t written = std::min({count, capacity, room});
    if (written > 0) writeArray(call, 1, written, names.data());
    return count;
}

void KESTRANO_CALL getAttachedShaders(CallContext* context) {
    if (!present(gl.glIsProgram, gl.glGetProgramiv, gl.glGetAttachedShaders)) return;
    const Call call(context);
    setIntResult(call, listAttachedShaders(call, static_cast<GLuint>(intParam(call, 2))));
}

// Unlike the shader's log, no test of the name comes first: a name that is not a program records GL's error.
void KESTRANO_CALL getProgramInfoLog(CallContext* context) {
    if (!present(gl.glGetProgramiv, gl.glGetProgramInfoLog)) return;
    const Call call(context);
    const auto program = static_cast<GLuint>(intParam(call, 1));
    setStringResultFromGl(call, program, gl.glGetProgramiv, kInfoLogLength, gl.glGetProgramInfoLog);
}

// clang-format off
const CommandRow kRows[] = {
    {13, "glCreateProgram", createProgram, Result::Int, {}},
    {14, "glDeleteProgram", nameHandler<&GlEntryPoints::glDeleteProgram>, Result::None, {{Param::Int, "program"}}},
    {15, "glIsProgram", isNameHandler<&GlEntryPoints::glIsProgram>, Result::Int, {{Param::Int, "program"}}},
    {16, "glValidateProgram", nameHandler<&GlEntryPoints::glValidateProgram>, Result::None,
        {{Param::Int, "program"}}},
    {17, "glAttachShader", programShaderHandler<&GlEntryPoints::glAttachShader>, Result::None,
        {{Param::Int, "program"}, {Param::Int, "shader"}}},
    {18, "GetAttachedShaders", getAttachedShaders, Result::Int,
        {{Param::Int, "program"}, {Param::IntArray1, "shaders"}}},
    {19, "glDetachShader", programShaderHandler<&GlEntryPoints::glDetachShader>, Result::None,
        {{Param::Int, "program"}, {Param::Int, "shader"}}},
    {20, "glLinkProgram", nameHandler<&GlEntryPoints::glLinkProgram>, Result::None, {{Param::Int, "program"}}},
    {21, "glUseProgram", nameHandler<&GlEntryPoints::glUseProgram>, Result::None, {{Param::Int, "program"}}},
    {22, "glGetProgramiv", getByRefHandler<&GlEntryPoints::glGetProgramiv, GLint, kObjectParamRoom>, Result::None,
        {{Param::Int, "program"}, {Param::Int, "pname"}, {Param::IntRef, "params"}}},
    {23, "GetProgramInfoLog", getProgramInfoLog, Result::String, {{Param::Int, "program"}}},
};
// clang-format on

}  // namespace

const CommandRows kProgramCommands = rowsOf(kRows);

}  // namespace kestrano

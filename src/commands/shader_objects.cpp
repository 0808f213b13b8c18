// Shader objects: create, delete, test, compile, query, and read back a shader's source and info log.
#include "commands/families.h"
#include "commands/support.h"

namespace kestrano {
namespace {

constexpr GLenum kVertexShader = 0x8B31;
constexpr GLenum kFragmentShader = 0x8B30;
constexpr GLenum kInfoLogLength = 0x8B84;
constexpr GLenum kShaderSourceLength = 0x8B88;

void createShaderOfType(CallContext* context, GLenum type) {
    if (!present(gl.glCreateShader)) return;
    const GLuint shader = gl.glCreateShader(type);
    setIntResult(Call(context), static_cast<int32_t>(shader));
}

void KESTRANO_CALL createVertexShader(CallContext* context) {
    createShaderOfType(context, kVertexShader);
}

void KESTRANO_CALL createFragmentShader(CallContext* context) {
    createShaderOfType(context, kFragmentShader);
}

void KESTRANO_CALL createShader(CallContext* context) {
    createShaderOfType(context, static_cast<GLenum>(intParam(Call(context), 1)));
}

// A name that is not a shader gets no result and records no GL error.
template <typename Fetch>
void shaderText(CallContext* context, GLenum lengthParam, Fetch fetch) {
    if (!present(gl.glIsShader, gl.glGetShaderiv, fetch)) return;
    const auto shader = static_cast<GLuint>(intParam(Call(context), 1));
    if (gl.glIsShader(shader) == 0) return;
    setStringResultFromGl(Call(context), shader, gl.glGetShaderiv, lengthParam, fetch);
}

void KESTRANO_CALL getShaderSource(CallContext* context) {
    shaderText(context, kShaderSourceLength, gl.glGetShaderSource);
}

void KESTRANO_CALL getShaderInfoLog(CallContext* context) {
    shaderText(context, kInfoLogLength, gl.glGetShaderInfoLog);
}

// clang-format off
const CommandRow kRows[] = {
    {1, "CreateVertexShader", createVertexShader, Result::Int, {}},
    {2, "CreateFragmentShader", createFragmentShader, Result::Int, {}},
    {3, "glCreateShader", createShader, Result::Int, {{Param::Int, "type"}}},
    {4, "glDeleteShader", nameHandler<&GlEntryPoints::glDeleteShader>, Result::None, {{Param::Int, "shader"}}},
    {5, "glIsShader", isNameHandler<&GlEntryPoints::glIsShader>, Result::Int, {{Param::Int, "shader"}}},
    {9, "GetShaderSource", getShaderSource, Result::String, {{Param::Int, "shader"}}},
    {10, "glCompileShader", nameHandler<&GlEntryPoints::glCompileShader>, Result::None, {{Param::Int, "shader"}}},
    {11, "glGetShaderiv", getByRefHandler<&GlEntryPoints::glGetShaderiv, GLint, kObjectParamRoom>, Result::None,
        {{Param::Int, "shader"}, {Param::Int, "pname"}, {Param::IntRef, "params"}}},
    {12, "GetShaderInfoLog", getShaderInfoLog, Result::String, {{Param::Int, "shader"}}},
};
// clang-format on

}  // namespace

const CommandRows kShaderObjectCommands = rowsOf(kRows);

}  // namespace kestrano

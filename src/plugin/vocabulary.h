// The vocabulary the plugin registers with the host: the string constant "NL", the integer constants of
// gl/constants.h, and the commands of the registration table, each bound to its own handler.
#pragma once

#include <cstdint>

#include "commands/handlers.h"
#include "gl/constants.h"
#include "host/host_interface.h"

namespace kestrano {

// The kind of one command parameter, as the registry is told it.
enum class Param : uint8_t {
    End,  // closes a parameter list
    Int,
    Float,
    String,
    IntRef,
    FloatRef,
    StringRef,
    IntArray1,
    IntArray2,
    FloatArray1,
    FloatArray2,
};

enum class Result : uint8_t { None, Int, String };

struct ParamRow {
    Param kind;
    const char* name;  // the name the OpenGL function of the same name gives the parameter
};

constexpr int kMaxParams = 7;

struct CommandRow {
    const char* name;
    CommandHandler handler;
    Result result;
    ParamRow params[kMaxParams + 1];  // left to right, closed by Param::End
};

// The rows' short words, kept to the table's own namespace.
namespace vocabulary_rows {

constexpr Param Int = Param::Int, Float = Param::Float, String = Param::String;
constexpr Param IntRef = Param::IntRef, FloatRef = Param::FloatRef, StringRef = Param::StringRef;
constexpr Param IntArray1 = Param::IntArray1, IntArray2 = Param::IntArray2;
constexpr Param FloatArray1 = Param::FloatArray1, FloatArray2 = Param::FloatArray2;
constexpr Result None = Result::None;


// The commands in the order the host registers them. Host programs reach overloads and commands through
// this order, which makes it part of the binary interface with the host: a new command is appended as the
// last row; no row is ever moved or removed. Each row binds its command to its handler (commands/handlers.h).
// clang-format off
inline constexpr CommandRow kCommands[] = {
    // shader objects and sources
    {"CreateVertexShader", createVertexShader, Result::Int, {}},
    {"CreateFragmentShader", createFragmentShader, Result::Int, {}},
    {"glCreateShader", createShader, Result::Int, {{Int, "type"}}},
    {"glDeleteShader", deleteShader, None, {{Int, "shader"}}},
    {"glIsShader", isShader, Result::Int, {{Int, "shader"}}},
    {"ShaderSource", shaderSource, None, {{Int, "shader"}, {String, "source"}}},
    {"SetShaderPath", setShaderPath, None, {{String, "path"}}},
    {"LoadShaderSource", loadShaderSource, Result::Int, {{Int, "shader"}, {String, "filename"}}},
    {"GetShaderSource", getShaderSource, Result::String, {{Int, "shader"}}},
    {"glCompileShader", compileShader, None, {{Int, "shader"}}},
    {"glGetShaderiv", getShaderiv, None, {{Int, "shader"}, {Int, "pname"}, {IntRef, "params"}}},
    {"GetShaderInfoLog", getShaderInfoLog, Result::String, {{Int, "shader"}}},
    // programs
    {"glCreateProgram", createProgram, Result::Int, {}},
    {"glDeleteProgram", deleteProgram, None, {{Int, "program"}}},
    {"glIsProgram", isProgram, Result::Int, {{Int, "program"}}},
    {"glValidateProgram", validateProgram, None, {{Int, "program"}}},
    {"glAttachShader", attachShader, None, {{Int, "program"}, {Int, "shader"}}},
    {"GetAttachedShaders", getAttachedShaders, Result::Int, {{Int, "program"}, {IntArray1, "shaders"}}},
    {"glDetachShader", detachShader, None, {{Int, "program"}, {Int, "shader"}}},
    {"glLinkProgram", linkProgram, None, {{Int, "program"}}},
    {"glUseProgram", useProgram, None, {{Int, "program"}}},
    {"glGetProgramiv", getProgramiv, None, {{Int, "program"}, {Int, "pname"}, {IntRef, "params"}}},
    {"GetProgramInfoLog", getProgramInfoLog, Result::String, {{Int, "program"}}},
    // uniforms
    {"glGetUniformLocation", getUniformLocation, Result::Int, {{Int, "program"}, {String, "name"}}},
    {"glGetActiveUniform", getActiveUniform, None,
        {{Int, "program"}, {Int, "index"}, {Int, "bufSize"}, {IntRef, "length"}, {IntRef, "size"},
         {IntRef, "type"}, {StringRef, "name"}}},
    {"glGetUniformiv", getUniformivVariable, None, {{Int, "program"}, {Int, "location"}, {IntRef, "params"}}},
    {"glGetUniformiv", getUniformivArray, None, {{Int, "program"}, {Int, "location"}, {IntArray1, "params"}}},
    {"glGetUniformiv", getUniformivArray2D, None, {{Int, "program"}, {Int, "location"}, {IntArray2, "params"}}},
    {"glGetUniformfv", getUniformfvVariable, None, {{Int, "program"}, {Int, "location"}, {FloatRef, "params"}}},
    {"glGetUniformfv", getUniformfvArray, None, {{Int, "program"}, {Int, "location"}, {FloatArray1, "params"}}},
    {"glGetUniformfv", getUniformfvArray2D, None, {{Int, "program"}, {Int, "location"}, {FloatArray2, "params"}}},
    {"glUniform1f", uniform1f, None, {{Int, "location"}, {Float, "v0"}}},
    {"glUniform2f", uniform2f, None, {{Int, "location"}, {Float, "v0"}, {Float, "v1"}}},
    {"glUniform3f", uniform3f, None, {{Int, "location"}, {Float, "v0"}, {Float, "v1"}, {Float, "v2"}}},
    {"glUniform4f", uniform4f, None, {{Int, "location"}, {Float, "v0"}, {Float, "v1"}, {Float, "v2"}, {Float, "v3"}}},
    {"glUniform1i", uniform1i, None, {{Int, "location"}, {Int, "v0"}}},
    {"glUniform2i", uniform2i, None, {{Int, "location"}, {Int, "v0"}, {Int, "v1"}}},
    {"glUniform3i", uniform3i, None, {{Int, "location"}, {Int, "v0"}, {Int, "v1"}, {Int, "v2"}}},
    {"glUniform4i", uniform4i, None, {{Int, "location"}, {Int, "v0"}, {Int, "v1"}, {Int, "v2"}, {Int, "v3"}}},
    {"glUniformMatrix4fv", uniformMatrix4fv, None,
        {{Int, "location"}, {Int, "count"}, {Int, "transpose"}, {FloatArray2, "value"}}},
    // vertex attributes and the swap interval
    {"glGetAttribLocation", getAttribLocation, Result::Int, {{Int, "program"}, {String, "name"}}},
    {"glGetActiveAttrib", getActiveAttrib, None,
        {{Int, "program"}, {Int, "index"}, {Int, "bufSize"}, {IntRef, "length"}, {IntRef, "size"},
         {IntRef, "type"}, {StringRef, "name"}}},
    {"glGetVertexAttribiv", getVertexAttribivVariable, None, {{Int, "index"}, {Int, "pname"}, {IntRef, "params"}}},
    {"glGetVertexAttribiv", getVertexAttribivArray, None, {{Int, "index"}, {Int, "pname"}, {IntArray1, "params"}}},
    {"glGetVertexAttribfv", getVertexAttribfvVariable, None, {{Int, "index"}, {Int, "pname"}, {FloatRef, "params"}}},
    {"glGetVertexAttribfv", getVertexAttribfvArray, None, {{Int, "index"}, {Int, "pname"}, {FloatArray1, "params"}}},
    {"glBindAttribLocation", bindAttribLocation, None, {{Int, "program"}, {Int, "index"}, {String, "name"}}},
    {"glDisableVertexAttribArray", disableVertexAttribArray, None, {{Int, "index"}}},
    {"glEnableVertexAttribArray", enableVertexAttribArray, None, {{Int, "index"}}},
    {"glVertexAttrib1f", vertexAttrib1f, None, {{Int, "index"}, {Float, "x"}}},
    {"glVertexAttrib2f", vertexAttrib2f, None, {{Int, "index"}, {Float, "x"}, {Float, "y"}}},
    {"glVertexAttrib3f", vertexAttrib3f, None, {{Int, "index"}, {Float, "x"}, {Float, "y"}, {Float, "z"}}},
    {"glVertexAttrib4f", vertexAttrib4f, None, {{Int, "index"}, {Float, "x"}, {Float, "y"}, {Float, "z"}, {Float, "w"}}},
    {"glVertexAttrib4fv", vertexAttrib4fv, None, {{Int, "index"}, {FloatArray1, "v"}}},
    {"wglSwapIntervalEXT", swapInterval, None, {{Int, "interval"}}},
};
// clang-format on

}  // namespace vocabulary_rows

using vocabulary_rows::kCommands;

// Both counts follow from their lists.
constexpr int kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);
#define KESTRANO_GL_COUNT_CONSTANT(name, value) +1
constexpr int kIntConstantCount = 0 KESTRANO_GL_CONSTANTS(KESTRANO_GL_COUNT_CONSTANT);
#undef KESTRANO_GL_COUNT_CONSTANT

// Makes the complete, fixed sequence of registry calls (plugin/registration.h, defined in the plugin's one
// file that binds the rows to their handlers).
void registerVocabulary(CommandRegistry* registry);

}  // namespace kestrano

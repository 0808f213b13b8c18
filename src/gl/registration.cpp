/*
 * Registers the plugin's vocabulary with the host: the string constant NL, the integer GL
 * constants from the shared list, then every command row with its result kind and parameters. Each
 * command is a CommandRow of name, handler, result and a parameter array ended by a Param::End
 * kind. registerCommand turns the result into a procedure or a function and then hands each
 * parameter to registerParam. Every call goes through the ops table the registry carries, and none
 * of the parameter calls names a command, so the order of the calls is what ties each parameter to
 * the command added before it.
 */
#include "gl/registration.h"

#include "commands/handlers.h"
#include "gl/constants.h"

namespace kestrano {
namespace {

// Short aliases keep most command rows on one line; Result::Int and Result::String stay qualified
// because Int and String here already mean parameter kinds.
constexpr Param Int = Param::Int, Float = Param::Float, String = Param::String;
constexpr Param IntRef = Param::IntRef, FloatRef = Param::FloatRef, StringRef = Param::StringRef;
constexpr Param IntArray1 = Param::IntArray1, IntArray2 = Param::IntArray2;
constexpr Param FloatArray1 = Param::FloatArray1, FloatArray2 = Param::FloatArray2;
constexpr Result None = Result::None;

}  // namespace

// The commands in the order the host registers them. Host programs reach overloads and commands through
// this order, which makes it part of the binary interface with the host: a new command is appended as the
// last row; no row is ever moved or removed.
// clang-format off
constexpr CommandRow kCommands[kCommandCount] = {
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

namespace {

// Every row is filled: a table one row short would leave a zeroed row at its end.
constexpr bool everyRowFilled() {
    // Runs at compile time: rows past the last initializer are value-initialized, so their name is
    // null and the loop returns false.
    for (const CommandRow& row : kCommands)
        if (row.name == nullptr) return false;
    return true;
}
// Too many initializers already fail to compile, so together with this check the table holds
// exactly kCommandCount written rows.
static_assert(everyRowFilled(), "fewer command rows than kCommandCount");

// The only string constant, registered under the name NL before any integer constant.
constexpr char kLineFeed[] = "\n";

// One integer constant as the host sees it: the enumerant's name, made a string by the # operator
// in the row macro below, and its value.
struct IntConstant {
    const char* name;
    int32_t value;
};

// Built from the same list as the constants the handlers use, in list order; for example
// GL_FRAGMENT_SHADER is the second row, with 0x8B30.
constexpr IntConstant kIntConstants[] = {
#define KESTRANO_CONSTANT_ROW(name, value) {#name, value},
    KESTRANO_GL_CONSTANTS(KESTRANO_CONSTANT_ROW)
#undef KESTRANO_CONSTANT_ROW
};
// Fails when a row is added to KESTRANO_GL_CONSTANTS without raising kIntConstantCount, or the
// count is raised without a row.
static_assert(sizeof(kIntConstants) / sizeof(kIntConstants[0]) == kIntConstantCount, "43 integer constants");

// Scalars become one AddParam, by-reference kinds add the same scalar and then mark it, and arrays
// pass their element type and number of dimensions.
void registerParam(CommandRegistry* registry, Param kind) {
    const CommandRegistryOps& r = *registry->ops;
    switch (kind) {
        // End registers nothing; registerCommand stops before reaching it, so this case only keeps
        // the switch complete.
        case Param::End: break;
        case Param::Int: r.AddParam(registry, RegInt); break;
        case Param::Float: r.AddParam(registry, RegFloat); break;
        case Param::String: r.AddParam(registry, RegString); break;
        // MarkByRef names no parameter, so it has to follow the AddParam it applies to;
        // glGetShaderiv's params becomes an Int marked by reference this way.
        case Param::IntRef: r.AddParam(registry, RegInt); r.MarkByRef(registry); break;
        case Param::FloatRef: r.AddParam(registry, RegFloat); r.MarkByRef(registry); break;
        case Param::StringRef: r.AddParam(registry, RegString); r.MarkByRef(registry); break;
        // glGetUniformiv has three rows whose last parameter is IntRef, IntArray1 or IntArray2;
        // only that kind tells the rows apart.
        case Param::IntArray1: r.AddArrayParam(registry, RegInt, 1); break;
        case Param::IntArray2: r.AddArrayParam(registry, RegInt, 2); break;
        case Param::FloatArray1: r.AddArrayParam(registry, RegFloat, 1); break;
        case Param::FloatArray2: r.AddArrayParam(registry, RegFloat, 2); break;
    }
}

// The command is added before its parameters; a None result makes a procedure, an Int or String
// result a function returning that type.
void registerCommand(CommandRegistry* registry, const CommandRow& row) {
    const CommandRegistryOps& r = *registry->ops;
    switch (row.result) {
        case Result::None: r.AddProcedure(registry, row.name, row.handler); break;
        case Result::Int: r.AddFunction(registry, row.name, row.handler, RegInt); break;
        case Result::String: r.AddFunction(registry, row.name, row.handler, RegString); break;
    }
    // Walks the row's parameter array up to its first Param::End kind; a row with no parameters,
    // such as CreateVertexShader, must hold End in its first entry.
    for (const ParamRow* p = row.params; p->kind != Param::End; ++p) registerParam(registry, p->kind);
}

}  // namespace

// Registration order is NL, then the 43 integer constants, then the commands, each group in the
// order of its own list: CreateVertexShader is the first command added and wglSwapIntervalEXT the
// last.
void registerVocabulary(CommandRegistry* registry) {
    registry->ops->AddStringConstant(registry, "NL", kLineFeed);
    for (const IntConstant& constant : kIntConstants) registry->ops->AddIntConstant(registry, constant.name, constant.value);
    for (const CommandRow& row : kCommands) registerCommand(registry, row);
}

}  // namespace kestrano

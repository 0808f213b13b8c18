// Vertex attributes: bind, locate and inspect them, switch their arrays on and off, set and read their
// current values; and the swap interval of the current context.
#include "commands/families.h"
#include "commands/support.h"

namespace kestrano {
namespace {

// GL writes four values for the current attribute value, one for every other query.
constexpr int kAttribRoom = 4;

void KESTRANO_CALL bindAttribLocation(CallContext* context) {
    if (!present(gl.glBindAttribLocation)) return;
    const Call call(context);
    const char* name = stringParam(call, 1);
    const auto index = static_cast<GLuint>(intParam(call, 2));
    gl.glBindAttribLocation(static_cast<GLuint>(intParam(call, 3)), index, name);
}

// Components the caller's array lacks keep GL's defaults, as the shorter setters leave them.
void KESTRANO_CALL vertexAttrib4fv(CallContext* context) {
    if (!present(gl.glVertexAttrib4fv)) return;
    const Call call(context);
    const int32_t size = arrayDimension(call, 1, 0);
    if (size == 0) return;
    GLfloat values[kAttribRoom] = {0, 0, 0, 1};
    readArray(call, 1, size < kAttribRoom ? size : kAttribRoom, values);
    gl.glVertexAttrib4fv(static_cast<GLuint>(intParam(call, 2)), values);
}

void KESTRANO_CALL swapInterval(CallContext* context) {
    if (!present(gl.wglSwapIntervalEXT)) return;
    const Call call(context);
    gl.wglSwapIntervalEXT(intParam(call, 1));
}

// clang-format off
const CommandRow kRows[] = {
    {41, "glGetAttribLocation", locationHandler<&GlEntryPoints::glGetAttribLocation>, Result::Int,
        {{Param::Int, "program"}, {Param::String, "name"}}},
    {42, "glGetActiveAttrib", activeVariableHandler<&GlEntryPoints::glGetActiveAttrib>, Result::None,
        {{Param::Int, "program"}, {Param::Int, "index"}, {Param::Int, "bufSize"}, {Param::IntRef, "length"},
         {Param::IntRef, "size"}, {Param::IntRef, "type"}, {Param::StringRef, "name"}}},
    {43, "glGetVertexAttribiv", getByRefHandler<&GlEntryPoints::glGetVertexAttribiv, GLint, kAttribRoom>,
        Result::None, {{Param::Int, "index"}, {Param::Int, "pname"}, {Param::IntRef, "params"}}},
    {44, "glGetVertexAttribiv", getArrayHandler<&GlEntryPoints::glGetVertexAttribiv, GLint, kAttribRoom, kAttribRoom>,
        Result::None, {{Param::Int, "index"}, {Param::Int, "pname"}, {Param::IntArray1, "params"}}},
    {45, "glGetVertexAttribfv", getByRefHandler<&GlEntryPoints::glGetVertexAttribfv, GLfloat, kAttribRoom>,
        Result::None, {{Param::Int, "index"}, {Param::Int, "pname"}, {Param::FloatRef, "params"}}},
    {46, "glGetVertexAttribfv",
        getArrayHandler<&GlEntryPoints::glGetVertexAttribfv, GLfloat, kAttribRoom, kAttribRoom>,
        Result::None, {{Param::Int, "index"}, {Param::Int, "pname"}, {Param::FloatArray1, "params"}}},
    {47, "glBindAttribLocation", bindAttribLocation, Result::None,
        {{Param::Int, "program"}, {Param::Int, "index"}, {Param::String, "name"}}},
    {48, "glDisableVertexAttribArray", nameHandler<&GlEntryPoints::glDisableVertexAttribArray>, Result::None,
        {{Param::Int, "index"}}},
    {49, "glEnableVertexAttribArray", nameHandler<&GlEntryPoints::glEnableVertexAttribArray>, Result::None,
        {{Param::Int, "index"}}},
    {50, "glVertexAttrib1f", setterHandler<&GlEntryPoints::glVertexAttrib1f, GLuint, GLfloat, 1>, Result::None,
        {{Param::Int, "index"}, {Param::Float, "x"}}},
    {51, "glVertexAttrib2f", setterHandler<&GlEntryPoints::glVertexAttrib2f, GLuint, GLfloat, 2>, Result::None,
        {{Param::Int, "index"}, {Param::Float, "x"}, {Param::Float, "y"}}},
    {52, "glVertexAttrib3f", setterHandler<&GlEntryPoints::glVertexAttrib3f, GLuint, GLfloat, 3>, Result::None,
        {{Param::Int, "index"}, {Param::Float, "x"}, {Param::Float, "y"}, {Param::Float, "z"}}},
    {53, "glVertexAttrib4f", setterHandler<&GlEntryPoints::glVertexAttrib4f, GLuint, GLfloat, 4>, Result::None,
        {{Param::Int, "index"}, {Param::Float, "x"}, {Param::Float, "y"}, {Param::Float, "z"}, {Param::Float, "w"}}},
    {54, "glVertexAttrib4fv", vertexAttrib4fv, Result::None, {{Param::Int, "index"}, {Param::FloatArray1, "v"}}},
    {55, "wglSwapIntervalEXT", swapInterval, Result::None, {{Param::Int, "interval"}}},
};
// clang-format on

}  // namespace

const CommandRows kVertexAttribCommands = rowsOf(kRows);

}  // namespace kestrano

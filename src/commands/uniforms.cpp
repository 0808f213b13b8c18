// Uniforms: locate and inspect them, set them from integers, floats and 4x4 matrices, read them back.
// These run every frame in a render loop: no heap for scalars, small arrays and up to four matrices.
#include "commands/families.h"
#include "commands/support.h"

namespace kestrano {
namespace {

// GL writes one value per component of the uniform, up to 16 for a mat4, whatever room it is given.
constexpr int kUniformRoom = 16;
constexpr int kMatrixFloats = 16;
constexpr int kMatricesOnStack = 4;

// The whole matrices the caller's `value` array holds, up to `count`.
int32_t matricesHeld(const Call& call, int32_t count) {
    const int64_t floats = static_cast<int64_t>(arrayDimension(call, 1, 0)) * arrayDimension(call, 1, 1);
    const int64_t held = floats / kMatrixFloats;
    return held < count ? static_cast<int32_t>(held) : count;
}

// GL receives only matrices read from `value`: `count` is cut to what the array holds.
void KESTRANO_CALL uniformMatrix4fv(CallContext* context) {
    if (!present(gl.glUniformMatrix4fv)) return;
    const Call call(context);
    int32_t count = intParam(call, 3);
    if (count < 1 || (count = matricesHeld(call, count)) < 1) return;
    Scratch<GLfloat, kMatricesOnStack * kMatrixFloats> values(static_cast<int64_t>(count) * kMatrixFloats);
    if (values.data() == nullptr) return;
    readArray(call, 1, count * 4, 4, values.data());
    const auto transpose = static_cast<GLboolean>(intParam(call, 2) & 0xFF);
    gl.glUniformMatrix4fv(intParam(call, 4), count, transpose, values.data());
}

// clang-format off
const CommandRow kRows[] = {
    {24, "glGetUniformLocation", locationHandler<&GlEntryPoints::glGetUniformLocation>, Result::Int,
        {{Param::Int, "program"}, {Param::String, "name"}}},
    {25, "glGetActiveUniform", activeVariableHandler<&GlEntryPoints::glGetActiveUniform>, Result::None,
        {{Param::Int, "program"}, {Param::Int, "index"}, {Param::Int, "bufSize"}, {Param::IntRef, "length"},
         {Param::IntRef, "size"}, {Param::IntRef, "type"}, {Param::StringRef, "name"}}},
    {26, "glGetUniformiv", getByRefHandler<&GlEntryPoints::glGetUniformiv, GLint, kUniformRoom>, Result::None,
        {{Param::Int, "program"}, {Param::Int, "location"}, {Param::IntRef, "params"}}},
    {27, "glGetUniformiv", getArrayHandler<&GlEntryPoints::glGetUniformiv, GLint, kUniformRoom, INT32_MAX>,
        Result::None, {{Param::Int, "program"}, {Param::Int, "location"}, {Param::IntArray1, "params"}}},
    {28, "glGetUniformiv", getTableHandler<&GlEntryPoints::glGetUniformiv, GLint, kUniformRoom>, Result::None,
        {{Param::Int, "program"}, {Param::Int, "location"}, {Param::IntArray2, "params"}}},
    {29, "glGetUniformfv", getByRefHandler<&GlEntryPoints::glGetUniformfv, GLfloat, kUniformRoom>, Result::None,
        {{Param::Int, "program"}, {Param::Int, "location"}, {Param::FloatRef, "params"}}},
    {30, "glGetUniformfv", getArrayHandler<&GlEntryPoints::glGetUniformfv, GLfloat, kUniformRoom, INT32_MAX>,
        Result::None, {{Param::Int, "program"}, {Param::Int, "location"}, {Param::FloatArray1, "params"}}},
    {31, "glGetUniformfv", getTableHandler<&GlEntryPoints::glGetUniformfv, GLfloat, kUniformRoom>, Result::None,
        {{Param::Int, "program"}, {Param::Int, "location"}, {Param::FloatArray2, "params"}}},
    {32, "glUniform1f", setterHandler<&GlEntryPoints::glUniform1f, GLint, GLfloat, 1>, Result::None,
        {{Param::Int, "location"}, {Param::Float, "v0"}}},
    {33, "glUniform2f", setterHandler<&GlEntryPoints::glUniform2f, GLint, GLfloat, 2>, Result::None,
        {{Param::Int, "location"}, {Param::Float, "v0"}, {Param::Float, "v1"}}},
    {34, "glUniform3f", setterHandler<&GlEntryPoints::glUniform3f, GLint, GLfloat, 3>, Result::None,
        {{Param::Int, "location"}, {Param::Float, "v0"}, {Param::Float, "v1"}, {Param::Float, "v2"}}},
    {35, "glUniform4f", setterHandler<&GlEntryPoints::glUniform4f, GLint, GLfloat, 4>, Result::None,
        {{Param::Int, "location"}, {Param::Float, "v0"}, {Param::Float, "v1"}, {Param::Float, "v2"},
         {Param::Float, "v3"}}},
    {36, "glUniform1i", setterHandler<&GlEntryPoints::glUniform1i, GLint, GLint, 1>, Result::None,
        {{Param::Int, "location"}, {Param::Int, "v0"}}},
    {37, "glUniform2i", setterHandler<&GlEntryPoints::glUniform2i, GLint, GLint, 2>, Result::None,
        {{Param::Int, "location"}, {Param::Int, "v0"}, {Param::Int, "v1"}}},
    {38, "glUniform3i", setterHandler<&GlEntryPoints::glUniform3i, GLint, GLint, 3>, Result::None,
        {{Param::Int, "location"}, {Param::Int, "v0"}, {Param::Int, "v1"}, {Param::Int, "v2"}}},
    {39, "glUniform4i", setterHandler<&GlEntryPoints::glUniform4i, GLint, GLint, 4>, Result::None,
        {{Param::Int, "location"}, {Param::Int, "v0"}, {Param::Int, "v1"}, {Param::Int, "v2"}, {Param::Int, "v3"}}},
    {40, "glUniformMatrix4fv", uniformMatrix4fv, Result::None,
        {{Param::Int, "location"}, {Param::Int, "count"}, {Param::Int, "transpose"}, {Param::FloatArray2, "value"}}},
};
// clang-format on

}  // namespace

const CommandRows kUniformCommands = rowsOf(kRows);

}  // namespace kestrano

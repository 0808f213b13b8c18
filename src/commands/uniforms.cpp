// Uniforms: locate and inspect them, set them from integers, floats and 4x4 matrices, read them back.
#include "commands/families.h"
#include "commands/handlers.h"

namespace kestrano {
namespace {

// GL writes one value per component of the uniform, up to 16 for a mat4, whatever room it is given.
constexpr int kUniformRoom = 16;
constexpr int kMatrixFloats = 16;
// Render loops mostly set one matrix at a time: a few come from the stack, more from the heap.
constexpr int kMatricesOnStack = 4;

// glUniformMatrix4fv(location, count, transpose, value).
struct Matrices {
    static constexpr int32_t kLocation = 4, kCount = 3, kTranspose = 2, kValue = 1;
};

// The whole matrices the caller's `value` array holds, up to `count`. An array of more floats than a 32-bit
// count says holds that many: no block could take so many matrices anyway.
int32_t matricesHeld(CallContext* call, int32_t count) {
    int32_t floats = 0;
    if (__builtin_mul_overflow(arraySize(call, Matrices::kValue, 0), arraySize(call, Matrices::kValue, 1), &floats))
        floats = INT32_MAX;
    const int32_t held = floats / kMatrixFloats;
    return held < count ? held : count;
}

}  // namespace

void KESTRANO_CALL getUniformLocation(CallContext* call) {
    findLocation(call, gl.glGetUniformLocation);
}

void KESTRANO_CALL getActiveUniform(CallContext* call) {
    getActiveVariable(call, gl.glGetActiveUniform);
}

void KESTRANO_CALL getUniformivVariable(CallContext* call) {
    getIntoVariable<kUniformRoom, GLint>(call, gl.glGetUniformiv);
}

void KESTRANO_CALL getUniformivArray(CallContext* call) {
    getIntoArray<kUniformRoom, GLint>(call, gl.glGetUniformiv, INT32_MAX);
}

void KESTRANO_CALL getUniformivArray2D(CallContext* call) {
    getIntoArray2D<kUniformRoom, GLint>(call, gl.glGetUniformiv);
}

void KESTRANO_CALL getUniformfvVariable(CallContext* call) {
    getIntoVariable<kUniformRoom, GLfloat>(call, gl.glGetUniformfv);
}

void KESTRANO_CALL getUniformfvArray(CallContext* call) {
    getIntoArray<kUniformRoom, GLfloat>(call, gl.glGetUniformfv, INT32_MAX);
}

void KESTRANO_CALL getUniformfvArray2D(CallContext* call) {
    getIntoArray2D<kUniformRoom, GLfloat>(call, gl.glGetUniformfv);
}

void KESTRANO_CALL uniform1f(CallContext* call) {
    setValues(call, gl.glUniform1f);
}

void KESTRANO_CALL uniform2f(CallContext* call) {
    setValues(call, gl.glUniform2f);
}

void KESTRANO_CALL uniform3f(CallContext* call) {
    setValues(call, gl.glUniform3f);
}

void KESTRANO_CALL uniform4f(CallContext* call) {
    setValues(call, gl.glUniform4f);
}

void KESTRANO_CALL uniform1i(CallContext* call) {
    setValues(call, gl.glUniform1i);
}

void KESTRANO_CALL uniform2i(CallContext* call) {
    setValues(call, gl.glUniform2i);
}

void KESTRANO_CALL uniform3i(CallContext* call) {
    setValues(call, gl.glUniform3i);
}

void KESTRANO_CALL uniform4i(CallContext* call) {
    setValues(call, gl.glUniform4i);
}

// GL receives only matrices read from `value`: `count` is cut to the whole matrices the array holds, and
// below 1 nothing more is read and GL is not called.
void KESTRANO_CALL uniformMatrix4fv(CallContext* call) {
    if (!present(gl.glUniformMatrix4fv)) return;
    int32_t count = intParam(call, Matrices::kCount);
    if (count < 1 || (count = matricesHeld(call, count)) < 1) return;
    // count is at most the floats held / 16: count * 16 fits.
    Scratch<GLfloat, kMatricesOnStack * kMatrixFloats> values(count * kMatrixFloats, Contents::FilledByHost);
    if (values.data() == nullptr) return;
    readArray(call, Matrices::kValue, values.data(), count * 4, 4);
    const auto transpose = static_cast<GLboolean>(intParam(call, Matrices::kTranspose) & 0xFF);
    gl.glUniformMatrix4fv(intParam(call, Matrices::kLocation), count, transpose, values.data());
}

}  // namespace kestrano

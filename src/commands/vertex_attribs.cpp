// Vertex attributes: bind, locate and inspect them, switch their arrays on and off, set and read their
// current values; and the swap interval of the current context.
#include "commands/families.h"
#include "commands/handlers.h"

namespace kestrano {
namespace {

// GL writes four values for the current attribute value, one for every other query.
constexpr int kAttribRoom = 4;

}  // namespace

void KESTRANO_CALL getAttribLocation(CallContext* call) {
    findLocation(call, gl.glGetAttribLocation);
}

void KESTRANO_CALL getActiveAttrib(CallContext* call) {
    getActiveVariable(call, gl.glGetActiveAttrib);
}

void KESTRANO_CALL getVertexAttribivVariable(CallContext* call) {
    getIntoVariable<kAttribRoom, GLint>(call, gl.glGetVertexAttribiv);
}

void KESTRANO_CALL getVertexAttribivArray(CallContext* call) {
    getIntoArray<kAttribRoom, GLint>(call, gl.glGetVertexAttribiv, kAttribRoom);
}

void KESTRANO_CALL getVertexAttribfvVariable(CallContext* call) {
    getIntoVariable<kAttribRoom, GLfloat>(call, gl.glGetVertexAttribfv);
}

void KESTRANO_CALL getVertexAttribfvArray(CallContext* call) {
    getIntoArray<kAttribRoom, GLfloat>(call, gl.glGetVertexAttribfv, kAttribRoom);
}

void KESTRANO_CALL bindAttribLocation(CallContext* call) {
    constexpr int32_t kProgram = 3, kIndex = 2, kName = 1;
    if (!present(gl.glBindAttribLocation)) return;
    const char* name = stringParam(call, kName);
    const int32_t index = intParam(call, kIndex);
    gl.glBindAttribLocation(intParam(call, kProgram), index, name);
}

void KESTRANO_CALL disableVertexAttribArray(CallContext* call) {
    passName(call, gl.glDisableVertexAttribArray);
}

void KESTRANO_CALL enableVertexAttribArray(CallContext* call) {
    passName(call, gl.glEnableVertexAttribArray);
}

void KESTRANO_CALL vertexAttrib1f(CallContext* call) {
    setValues(call, gl.glVertexAttrib1f);
}

void KESTRANO_CALL vertexAttrib2f(CallContext* call) {
    setValues(call, gl.glVertexAttrib2f);
}

void KESTRANO_CALL vertexAttrib3f(CallContext* call) {
    setValues(call, gl.glVertexAttrib3f);
}

void KESTRANO_CALL vertexAttrib4f(CallContext* call) {
    setValues(call, gl.glVertexAttrib4f);
}

// Components the caller's array lacks keep GL's defaults 0, 0, 0, 1, as the shorter setters leave them; an
// empty array sets nothing.
void KESTRANO_CALL vertexAttrib4fv(CallContext* call) {
    constexpr int32_t kIndex = 2, kV = 1;
    if (!present(gl.glVertexAttrib4fv)) return;
    const int32_t size = arraySize(call, kV, 0);
    if (size == 0) return;
    GLfloat values[kAttribRoom] = {0, 0, 0, 1};
    readArray(call, kV, values, size < kAttribRoom ? size : kAttribRoom);
    gl.glVertexAttrib4fv(intParam(call, kIndex), values);
}

// The extension is optional: without it the command does nothing, not even read its parameter.
void KESTRANO_CALL swapInterval(CallContext* call) {
    constexpr int32_t kInterval = 1;
    if (!present(gl.wglSwapIntervalEXT)) return;
    gl.wglSwapIntervalEXT(intParam(call, kInterval));
}

}  // namespace kestrano

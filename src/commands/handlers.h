// The command handlers, one per registration, defined in their family's file. plugin/vocabulary.h binds
// each to its command in the registration table.
#pragma once

#include "host/host_interface.h"

namespace kestrano {

// shader_objects.cpp
void KESTRANO_CALL createVertexShader(CallContext* call);
void KESTRANO_CALL createFragmentShader(CallContext* call);
// Whatever integer parameter 1 holds is passed to glCreateShader as the type, and GL's new name
// comes back as the integer result; createVertexShader and createFragmentShader fix the type
// instead.
void KESTRANO_CALL createShader(CallContext* call);
void KESTRANO_CALL deleteShader(CallContext* call);
void KESTRANO_CALL isShader(CallContext* call);
// The source comes back as the string result only for a name glIsShader accepts; GL's reported
// length includes the terminating zero, so a length of 12 gets a zeroed block of 13 bytes.
void KESTRANO_CALL getShaderSource(CallContext* call);
void KESTRANO_CALL compileShader(CallContext* call);
// Parameter 3 is the shader and parameter 2 the pname; GL writes up to four integers, and the
// by-reference variable in parameter 1 receives the first.
void KESTRANO_CALL getShaderiv(CallContext* call);
void KESTRANO_CALL getShaderInfoLog(CallContext* call);

// shader_sources.cpp
void KESTRANO_CALL shaderSource(CallContext* call);
// Changes the current directory, against which loadShaderSource resolves a relative file name.
void KESTRANO_CALL setShaderPath(CallContext* call);
// The result counts bytes on disk: a 4-byte file holding a, CR, LF, b reaches GL as three
// characters yet returns 4.
void KESTRANO_CALL loadShaderSource(CallContext* call);

// programs.cpp
void KESTRANO_CALL createProgram(CallContext* call);
void KESTRANO_CALL deleteProgram(CallContext* call);
void KESTRANO_CALL isProgram(CallContext* call);
void KESTRANO_CALL validateProgram(CallContext* call);
void KESTRANO_CALL attachShader(CallContext* call);
// The result is GL's count, not the number written: with 3 shaders attached and an array of 2, two
// names are written and the result is 3.
void KESTRANO_CALL getAttachedShaders(CallContext* call);
void KESTRANO_CALL detachShader(CallContext* call);
void KESTRANO_CALL linkProgram(CallContext* call);
void KESTRANO_CALL useProgram(CallContext* call);
void KESTRANO_CALL getProgramiv(CallContext* call);
void KESTRANO_CALL getProgramInfoLog(CallContext* call);

// uniforms.cpp
void KESTRANO_CALL getUniformLocation(CallContext* call);
void KESTRANO_CALL getActiveUniform(CallContext* call);
void KESTRANO_CALL getUniformivVariable(CallContext* call);
void KESTRANO_CALL getUniformivArray(CallContext* call);
void KESTRANO_CALL getUniformivArray2D(CallContext* call);
void KESTRANO_CALL getUniformfvVariable(CallContext* call);
void KESTRANO_CALL getUniformfvArray(CallContext* call);
void KESTRANO_CALL getUniformfvArray2D(CallContext* call);
void KESTRANO_CALL uniform1f(CallContext* call);
void KESTRANO_CALL uniform2f(CallContext* call);
void KESTRANO_CALL uniform3f(CallContext* call);
void KESTRANO_CALL uniform4f(CallContext* call);
void KESTRANO_CALL uniform1i(CallContext* call);
void KESTRANO_CALL uniform2i(CallContext* call);
void KESTRANO_CALL uniform3i(CallContext* call);
void KESTRANO_CALL uniform4i(CallContext* call);
void KESTRANO_CALL uniformMatrix4fv(CallContext* call);

// vertex_attribs.cpp
void KESTRANO_CALL getAttribLocation(CallContext* call);
void KESTRANO_CALL getActiveAttrib(CallContext* call);
void KESTRANO_CALL getVertexAttribivVariable(CallContext* call);
void KESTRANO_CALL getVertexAttribivArray(CallContext* call);
void KESTRANO_CALL getVertexAttribfvVariable(CallContext* call);
void KESTRANO_CALL getVertexAttribfvArray(CallContext* call);
void KESTRANO_CALL bindAttribLocation(CallContext* call);
void KESTRANO_CALL disableVertexAttribArray(CallContext* call);
void KESTRANO_CALL enableVertexAttribArray(CallContext* call);
void KESTRANO_CALL vertexAttrib1f(CallContext* call);
void KESTRANO_CALL vertexAttrib2f(CallContext* call);
void KESTRANO_CALL vertexAttrib3f(CallContext* call);
void KESTRANO_CALL vertexAttrib4f(CallContext* call);
void KESTRANO_CALL vertexAttrib4fv(CallContext* call);
void KESTRANO_CALL swapInterval(CallContext* call);

}  // namespace kestrano

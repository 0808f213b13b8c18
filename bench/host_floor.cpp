#include "host_floor.h"

#include "gl/entry_points.h"

namespace bench {

using kestrano::CallContext;
using kestrano::gl;

namespace {

// location, v0, v1, v2, v3: the values from the last parameter to the first, then the location.
void uniform4f(CallContext* call) {
    const kestrano::CallContextOps& ops = *call->ops;
    const auto v3 = static_cast<float>(ops.GetFloatParam(call, 1));
    const auto v2 = static_cast<float>(ops.GetFloatParam(call, 2));
    const auto v1 = static_cast<float>(ops.GetFloatParam(call, 3));
    const auto v0 = static_cast<float>(ops.GetFloatParam(call, 4));
    gl.glUniform4f(ops.GetIntParam(call, 5), v0, v1, v2, v3);
}

// location, count, transpose, value: one matrix read from the 4 x 4 array.
void uniformMatrix4fv(CallContext* call) {
    const kestrano::CallContextOps& ops = *call->ops;
    const int32_t count = ops.GetIntParam(call, 3);
    const int32_t d0 = ops.GetArrayDimension(call, 1, 0);
    const int32_t d1 = ops.GetArrayDimension(call, 1, 1);
    float matrix[16];
    ops.TypeElement(call, kestrano::DataFloat);
    ops.TypeArray(call, 2, d0, d1);
    ops.GetParamData(call, 1, matrix);
    const auto transpose = static_cast<kestrano::GLboolean>(ops.GetIntParam(call, 2));
    gl.glUniformMatrix4fv(ops.GetIntParam(call, 4), count, transpose, matrix);
}

// program, location, params by reference.
void getUniformfvByRef(CallContext* call) {
    const kestrano::CallContextOps& ops = *call->ops;
    float values[16];
    const int32_t location = ops.GetIntParam(call, 2);
    gl.glGetUniformfv(static_cast<kestrano::GLuint>(ops.GetIntParam(call, 3)), location, values);
    ops.TypeElement(call, kestrano::DataFloat);
    ops.TypeByRef(call);
    ops.SetParamData(call, 1, values);
}

}  // namespace

const HostFloor kHostFloors[] = {
    {"glUniform4f", uniform4f},
    {"glUniformMatrix4fv", uniformMatrix4fv},
    {"glGetUniformfv[ref]", getUniformfvByRef},
};
const int kHostFloorCount = sizeof(kHostFloors) / sizeof(kHostFloors[0]);

}  // namespace bench

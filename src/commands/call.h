// What a handler does with its call context: read a parameter, set the result, describe and transfer the
// data of a caller's variable or array. Each function is one step of a command, in the host's terms (see
// host/host_interface.h for the conventions: indexes from the right, descriptions before transfers).
#pragma once

#include <cstdint>

#include "gl/entry_points.h"
#include "host/host_interface.h"

namespace kestrano {

inline int32_t intParam(CallContext* call, int32_t index) {
    return call->ops->GetIntParam(call, index);
}

// Narrowed once, to the nearest 32-bit float, from the whole precision the host hands over.
inline GLfloat floatParam(CallContext* call, int32_t index) {
    return static_cast<GLfloat>(call->ops->GetFloatParam(call, index));
}

inline char* stringParam(CallContext* call, int32_t index) {
    return call->ops->GetStringParam(call, index);
}

// The element count of an array parameter's dimension; a host that answers a negative count has none there.
inline int32_t arraySize(CallContext* call, int32_t index, int32_t dimension) {
    const int32_t size = call->ops->GetArrayDimension(call, index, dimension);
    return size > 0 ? size : 0;
}

inline void setIntResult(CallContext* call, int32_t value) {
    call->ops->SetIntResult(call, value);
}

// A GL boolean is its low 8 bits.
inline void setBoolResult(CallContext* call, GLboolean value) {
    call->ops->SetIntResult(call, value != 0 ? 1 : 0);
}

inline void setStringResult(CallContext* call, const char* text) {
    call->ops->SetStringResult(call, text);
}

inline DataCode dataCodeOf(const GLint*) {
    return DataInt;
}
inline DataCode dataCodeOf(const GLfloat*) {
    return DataFloat;
}

// The value at `value` into the caller's by-reference variable.
template <typename T>
void writeVariable(CallContext* call, int32_t index, const T* value) {
    call->ops->TypeElement(call, dataCodeOf(value));
    call->ops->TypeByRef(call);
    call->ops->SetParamData(call, index, value);
}

// `count` values into the caller's one-dimensional array, from its first element on.
template <typename T>
void writeArray(CallContext* call, int32_t index, const T* values, int32_t count) {
    call->ops->TypeElement(call, dataCodeOf(values));
    call->ops->TypeArray(call, 1, count);
    call->ops->SetParamData(call, index, values);
}

// d0 x d1 values into the caller's two-dimensional array.
template <typename T>
void writeArray(CallContext* call, int32_t index, const T* values, int32_t d0, int32_t d1) {
    call->ops->TypeElement(call, dataCodeOf(values));
    call->ops->TypeArray(call, 2, d0, d1);
    call->ops->SetParamData(call, index, values);
}

// The first `count` values of the caller's one-dimensional array.
template <typename T>
void readArray(CallContext* call, int32_t index, T* values, int32_t count) {
    call->ops->TypeElement(call, dataCodeOf(values));
    call->ops->TypeArray(call, 1, count);
    call->ops->GetParamData(call, index, values);
}

// d0 x d1 values of the caller's two-dimensional array.
template <typename T>
void readArray(CallContext* call, int32_t index, T* values, int32_t d0, int32_t d1) {
    call->ops->TypeElement(call, dataCodeOf(values));
    call->ops->TypeArray(call, 2, d0, d1);
    call->ops->GetParamData(call, index, values);
}

// `length` characters into the caller's by-reference string.
inline void writeText(CallContext* call, int32_t index, const char* characters, int32_t length) {
    call->ops->TypeString(call, length);
    call->ops->TypeByRef(call);
    call->ops->SetParamData(call, index, characters);
}

}  // namespace kestrano

// The steps that several commands share, each differing only in the GL function it calls: the setters, the
// getters, the commands that pass one name, and the text and active-variable queries.
//
// A handler whose GL function is missing from the current context does nothing at all: no host call, no GL
// call, no result. Every value GL is to write starts as zero, so a GL call that writes nothing hands zeros
// or an empty string back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "commands/call.h"
#include "commands/scratch.h"
#include "gl/entry_points.h"

namespace kestrano {

template <typename T>
T valueParam(CallContext* call, int32_t index) {
    if constexpr (std::is_same_v<T, GLfloat>)
        return floatParam(call, index);
    else
        return intParam(call, index);
}

// ---------------------------------------------------------------------------------------------------------
// Setters ("glUniform3f", "glVertexAttrib2f", "glUniform4i", ...): (target, v0, ..., vN), the target a
// location or an attribute index. The values are read from the last parameter to the first, then the
// target; GL receives them in their declared order.

template <typename Target, typename Value>
void setValues(CallContext* call, void(KESTRANO_GLAPI* function)(Target, Value)) {
    constexpr int32_t kTarget = 2, kV0 = 1;
    if (!present(function)) return;
    const Value v0 = valueParam<Value>(call, kV0);
    function(intParam(call, kTarget), v0);
}

template <typename Target, typename Value>
void setValues(CallContext* call, void(KESTRANO_GLAPI* function)(Target, Value, Value)) {
    constexpr int32_t kTarget = 3, kV0 = 2, kV1 = 1;
    if (!present(function)) return;
    const Value v1 = valueParam<Value>(call, kV1);
    const Value v0 = valueParam<Value>(call, kV0);
    function(intParam(call, kTarget), v0, v1);
}

template <typename Target, typename Value>
void setValues(CallContext* call, void(KESTRANO_GLAPI* function)(Target, Value, Value, Value)) {
    constexpr int32_t kTarget = 4, kV0 = 3, kV1 = 2, kV2 = 1;
    if (!present(function)) return;
    const Value v2 = valueParam<Value>(call, kV2);
    const Value v1 = valueParam<Value>(call, kV1);
    const Value v0 = valueParam<Value>(call, kV0);
    function(intParam(call, kTarget), v0, v1, v2);
}

template <typename Target, typename Value>
void setValues(CallContext* call, void(KESTRANO_GLAPI* function)(Target, Value, Value, Value, Value)) {
    constexpr int32_t kTarget = 5, kV0 = 4, kV1 = 3, kV2 = 2, kV3 = 1;
    if (!present(function)) return;
    const Value v3 = valueParam<Value>(call, kV3);
    const Value v2 = valueParam<Value>(call, kV2);
    const Value v1 = valueParam<Value>(call, kV1);
    const Value v0 = valueParam<Value>(call, kV0);
    function(intParam(call, kTarget), v0, v1, v2, v3);
}

// ---------------------------------------------------------------------------------------------------------
// Getters ("glGetShaderiv", "glGetUniformfv", "glGetVertexAttribiv", ...): (object, query, params), an
// object or attribute index, what to ask of it (a pname or a location), then the caller's variable or array.
// The query is read first, then the object. GL writes into a zeroed block with room for all it may write;
// the caller receives what its variable or array holds.

struct Getter {
    static constexpr int32_t kObject = 3, kQuery = 2, kParams = 1;
};

template <typename T, typename Function>
void askGl(CallContext* call, Function function, T* values) {
    const int32_t query = intParam(call, Getter::kQuery);
    const int32_t object = intParam(call, Getter::kObject);
    function(object, query, values);
}

// GL writes up to Room values; the caller's by-reference variable receives the first.
template <int Room, typename T, typename Function>
void getIntoVariable(CallContext* call, Function function) {
    if (!present(function)) return;
    T values[Room] = {};
    askGl(call, function, values);
    writeVariable(call, Getter::kParams, &values[0]);
}

// The caller's one-dimensional array receives as many values as it holds, at most `limit`; GL writes into
// room for at least Room values.
template <int Room, typename T, typename Function>
void getIntoArray(CallContext* call, Function function, int32_t limit) {
    if (!present(function)) return;
    const int32_t size = arraySize(call, Getter::kParams, 0);
    const int32_t count = size < limit ? size : limit;
    Scratch<T, Room> values(count, Contents::Zeros);
    if (values.data() == nullptr) return;
    askGl(call, function, values.data());
    if (count > 0) writeArray(call, Getter::kParams, values.data(), count);
}

// The caller's two-dimensional array receives all its d0 x d1 elements. An array of more elements than a
// 32-bit count says holds that many: no block could take them anyway.
template <int Room, typename T, typename Function>
void getIntoArray2D(CallContext* call, Function function) {
    if (!present(function)) return;
    const int32_t d0 = arraySize(call, Getter::kParams, 0);
    const int32_t d1 = arraySize(call, Getter::kParams, 1);
    int32_t elements = 0;
    if (__builtin_mul_overflow(d0, d1, &elements)) elements = INT32_MAX;
    Scratch<T, Room> values(elements, Contents::Zeros);
    if (values.data() == nullptr) return;
    askGl(call, function, values.data());
    if (d0 > 0 && d1 > 0) writeArray(call, Getter::kParams, values.data(), d0, d1);
}

// GL answers some shader and program parameters with more than one integer: a query gets room for them all.
constexpr int kObjectParamRoom = 4;

template <typename Query>
GLint objectParam(Query query, GLuint object, GLenum name) {
    GLint values[kObjectParamRoom] = {};
    query(object, name, values);
    return values[0];
}

// ---------------------------------------------------------------------------------------------------------
// Names, locations, texts

// "glDeleteShader", "glLinkProgram", "glEnableVertexAttribArray", ...: (name), a name or an index, nothing
// back.
template <typename Function>
void passName(CallContext* call, Function function) {
    constexpr int32_t kName = 1;
    if (!present(function)) return;
    function(intParam(call, kName));
}

// "glIsShader", "glIsProgram": (name), GL's boolean as 1 or 0.
template <typename Function>
void testName(CallContext* call, Function function) {
    constexpr int32_t kName = 1;
    if (!present(function)) return;
    setBoolResult(call, function(intParam(call, kName)));
}

// "glGetUniformLocation", "glGetAttribLocation": (program, name), GL's answer unchanged, -1 for a name it
// does not know.
template <typename Function>
void findLocation(CallContext* call, Function function) {
    constexpr int32_t kProgram = 2, kName = 1;
    if (!present(function)) return;
    const char* name = stringParam(call, kName);
    const int32_t program = intParam(call, kProgram);
    setIntResult(call, function(program, name));
}

// A text GL reports the length of (its terminating zero included) and then writes, as the command's string
// result. No result when GL reports no text, or when no memory serves it.
template <typename Query, typename Fetch>
void setTextResult(CallContext* call, GLuint object, Query query, GLenum lengthName, Fetch fetch) {
    const GLint length = objectParam(query, object, lengthName);
    if (length <= 0) return;
    char* text = static_cast<char*>(std::calloc(static_cast<std::size_t>(length) + 1, 1));
    if (text == nullptr) return;
    fetch(object, length, nullptr, text);
    setStringResult(call, text);
    std::free(text);
}

// GL writes an active variable's name into a block of the plugin's own, never into the host's string
// storage, whose capacity the plugin cannot know. Longer names are cut.
constexpr int32_t kNameRoom = 4096;

// How many characters of the name GL wrote go back: no more than it reported, and none past the block's end.
inline int32_t writtenNameLength(const char* name, GLsizei reported, int32_t room) {
    if (reported <= 0 || room <= 0) return 0;
    const int32_t limit = reported < room ? reported : room - 1;
    const void* end = std::memchr(name, '\0', static_cast<std::size_t>(limit));
    return end != nullptr ? static_cast<int32_t>(static_cast<const char*>(end) - name) : limit;
}

// "glGetActiveUniform", "glGetActiveAttrib": (program, index, bufSize, length, size, type, name), the first
// three in, the others out.
template <typename Function>
void getActiveVariable(CallContext* call, Function function) {
    constexpr int32_t kProgram = 7, kIndex = 6, kBufSize = 5, kLength = 4, kSize = 3, kType = 2, kName = 1;
    if (!present(function)) return;
    const int32_t program = intParam(call, kProgram);
    const int32_t index = intParam(call, kIndex);
    const int32_t bufSize = intParam(call, kBufSize);
    const int32_t room = bufSize <= 0 ? 0 : bufSize < kNameRoom ? bufSize : kNameRoom;
    // A driver may look at the first byte even when there is no room at all: it is cleared whatever the room.
    char name[kNameRoom];
    std::memset(name, 0, static_cast<std::size_t>(room > 0 ? room : 1));
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    function(program, index, room, &length, &size, &type, name);
    length = writtenNameLength(name, length, room);
    writeVariable(call, kLength, &length);
    writeVariable(call, kSize, &size);
    writeVariable(call, kType, reinterpret_cast<const GLint*>(&type));
    writeText(call, kName, name, length);
}

}  // namespace kestrano

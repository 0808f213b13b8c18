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

template <typename... Function>
bool present(Function... entryPoints) {
    return (... && (entryPoints != nullptr));
}

template <typename T>
T valueParam(CallContext* call, int32_t index) {
    if constexpr (std::is_same_v<T, GLfloat>)
        return floatParam(call, index);
    else
        return intParam(call, index);
}

// ---------------------------------------------------------------------------------------------------------
// Setters ("glUniform3f", "glVertexAttrib2f", "glUniform4i", ...): the values from the last parameter to
// the first, then the location or attribute index before them; GL receives them in their declared order.

template <typename Target, typename Value>
void setValues(CallContext* call, void(KESTRANO_GLAPI* function)(Target, Value)) {
    if (function == nullptr) return;
    const Value v0 = valueParam<Value>(call, 1);
    function(intParam(call, 2), v0);
}

template <typename Target, typename Value>
void setValues(CallContext* call, void(KESTRANO_GLAPI* function)(Target, Value, Value)) {
    if (function == nullptr) return;
    const Value v1 = valueParam<Value>(call, 1);
    const Value v0 = valueParam<Value>(call, 2);
    function(intParam(call, 3), v0, v1);
}

template <typename Target, typename Value>
void setValues(CallContext* call, void(KESTRANO_GLAPI* function)(Target, Value, Value, Value)) {
    if (function == nullptr) return;
    const Value v2 = valueParam<Value>(call, 1);
    const Value v1 = valueParam<Value>(call, 2);
    const Value v0 = valueParam<Value>(call, 3);
    function(intParam(call, 4), v0, v1, v2);
}

template <typename Target, typename Value>
void setValues(CallContext* call, void(KESTRANO_GLAPI* function)(Target, Value, Value, Value, Value)) {
    if (function == nullptr) return;
    const Value v3 = valueParam<Value>(call, 1);
    const Value v2 = valueParam<Value>(call, 2);
    const Value v1 = valueParam<Value>(call, 3);
    const Value v0 = valueParam<Value>(call, 4);
    function(intParam(call, 5), v0, v1, v2, v3);
}

// ---------------------------------------------------------------------------------------------------------
// Getters ("glGetShaderiv", "glGetUniformfv", "glGetVertexAttribiv", ...): an object or index and what to
// ask of it, then the caller's variable or array. GL's second argument is read first (index 2), then its
// first (index 3). GL writes into a zeroed block with room for all it may write; the caller receives what
// its variable or array holds.

template <typename T, typename Function>
void askGl(CallContext* call, Function function, T* values) {
    const int32_t second = intParam(call, 2);
    const int32_t first = intParam(call, 3);
    function(first, second, values);
}

// GL writes up to Room values; the caller's by-reference variable receives the first.
template <int Room, typename T, typename Function>
void getIntoVariable(CallContext* call, Function function) {
    if (function == nullptr) return;
    T values[Room] = {};
    askGl(call, function, values);
    writeVariable(call, 1, &values[0]);
}

// The caller's one-dimensional array receives as many values as it holds, at most `limit`; GL writes into
// room for at least Room values.
template <int Room, typename T, typename Function>
void getIntoArray(CallContext* call, Function function, int32_t limit) {
    if (function == nullptr) return;
    const int32_t size = arraySize(call, 1, 0);
    const int32_t count = size < limit ? size : limit;
    Scratch<T, Room> values(count, Contents::Zeros);
    if (values.data() == nullptr) return;
    askGl(call, function, values.data());
    if (count > 0) writeArray(call, 1, values.data(), count);
}

// The caller's two-dimensional array receives all its d0 x d1 elements. An array of more elements than a
// 32-bit count says holds that many: no block could take them anyway.
template <int Room, typename T, typename Function>
void getIntoArray2D(CallContext* call, Function function) {
    if (function == nullptr) return;
    const int32_t d0 = arraySize(call, 1, 0);
    const int32_t d1 = arraySize(call, 1, 1);
    int32_t elements = 0;
    if (__builtin_mul_overflow(d0, d1, &elements)) elements = INT32_MAX;
    Scratch<T, Room> values(elements, Contents::Zeros);
    if (values.data() == nullptr) return;
    askGl(call, function, values.data());
    if (d0 > 0 && d1 > 0) writeArray(call, 1, values.data(), d0, d1);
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

// "glDeleteShader", "glLinkProgram", "glEnableVertexAttribArray", ...: one name or index, nothing back.
template <typename Function>
void passName(CallContext* call, Function function) {
    if (function == nullptr) return;
    function(intParam(call, 1));
}

// "glIsShader", "glIsProgram": GL's boolean as 1 or 0.
template <typename Function>
void testName(CallContext* call, Function function) {
    if (function == nullptr) return;
    setBoolResult(call, function(intParam(call, 1)));
}

// "glGetUniformLocation", "glGetAttribLocation": GL's answer unchanged, -1 for a name it does not know.
template <typename Function>
void findLocation(CallContext* call, Function function) {
    if (function == nullptr) return;
    const char* name = stringParam(call, 1);
    const int32_t program = intParam(call, 2);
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

// "glGetActiveUniform", "glGetActiveAttrib": program, index and bufSize in; length, size, type and name out.
template <typename Function>
void getActiveVariable(CallContext* call, Function function) {
    if (function == nullptr) return;
    const int32_t program = intParam(call, 7);
    const int32_t index = intParam(call, 6);
    const int32_t bufSize = intParam(call, 5);
    const int32_t room = bufSize <= 0 ? 0 : bufSize < kNameRoom ? bufSize : kNameRoom;
    // A driver may look at the first byte even when there is no room at all: it is cleared whatever the room.
    char name[kNameRoom];
    std::memset(name, 0, static_cast<std::size_t>(room > 0 ? room : 1));
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    function(program, index, room, &length, &size, &type, name);
    length = writtenNameLength(name, length, room);
    writeVariable(call, 4, &length);
    writeVariable(call, 3, &size);
    writeVariable(call, 2, reinterpret_cast<const GLint*>(&type));
    writeText(call, 1, name, length);
}

}  // namespace kestrano

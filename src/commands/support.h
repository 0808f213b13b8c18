// The steps command handlers share: reading parameters, writing results and by-reference values back,
// scratch blocks, and the handler families that differ only in the GL function they call.
//
// Every value GL is to write starts as zero, so a GL call that writes nothing hands zeros or an empty
// string back. A handler whose GL function is missing from the current context does nothing at all.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "gl/entry_points.h"
#include "host/host_interface.h"

// The steps below are a few instructions each around one call of the host; a call of their own would
// cost as much again on every command of a render loop.
#if defined(__GNUC__)
#define KESTRANO_STEP inline __attribute__((always_inline))
#else
#define KESTRANO_STEP inline
#endif

namespace kestrano {

// ---------------------------------------------------------------------------------------------------------
// Parameters and results

// A command's call context with the host's operation table read once. The table stays the same through a
// command; read anew before every slot call, as the compiler must when it cannot know that, it costs one
// instruction per call. Holding it costs a saved register, so a handler with only a few host calls may
// build a Call for each of them instead, where that counts fewer instructions.
struct Call {
    explicit Call(CallContext* object) : object(object), ops(object->ops) {}
    CallContext* object;
    const CallContextOps* ops;
};

KESTRANO_STEP int32_t intParam(const Call& call, int32_t index) {
    return call.ops->GetIntParam(call.object, index);
}

// Narrowed once, to the nearest 32-bit float, from whatever precision the host computed in.
KESTRANO_STEP float floatParam(const Call& call, int32_t index) {
    return static_cast<float>(call.ops->GetFloatParam(call.object, index));
}

KESTRANO_STEP char* stringParam(const Call& call, int32_t index) {
    return call.ops->GetStringParam(call.object, index);
}

KESTRANO_STEP void setIntResult(const Call& call, int32_t value) {
    call.ops->SetIntResult(call.object, value);
}

// A GL boolean is its low 8 bits.
KESTRANO_STEP void setBoolResult(const Call& call, GLboolean value) {
    call.ops->SetIntResult(call.object, value != 0 ? 1 : 0);
}

KESTRANO_STEP void setStringResult(const Call& call, const char* text) {
    call.ops->SetStringResult(call.object, text);
}

// The caller's array size in `dimension`; a host that answers a negative size has no elements there.
KESTRANO_STEP int32_t arrayDimension(const Call& call, int32_t index, int32_t dimension) {
    const int32_t size = call.ops->GetArrayDimension(call.object, index, dimension);
    return size > 0 ? size : 0;
}

template <typename T>
constexpr DataCode dataCodeOf();
template <>
constexpr DataCode dataCodeOf<GLint>() {
    return DataInt;
}
template <>
constexpr DataCode dataCodeOf<GLfloat>() {
    return DataFloat;
}

template <typename T>
T valueParam(const Call& call, int32_t index);
template <>
KESTRANO_STEP GLint valueParam<GLint>(const Call& call, int32_t index) {
    return intParam(call, index);
}
template <>
KESTRANO_STEP GLfloat valueParam<GLfloat>(const Call& call, int32_t index) {
    return floatParam(call, index);
}

// The value at `value` into the caller's by-reference variable.
template <typename T>
KESTRANO_STEP void writeByRef(const Call& call, int32_t index, const T* value) {
    call.ops->TypeElement(call.object, dataCodeOf<T>());
    call.ops->TypeByRef(call.object);
    call.ops->SetParamData(call.object, index, value);
}

// `count` values into the caller's one-dimensional array, from its first element on.
template <typename T>
KESTRANO_STEP void writeArray(const Call& call, int32_t index, int32_t count, const T* values) {
    call.ops->TypeElement(call.object, dataCodeOf<T>());
    call.ops->TypeArray(call.object, 1, count);
    call.ops->SetParamData(call.object, index, values);
}

// d0 x d1 values into the caller's two-dimensional array.
template <typename T>
KESTRANO_STEP void writeArray(const Call& call, int32_t index, int32_t d0, int32_t d1, const T* values) {
    call.ops->TypeElement(call.object, dataCodeOf<T>());
    call.ops->TypeArray(call.object, 2, d0, d1);
    call.ops->SetParamData(call.object, index, values);
}

// The first `count` values of the caller's one-dimensional array.
template <typename T>
KESTRANO_STEP void readArray(const Call& call, int32_t index, int32_t count, T* values) {
    call.ops->TypeElement(call.object, dataCodeOf<T>());
    call.ops->TypeArray(call.object, 1, count);
    call.ops->GetParamData(call.object, index, values);
}

// d0 x d1 values of the caller's two-dimensional array.
template <typename T>
KESTRANO_STEP void readArray(const Call& call, int32_t index, int32_t d0, int32_t d1, T* values) {
    call.ops->TypeElement(call.object, dataCodeOf<T>());
    call.ops->TypeArray(call.object, 2, d0, d1);
    call.ops->GetParamData(call.object, index, values);
}

// `length` characters into the caller's by-reference string.
KESTRANO_STEP void writeString(const Call& call, int32_t index, int32_t length, const char* characters) {
    call.ops->TypeString(call.object, length);
    call.ops->TypeByRef(call.object);
    call.ops->SetParamData(call.object, index, characters);
}

// ---------------------------------------------------------------------------------------------------------
// Entry points and scratch memory

template <typename... Fn>
bool present(Fn... entryPoints) {
    return (... && (entryPoints != nullptr));
}

// A zero-filled block of `count` elements: on the stack up to N, from the heap beyond (freed with the
// block). data() is null when the heap cannot serve the request; nothing may then be read or written.
template <typename T, int N>
class Scratch {
public:
    explicit Scratch(int64_t count) {
        if (count <= N) {
            // A small block is cleared whole, in a few stores; a large one only as far as it is used (the
            // matrix block of 64 floats, cleared whole, cost a fifth of glUniformMatrix4fv's instructions).
            if constexpr (sizeof(local_) <= kLine)
                std::memset(local_, 0, sizeof(local_));
            else
                clearLines(static_cast<std::size_t>(count) * sizeof(T));
            data_ = local_;
        } else if (count <= kMaxBytes / static_cast<int64_t>(sizeof(T))) {
            data_ = static_cast<T*>(std::calloc(static_cast<std::size_t>(count), sizeof(T)));
        }
    }
    ~Scratch() {
        if (data_ != local_) std::free(data_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T* data() { return data_; }

private:
    static constexpr std::size_t kLine = 64;
    static_assert(sizeof(T) * N <= kLine || sizeof(T) * N % kLine == 0, "a large block is whole lines");

    // The lines that hold the first `bytes` bytes, each with the same few fixed stores: a clear whose length
    // is known only at run time becomes a string instruction, whose start-up alone took a third of
    // glUniformMatrix4fv's time.
    void clearLines(std::size_t bytes) {
        auto* line = reinterpret_cast<unsigned char*>(local_);
        for (std::size_t done = 0; done < bytes; done += kLine) std::memset(line + done, 0, kLine);
    }

    // No single block may claim more than half of a 32-bit address space.
    static constexpr int64_t kMaxBytes = INT32_MAX;
    T local_[N];
    T* data_ = nullptr;
};

// GL answers some object parameters with more than one integer; the query gets room for them all and the
// caller sees the first.
constexpr int kObjectParamRoom = 4;

template <typename Getter>
KESTRANO_STEP GLint queryObjectParam(Getter getter, GLuint object, GLenum pname) {
    GLint values[kObjectParamRoom] = {};
    getter(object, pname, values);
    return values[0];
}

// A text that GL reports the length of (its terminating zero included) and then writes, as the command's
// string result. No result when GL reports no text, or when the text cannot be allocated.
template <typename Getter, typename Fetch>
void setStringResultFromGl(const Call& call, GLuint object, Getter getter, GLenum lengthParam, Fetch fetch) {
    const GLint length = queryObjectParam(getter, object, lengthParam);
    if (length <= 0) return;
    char* text = static_cast<char*>(std::calloc(static_cast<std::size_t>(length) + 1, 1));
    if (text == nullptr) return;
    fetch(object, length, nullptr, text);
    setStringResult(call, text);
    std::free(text);
}

// ---------------------------------------------------------------------------------------------------------
// Handler families

// An integer read from the host that waits for the GL call while the handler makes further host calls. It
// waits in the stack frame, one store and one load, where the compiler would otherwise keep it in a register
// that the host's calls must preserve: a save, a restore and two moves. A float waits in memory anyway, on
// its way from the x87 register the host returns it in.
template <typename T>
using Parked = std::conditional_t<std::is_integral_v<T>, volatile T, T>;

template <typename Function, typename Target, typename Stored, std::size_t... I>
void callWithValues(Function function, Target target, const Stored* values, std::index_sequence<I...>) {
    function(target, values[I]...);
}

// values[N-1] from index 1, values[N-2] from index 2, ... one read after the other: written out rather than
// looped, it saves a third of a four-value setter's own instructions.
template <typename Value, typename Stored, int N, std::size_t... I>
void readValuesFromLast(const Call& call, Stored (&values)[N], std::index_sequence<I...>) {
    ((values[N - 1 - I] = valueParam<Value>(call, static_cast<int32_t>(I) + 1)), ...);
}

// The setters ("glUniform4f", "glVertexAttrib2f", ...): N values, read from the last parameter to the
// first, then the target (a location or an attribute index) before them; GL receives them in their
// declared order.
template <auto Entry, typename Target, typename Value, int N>
void KESTRANO_CALL setterHandler(CallContext* context) {
    const auto function = gl.*Entry;
    if (function == nullptr) return;
    const Call call(context);
    Parked<Value> values[N];
    readValuesFromLast<Value>(call, values, std::make_index_sequence<N>{});
    const auto target = static_cast<Target>(intParam(call, N + 1));
    callWithValues(function, target, values, std::make_index_sequence<N>{});
}

// The commands that pass one GL name or index ("glLinkProgram", "glEnableVertexAttribArray", ...) and hand
// nothing back.
template <auto Entry>
void KESTRANO_CALL nameHandler(CallContext* context) {
    const auto function = gl.*Entry;
    if (!present(function)) return;
    function(static_cast<GLuint>(intParam(Call(context), 1)));
}

// "glIsShader", "glIsProgram": GL's boolean as 1 or 0.
template <auto Entry>
void KESTRANO_CALL isNameHandler(CallContext* context) {
    const auto function = gl.*Entry;
    if (!present(function)) return;
    setBoolResult(Call(context), function(static_cast<GLuint>(intParam(Call(context), 1))));
}

// "glGetUniformLocation", "glGetAttribLocation": GL's answer unchanged, -1 for a name it does not know.
template <auto Entry>
void KESTRANO_CALL locationHandler(CallContext* context) {
    const auto function = gl.*Entry;
    if (!present(function)) return;
    const char* name = stringParam(Call(context), 1);
    setIntResult(Call(context), function(static_cast<GLuint>(intParam(Call(context), 2)), name));
}

// The getters take two integers before their result: GL's second argument is read first, from index 2.
// The entry point is read after the host's calls rather than held across them.
template <auto Entry, typename T>
KESTRANO_STEP void queryInto(const Call& call, T* values) {
    const Parked<int32_t> second = intParam(call, 2);
    const auto first = intParam(call, 3);
    (gl.*Entry)(static_cast<GLuint>(first), static_cast<GLenum>(second), values);
}

// A getter into a by-reference variable: GL writes up to Room values into a zeroed block, the caller
// receives the first.
template <auto Entry, typename T, int Room>
void KESTRANO_CALL getByRefHandler(CallContext* context) {
    if (!present(gl.*Entry)) return;
    const Call call(context);
    T values[Room] = {};
    queryInto<Entry>(call, values);
    const T first = values[0];
    writeByRef(call, 1, &first);
}

// A getter into a one-dimensional array: GL writes into a zeroed block of at least Room elements; the
// caller receives as many as its array holds, at most MaxElements.
template <auto Entry, typename T, int Room, int32_t MaxElements>
void KESTRANO_CALL getArrayHandler(CallContext* context) {
    const auto function = gl.*Entry;
    if (!present(function)) return;
    const Call call(context);
    const int32_t size = arrayDimension(call, 1, 0);
    const int32_t count = size < MaxElements ? size : MaxElements;
    Scratch<T, Room> values(count);
    if (values.data() == nullptr) return;
    queryInto<Entry>(call, values.data());
    if (count > 0) writeArray(call, 1, count, values.data());
}

// A getter into a two-dimensional array: as the one-dimensional one, over all d0 x d1 elements.
template <auto Entry, typename T, int Room>
void KESTRANO_CALL getTableHandler(CallContext* context) {
    const auto function = gl.*Entry;
    if (!present(function)) return;
    const Call call(context);
    const int32_t d0 = arrayDimension(call, 1, 0);
    const int32_t d1 = arrayDimension(call, 1, 1);
    Scratch<T, Room> values(static_cast<int64_t>(d0) * d1);
    if (values.data() == nullptr) return;
    queryInto<Entry>(call, values.data());
    if (d0 > 0 && d1 > 0) writeArray(call, 1, d0, d1, values.data());
}

// GL writes an active variable's name into a block of the plugin's own, never into the host's string
// storage, whose capacity the plugin cannot know. Names longer than this are cut.
constexpr int32_t kNameRoom = 4096;
constexpr int32_t kNameFirstPart = 64;

// How many characters of the name GL wrote may go back: no more than the block holds, none past its end.
inline int32_t writtenNameLength(const char* name, GLsizei reported, int32_t room) {
    if (reported <= 0 || room <= 0) return 0;
    const int32_t limit = reported < room ? reported : room - 1;
    const void* end = std::memchr(name, '\0', static_cast<std::size_t>(limit));
    return end != nullptr ? static_cast<int32_t>(static_cast<const char*>(end) - name) : limit;
}

// "glGetActiveUniform", "glGetActiveAttrib": program, index and bufSize in, then length, size, type and
// name out, each starting as zero or empty.
template <auto Entry>
void KESTRANO_CALL activeVariableHandler(CallContext* context) {
    if (!present(gl.*Entry)) return;
    const Call call(context);
    const Parked<int32_t> program = intParam(call, 7);
    const Parked<int32_t> index = intParam(call, 6);
    const int32_t bufSize = intParam(call, 5);
    const int32_t room = bufSize <= 0 ? 0 : bufSize < kNameRoom ? bufSize : kNameRoom;
    char name[kNameRoom];
    // GL writes no more than `room` bytes, but a driver may look at the first one even when there is no
    // room at all: the block is an empty string whatever the room. Its first 64 bytes, enough for most
    // names, are cleared in a few fixed stores; the rest of the room, if any, by the C library.
    std::memset(name, 0, kNameFirstPart);
    if (room > kNameFirstPart) std::memset(name + kNameFirstPart, 0, static_cast<std::size_t>(room - kNameFirstPart));
    GLint length = 0;
    GLint size = 0;
    GLenum type = 0;
    (gl.*Entry)(static_cast<GLuint>(program), static_cast<GLuint>(index), room, &length, &size, &type, name);
    length = writtenNameLength(name, length, room);
    writeByRef(call, 4, &length);
    writeByRef(call, 3, &size);
    writeByRef(call, 2, reinterpret_cast<const GLint*>(&type));
    writeString(call, 1, length, name);
}

}  // namespace kestrano

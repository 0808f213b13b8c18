#include "worst_gl.h"

#include <bitset>
#include <cmath>
#include <cstring>
#include <limits>

#include "refhost/gl_functions.h"

namespace worstgl {

using namespace kestrano;

namespace {

// Each entry point's place in the list, by name: at_glCreateShader, ...
enum Place {
#define WORST_PLACE(ret, name, params, args) at_##name,
    KESTRANO_GL_ENTRY_POINTS(WORST_PLACE)
#undef WORST_PLACE
};

std::bitset<kGlEntryPointCount> missing;

State& s() {
    return state();
}

// Kept for the harness, under the entry point's name (defined with the table of functions below).
void fault(Place at, const std::string& what);

// Counts the call; GL's functions are never reached through a null entry, so a missing one called is a fault.
void called(Place at) {
    ++s().calls;
    if (missing[at]) fault(at, "called although the context lacks it");
}

// The first byte is zero and every byte equals the one after it (one library call for a block of a MiB).
bool zeroFilled(const void* block, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(block);
    return bytes == 0 || (p[0] == 0 && std::memcmp(p, p + 1, bytes - 1) == 0);
}

bool sameBits(const float* a, const float* b, std::size_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(float)) == 0;
}

// A block the plugin hands GL to write `count` values into must be there and start as zeros.
template <typename T>
bool writableBlock(Place at, const char* what, T* block, std::size_t count) {
    if (count == 0) return true;
    if (block == nullptr) {
        fault(at, std::string("no block for ") + what);
        return false;
    }
    if (!zeroFilled(block, count * sizeof(T))) fault(at, std::string(what) + " does not start as zeros");
    return true;
}

// What GL writes for a uniform or an attribute: values that are told apart from zero and from each other,
// with a NaN and the extremes among them.
template <typename T>
T written(int i) {
    if constexpr (std::is_same_v<T, GLfloat>) {
        switch (i % 4) {
            case 0: return std::numeric_limits<float>::quiet_NaN();
            case 1: return std::numeric_limits<float>::infinity();
            case 2: return -std::numeric_limits<float>::max();
            default: return static_cast<float>(i) + 0.5f;
        }
    } else {
        return i % 2 == 0 ? std::numeric_limits<GLint>::min() + i : std::numeric_limits<GLint>::max() - i;
    }
}

// ---------------------------------------------------------------------------------------------------------
// What an entry point does beyond counting its call and answering: most do nothing more. The entry points
// that write into the blocks they are handed, or check what they read, have a specialisation below, whose
// run() takes the entry point's parameters (a parameter list that differs from its row fails to compile);
// entry points that do alike share it.

template <Place>
struct Checks {
    template <typename... Args>
    static void run(Args...) {}
};

// glGetUniformfv, glGetVertexAttribiv, ...: Count values, told apart from zero and from each other.
template <Place P, typename T, int Count>
struct WritesValues {
    template <typename Object, typename Query>
    static void run(Object, Query, T* params) {
        if (!writableBlock(P, "the values", params, Count)) return;
        for (int i = 0; i < Count; ++i) params[i] = written<T>(i + 1);
    }
};

// glGetShaderiv, glGetProgramiv: four values, the first the one the fuzzer chose (a length, a count, a
// status), the others what a newer GL might add.
template <Place P>
struct WritesObjectParam {
    static void run(GLuint, GLenum, GLint* params) {
        if (!writableBlock(P, "the values", params, 4)) return;
        params[0] = s().knobs.objectParam;
        params[1] = -1;
        params[2] = std::numeric_limits<GLint>::max();
        params[3] = std::numeric_limits<GLint>::min();
    }
};

// The info logs and the shader source: as much text as the block takes (bufSize - 1 characters and the
// zero), whatever length was reported before.
template <Place P>
struct WritesText {
    static void run(GLuint, GLsizei bufSize, GLsizei* length, GLchar* text) {
        if (bufSize < 0) return fault(P, "negative bufSize " + std::to_string(bufSize));
        if (!writableBlock(P, "the text block", text, static_cast<std::size_t>(bufSize > 0 ? bufSize : 1))) return;
        if (length != nullptr && *length != 0) fault(P, "the length does not start as zero");
        const GLsizei characters = bufSize > 0 ? bufSize - 1 : 0;
        if (bufSize > 0) {
            std::memset(text, 'L', static_cast<std::size_t>(characters));
            text[characters] = '\0';
        }
        if (length != nullptr) *length = characters;
    }
};

// glGetActiveUniform, glGetActiveAttrib: the name cut to bufSize - 1 characters and its zero, the length
// written, and a size and type.
template <Place P>
struct WritesActive {
    static void run(GLuint, GLuint, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name) {
        if (bufSize < 0) return fault(P, "negative bufSize " + std::to_string(bufSize));
        if (size == nullptr || type == nullptr) return fault(P, "no room for the size or the type");
        // Like Mesa, it looks at the name's first byte even when told there is no room for it.
        if (!writableBlock(P, "the name block", name, static_cast<std::size_t>(bufSize > 0 ? bufSize : 1))) return;
        if ((length != nullptr && *length != 0) || *size != 0 || *type != 0)
            fault(P, "the length, size or type does not start as zero");
        const int32_t full = s().knobs.nameLength > 0 ? s().knobs.nameLength : 0;
        const GLsizei characters = bufSize == 0 ? 0 : full < bufSize - 1 ? full : bufSize - 1;
        for (GLsizei i = 0; i < characters; ++i) name[i] = static_cast<char>('a' + i % 26);
        if (bufSize > 0) name[characters] = '\0';
        if (length != nullptr) *length = characters;
        *size = s().knobs.objectParam;
        *type = static_cast<GLenum>(s().knobs.answer);
    }
};

// glGetUniformLocation, glGetAttribLocation, glBindAttribLocation: the name GL reads must be the caller's text.
template <Place P>
struct ReadsName {
    static void run(GLuint, const GLchar* name) { check(name); }
    static void run(GLuint, GLuint, const GLchar* name) { check(name); }

    static void check(const GLchar* name) {
        if (name == nullptr) return fault(P, "no name");
        if (!s().checkWhatIsRead) return;
        if (!s().expect.name) return fault(P, "a name the command was not given");
        if (*s().expect.name != name) fault(P, "the name is not the caller's text");
    }
};

// Shader objects, sources and programs

template <> struct Checks<at_glGetShaderSource> : WritesText<at_glGetShaderSource> {};
template <> struct Checks<at_glGetShaderiv> : WritesObjectParam<at_glGetShaderiv> {};
template <> struct Checks<at_glGetShaderInfoLog> : WritesText<at_glGetShaderInfoLog> {};
template <> struct Checks<at_glGetProgramiv> : WritesObjectParam<at_glGetProgramiv> {};
template <> struct Checks<at_glGetProgramInfoLog> : WritesText<at_glGetProgramInfoLog> {};

template <>
struct Checks<at_glShaderSource> {
    static void run(GLuint, GLsizei count, const GLchar* const* string, const GLint* length) {
        constexpr Place at = at_glShaderSource;
        if (!s().checkWhatIsRead) return;
        if (!s().expect.source) return fault(at, "a source the command was not given");
        if (count != 1 || string == nullptr || string[0] == nullptr)
            return fault(at, "not one string but " + std::to_string(count));
        // GL reads each string up to its length, or up to its zero byte where no length is given.
        const std::string received = length != nullptr && length[0] >= 0
                                         ? std::string(string[0], static_cast<std::size_t>(length[0]))
                                         : std::string(string[0]);
        if (received != *s().expect.source)
            fault(at, "received " + std::to_string(received.size()) + " characters that are not the expected " +
                          std::to_string(s().expect.source->size()));
    }
};

// As many names as maxCount allows, and a count within it.
template <>
struct Checks<at_glGetAttachedShaders> {
    static void run(GLuint, GLsizei maxCount, GLsizei* count, GLuint* shaders) {
        constexpr Place at = at_glGetAttachedShaders;
        if (maxCount < 0) return fault(at, "negative maxCount " + std::to_string(maxCount));
        if (!writableBlock(at, "the name block", shaders, static_cast<std::size_t>(maxCount))) return;
        if (count != nullptr && *count != 0) fault(at, "the count does not start as zero");
        for (GLsizei i = 0; i < maxCount; ++i) shaders[i] = 0x80000000u + static_cast<GLuint>(i);
        const int32_t listed = s().knobs.listed;
        if (count != nullptr) *count = listed < 0 ? 0 : listed < maxCount ? listed : maxCount;
    }
};

// Uniforms: a mat4 uniform has sixteen components, and GL writes them all, whatever the caller's array holds.

template <> struct Checks<at_glGetActiveUniform> : WritesActive<at_glGetActiveUniform> {};
template <> struct Checks<at_glGetUniformLocation> : ReadsName<at_glGetUniformLocation> {};
template <> struct Checks<at_glGetUniformfv> : WritesValues<at_glGetUniformfv, GLfloat, 16> {};
template <> struct Checks<at_glGetUniformiv> : WritesValues<at_glGetUniformiv, GLint, 16> {};

// GL reads count whole matrices: they must be the first count * 16 elements of the caller's array, and the
// array must hold them all.
template <>
struct Checks<at_glUniformMatrix4fv> {
    static void run(GLint, GLsizei count, GLboolean transpose, const GLfloat* value) {
        constexpr Place at = at_glUniformMatrix4fv;
        if (!s().checkWhatIsRead) return;
        const auto& expected = s().expect.matrices;
        if (!expected) return fault(at, "matrices the command was not given");
        if (count < 1) return fault(at, "count " + std::to_string(count));
        const auto held = static_cast<int64_t>(expected->held.size()) / 16;
        if (count > held || count > expected->asked)
            return fault(at, "count " + std::to_string(count) + " beyond the " + std::to_string(held) +
                                 " matrices the caller's array holds or the " + std::to_string(expected->asked) +
                                 " asked for");
        if (value == nullptr) return fault(at, "no values");
        if (!sameBits(value, expected->held.data(), static_cast<std::size_t>(count) * 16))
            fault(at, "the matrices are not the caller's elements");
        if (transpose != expected->transpose) fault(at, "transpose is not the caller's low 8 bits");
    }
};

// Vertex attributes: the current value has four components, every other query one; GL writes four either way.

template <> struct Checks<at_glGetVertexAttribfv> : WritesValues<at_glGetVertexAttribfv, GLfloat, 4> {};
template <> struct Checks<at_glGetVertexAttribiv> : WritesValues<at_glGetVertexAttribiv, GLint, 4> {};
template <> struct Checks<at_glBindAttribLocation> : ReadsName<at_glBindAttribLocation> {};
template <> struct Checks<at_glGetActiveAttrib> : WritesActive<at_glGetActiveAttrib> {};
template <> struct Checks<at_glGetAttribLocation> : ReadsName<at_glGetAttribLocation> {};

// GL reads four floats: the caller's first ones, then the defaults 0, 0, 0, 1 for those it lacks.
template <>
struct Checks<at_glVertexAttrib4fv> {
    static void run(GLuint, const GLfloat* v) {
        constexpr Place at = at_glVertexAttrib4fv;
        if (!s().checkWhatIsRead) return;
        if (!s().expect.attrib) return fault(at, "values the command was not given");
        if (v == nullptr) return fault(at, "no values");
        if (!sameBits(v, s().expect.attrib->data(), 4))
            fault(at, "the four values are not the caller's and the defaults");
    }
};

// ---------------------------------------------------------------------------------------------------------
// The entry points

// What an entry point answers: the fuzzer's choice of truth for glIsShader and glIsProgram, its choice of
// name, location or status for the others that answer.
template <typename Ret>
Ret answer() {
    if constexpr (std::is_same_v<Ret, GLboolean>)
        return s().knobs.isAnswer;
    else if constexpr (!std::is_void_v<Ret>)
        return static_cast<Ret>(s().knobs.answer);
}

struct WorstFunctions {
#define WORST_ENTRY_POINT(ret, name, params, args) \
    static ret KESTRANO_GLAPI name params {        \
        called(at_##name);                          \
        Checks<at_##name>::run args;                \
        return answer<ret>();                       \
    }
    KESTRANO_GL_ENTRY_POINTS(WORST_ENTRY_POINT)
#undef WORST_ENTRY_POINT
};

using Functions = refhost::GlFunctions<WorstFunctions>;

// OpenGL 1.1's functions the checked plugin asks: they are never missing and their calls are not counted
// (the plugin's own commands never call them).
struct WorstChecks {
    static GLenum KESTRANO_GLAPI glGetError() {
        constexpr GLenum kAnswers[16] = {0,      0x0500, 0x0501, 0x0502, 0,      0x0505, 0x0503, 0x0506,
                                         0,      0x0502, 0x0501, 0x0504, 0,      0x1234, 0x0500, 0x0507};
        const int reading = s().errorReads++;
        const auto bits = static_cast<uint32_t>(s().knobs.answer) >> (4 * (reading % 8));
        return kAnswers[bits & 0xF];
    }

    // Sixteen values, the most any integer state has: the first the fuzzer's answer (a program, a limit).
    static void KESTRANO_GLAPI glGetIntegerv(GLenum, GLint* data) {
        if (data == nullptr) return s().faults.push_back("glGetIntegerv: no block for the values");
        if (!zeroFilled(data, 16 * sizeof(GLint)))
            s().faults.push_back("glGetIntegerv: the values do not start as zeros");
        data[0] = s().knobs.answer;
        for (int i = 1; i < 16; ++i) data[i] = written<GLint>(i);
    }
};

void fault(Place at, const std::string& what) {
    s().faults.push_back(std::string(Functions::kList[at].name) + ": " + what);
}

// The place in the list of a name the plugin asks for. Prepare asks for every entry point, in the list's
// order, by string literals whose addresses do not change: the place after the last one found is tried
// first, by address, and the characters are compared only for a name not seen at that place before.
int placeAskedFor(const char* name) {
    static const char* askedAs[kGlEntryPointCount] = {};
    static int next = 0;
    int place = next;
    if (askedAs[place] != name) {
        place = Functions::placeOf(name);
        if (place < 0) return -1;
        askedAs[place] = name;
    }
    next = (place + 1) % kGlEntryPointCount;
    return place;
}

}  // namespace

State& state() {
    static State theState;
    return theState;
}

void* resolve(const char* name) {
    const int place = placeAskedFor(name);
    if (place < 0 || missing[static_cast<std::size_t>(place)]) return nullptr;
    return Functions::kList[place].address;
}

void* resolveCheck(const char* name) {
    return refhost::CheckGlFunctions<WorstChecks>::find(name);
}

void setMissing(int index, bool isMissing) {
    missing[static_cast<std::size_t>(index)] = isMissing;
}

bool isMissing(int index) {
    return missing[static_cast<std::size_t>(index)];
}

int entryPointIndex(const std::string& name) {
    return Functions::placeOf(name.c_str());
}

bool anyMissing() {
    return missing.any();
}

void restoreAll() {
    missing.reset();
}

}  // namespace worstgl

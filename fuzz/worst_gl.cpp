#include "worst_gl.h"

#include <bitset>
#include <cmath>
#include <cstring>
#include <limits>

namespace worstgl {

using namespace kestrano;

namespace {

// Every entry point of the list, declared with the list's own types so that a definition below that
// differs from its row fails to link rather than being passed to the plugin.
#define WORST_DECLARE(ret, name, params, args) ret KESTRANO_GLAPI worst_##name params;
KESTRANO_GL_ENTRY_POINTS(WORST_DECLARE)
#undef WORST_DECLARE

// Each entry point's place in the list, by name: at_glCreateShader, ...
enum Place {
#define WORST_PLACE(ret, name, params, args) at_##name,
    KESTRANO_GL_ENTRY_POINTS(WORST_PLACE)
#undef WORST_PLACE
};

struct Entry {
    const char* name;
    void* address;
};

const Entry kEntries[] = {
#define WORST_ROW(ret, name, params, args) {#name, reinterpret_cast<void*>(&worst_##name)},
    KESTRANO_GL_ENTRY_POINTS(WORST_ROW)
#undef WORST_ROW
};
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == kGlEntryPointCount, "one function per entry point");

std::bitset<kGlEntryPointCount> missing;

// The place in the list of a name the plugin asks for. Prepare asks for every entry point, in the list's
// order, by string literals whose addresses do not change: the place after the last one found is tried
// first, by address, and the characters are compared only for a name not seen at that place before.
int placeOf(const char* name) {
    static const char* askedAs[kGlEntryPointCount] = {};
    static int next = 0;
    int place = next;
    if (askedAs[place] != name) {
        place = -1;
        for (int i = 0; i < kGlEntryPointCount && place < 0; ++i)
            if (std::strcmp(kEntries[i].name, name) == 0) place = i;
        if (place < 0) return -1;
        askedAs[place] = name;
    }
    next = (place + 1) % kGlEntryPointCount;
    return place;
}

State& s() {
    return state();
}

void fault(const char* entry, const std::string& what) {
    s().faults.push_back(std::string(entry) + ": " + what);
}

// Counts the call; GL's functions are never reached through a null entry, so a missing one called is a fault.
void called(Place place) {
    ++s().calls;
    if (missing[place]) fault(kEntries[place].name, "called although the context lacks it");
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
bool writableBlock(const char* entry, const char* what, T* block, std::size_t count) {
    if (count == 0) return true;
    if (block == nullptr) {
        fault(entry, std::string("no block for ") + what);
        return false;
    }
    if (!zeroFilled(block, count * sizeof(T))) fault(entry, std::string(what) + " does not start as zeros");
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

template <typename T>
void writeValues(const char* entry, T* params, int count) {
    if (!writableBlock(entry, "the values", params, static_cast<std::size_t>(count))) return;
    for (int i = 0; i < count; ++i) params[i] = written<T>(i + 1);
}

// glGetShaderiv, glGetProgramiv: four values, the first the one the fuzzer chose (a length, a count, a
// status), the others what a newer GL might add.
void writeObjectParam(const char* entry, GLint* params) {
    if (!writableBlock(entry, "the values", params, 4)) return;
    params[0] = s().knobs.objectParam;
    params[1] = -1;
    params[2] = std::numeric_limits<GLint>::max();
    params[3] = std::numeric_limits<GLint>::min();
}

// The info logs and the shader source: as much text as the block takes (bufSize - 1 characters and the
// zero), whatever length was reported before.
void writeText(const char* entry, GLsizei bufSize, GLsizei* length, GLchar* text) {
    if (bufSize < 0) return fault(entry, "negative bufSize " + std::to_string(bufSize));
    if (!writableBlock(entry, "the text block", text, static_cast<std::size_t>(bufSize > 0 ? bufSize : 1))) return;
    if (length != nullptr && *length != 0) fault(entry, "the length does not start as zero");
    const GLsizei characters = bufSize > 0 ? bufSize - 1 : 0;
    if (bufSize > 0) {
        std::memset(text, 'L', static_cast<std::size_t>(characters));
        text[characters] = '\0';
    }
    if (length != nullptr) *length = characters;
}

// glGetActiveUniform, glGetActiveAttrib: the name cut to bufSize - 1 characters and its zero, the length
// written, and a size and type.
void writeActive(const char* entry, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name) {
    if (bufSize < 0) return fault(entry, "negative bufSize " + std::to_string(bufSize));
    if (size == nullptr || type == nullptr) return fault(entry, "no room for the size or the type");
    // Like Mesa, it looks at the name's first byte even when told there is no room for it.
    if (!writableBlock(entry, "the name block", name, static_cast<std::size_t>(bufSize > 0 ? bufSize : 1))) return;
    if ((length != nullptr && *length != 0) || *size != 0 || *type != 0)
        fault(entry, "the length, size or type does not start as zero");
    const int32_t full = s().knobs.nameLength > 0 ? s().knobs.nameLength : 0;
    const GLsizei characters = bufSize == 0 ? 0 : full < bufSize - 1 ? full : bufSize - 1;
    for (GLsizei i = 0; i < characters; ++i) name[i] = static_cast<char>('a' + i % 26);
    if (bufSize > 0) name[characters] = '\0';
    if (length != nullptr) *length = characters;
    *size = s().knobs.objectParam;
    *type = static_cast<GLenum>(s().knobs.answer);
}

// A name GL reads must be the caller's text.
void readName(const char* entry, const GLchar* name) {
    if (name == nullptr) return fault(entry, "no name");
    if (!s().expect.name) return fault(entry, "a name the command was not given");
    if (*s().expect.name != name) fault(entry, "the name is not the caller's text");
}

}  // namespace

State& state() {
    static State theState;
    return theState;
}

void* resolve(const char* name) {
    const int index = placeOf(name);
    if (index < 0 || missing[static_cast<std::size_t>(index)]) return nullptr;
    return kEntries[index].address;
}

const char* entryPointName(int index) {
    return kEntries[index].name;
}

void setMissing(int index, bool isMissing) {
    missing[static_cast<std::size_t>(index)] = isMissing;
}

bool isMissing(int index) {
    return missing[static_cast<std::size_t>(index)];
}

int entryPointIndex(const std::string& name) {
    for (int i = 0; i < kGlEntryPointCount; ++i)
        if (name == kEntries[i].name) return i;
    return -1;
}

bool anyMissing() {
    return missing.any();
}

void restoreAll() {
    missing.reset();
}

namespace {

// ---------------------------------------------------------------------------------------------------------
// Shader objects

GLuint KESTRANO_GLAPI worst_glCreateShader(GLenum) {
    called(at_glCreateShader);
    return static_cast<GLuint>(s().knobs.answer);
}

void KESTRANO_GLAPI worst_glDeleteShader(GLuint) {
    called(at_glDeleteShader);
}

GLboolean KESTRANO_GLAPI worst_glIsShader(GLuint) {
    called(at_glIsShader);
    return s().knobs.isAnswer;
}

void KESTRANO_GLAPI worst_glGetShaderSource(GLuint, GLsizei bufSize, GLsizei* length, GLchar* source) {
    called(at_glGetShaderSource);
    writeText("glGetShaderSource", bufSize, length, source);
}

void KESTRANO_GLAPI worst_glCompileShader(GLuint) {
    called(at_glCompileShader);
}

void KESTRANO_GLAPI worst_glGetShaderiv(GLuint, GLenum, GLint* params) {
    called(at_glGetShaderiv);
    writeObjectParam("glGetShaderiv", params);
}

void KESTRANO_GLAPI worst_glGetShaderInfoLog(GLuint, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
    called(at_glGetShaderInfoLog);
    writeText("glGetShaderInfoLog", bufSize, length, infoLog);
}

// ---------------------------------------------------------------------------------------------------------
// Shader sources

void KESTRANO_GLAPI worst_glShaderSource(GLuint, GLsizei count, const GLchar* const* string, const GLint* length) {
    constexpr const char* entry = "glShaderSource";
    called(at_glShaderSource);
    if (!s().expect.source) return fault(entry, "a source the command was not given");
    if (count != 1 || string == nullptr || string[0] == nullptr)
        return fault(entry, "not one string but " + std::to_string(count));
    // GL reads each string up to its length, or up to its zero byte where no length is given.
    const std::string received = length != nullptr && length[0] >= 0
                                     ? std::string(string[0], static_cast<std::size_t>(length[0]))
                                     : std::string(string[0]);
    if (received != *s().expect.source)
        fault(entry, "received " + std::to_string(received.size()) + " characters that are not the expected " +
                         std::to_string(s().expect.source->size()));
}

// ---------------------------------------------------------------------------------------------------------
// Program objects

GLuint KESTRANO_GLAPI worst_glCreateProgram() {
    called(at_glCreateProgram);
    return static_cast<GLuint>(s().knobs.answer);
}

void KESTRANO_GLAPI worst_glDeleteProgram(GLuint) {
    called(at_glDeleteProgram);
}

GLboolean KESTRANO_GLAPI worst_glIsProgram(GLuint) {
    called(at_glIsProgram);
    return s().knobs.isAnswer;
}

void KESTRANO_GLAPI worst_glValidateProgram(GLuint) {
    called(at_glValidateProgram);
}

void KESTRANO_GLAPI worst_glAttachShader(GLuint, GLuint) {
    called(at_glAttachShader);
}

// As many names as maxCount allows, and a count within it.
void KESTRANO_GLAPI worst_glGetAttachedShaders(GLuint, GLsizei maxCount, GLsizei* count, GLuint* shaders) {
    constexpr const char* entry = "glGetAttachedShaders";
    called(at_glGetAttachedShaders);
    if (maxCount < 0) return fault(entry, "negative maxCount " + std::to_string(maxCount));
    if (!writableBlock(entry, "the name block", shaders, static_cast<std::size_t>(maxCount))) return;
    if (count != nullptr && *count != 0) fault(entry, "the count does not start as zero");
    for (GLsizei i = 0; i < maxCount; ++i) shaders[i] = 0x80000000u + static_cast<GLuint>(i);
    const int32_t listed = s().knobs.listed;
    if (count != nullptr) *count = listed < 0 ? 0 : listed < maxCount ? listed : maxCount;
}

void KESTRANO_GLAPI worst_glDetachShader(GLuint, GLuint) {
    called(at_glDetachShader);
}

void KESTRANO_GLAPI worst_glLinkProgram(GLuint) {
    called(at_glLinkProgram);
}

void KESTRANO_GLAPI worst_glUseProgram(GLuint) {
    called(at_glUseProgram);
}

void KESTRANO_GLAPI worst_glGetProgramiv(GLuint, GLenum, GLint* params) {
    called(at_glGetProgramiv);
    writeObjectParam("glGetProgramiv", params);
}

void KESTRANO_GLAPI worst_glGetProgramInfoLog(GLuint, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
    called(at_glGetProgramInfoLog);
    writeText("glGetProgramInfoLog", bufSize, length, infoLog);
}

// ---------------------------------------------------------------------------------------------------------
// Uniforms

void KESTRANO_GLAPI worst_glGetActiveUniform(GLuint, GLuint, GLsizei bufSize, GLsizei* length, GLint* size,
                                             GLenum* type, GLchar* name) {
    called(at_glGetActiveUniform);
    writeActive("glGetActiveUniform", bufSize, length, size, type, name);
}

GLint KESTRANO_GLAPI worst_glGetUniformLocation(GLuint, const GLchar* name) {
    called(at_glGetUniformLocation);
    readName("glGetUniformLocation", name);
    return s().knobs.answer;
}

// A mat4 uniform has sixteen components: GL writes them all, whatever the caller's array holds.
void KESTRANO_GLAPI worst_glGetUniformfv(GLuint, GLint, GLfloat* params) {
    called(at_glGetUniformfv);
    writeValues("glGetUniformfv", params, 16);
}

void KESTRANO_GLAPI worst_glGetUniformiv(GLuint, GLint, GLint* params) {
    called(at_glGetUniformiv);
    writeValues("glGetUniformiv", params, 16);
}

void KESTRANO_GLAPI worst_glUniform1f(GLint, GLfloat) {
    called(at_glUniform1f);
}

void KESTRANO_GLAPI worst_glUniform2f(GLint, GLfloat, GLfloat) {
    called(at_glUniform2f);
}

void KESTRANO_GLAPI worst_glUniform3f(GLint, GLfloat, GLfloat, GLfloat) {
    called(at_glUniform3f);
}

void KESTRANO_GLAPI worst_glUniform4f(GLint, GLfloat, GLfloat, GLfloat, GLfloat) {
    called(at_glUniform4f);
}

void KESTRANO_GLAPI worst_glUniform1i(GLint, GLint) {
    called(at_glUniform1i);
}

void KESTRANO_GLAPI worst_glUniform2i(GLint, GLint, GLint) {
    called(at_glUniform2i);
}

void KESTRANO_GLAPI worst_glUniform3i(GLint, GLint, GLint, GLint) {
    called(at_glUniform3i);
}

void KESTRANO_GLAPI worst_glUniform4i(GLint, GLint, GLint, GLint, GLint) {
    called(at_glUniform4i);
}

// GL reads count whole matrices: they must be the first count * 16 elements of the caller's array, and the
// array must hold them all.
void KESTRANO_GLAPI worst_glUniformMatrix4fv(GLint, GLsizei count, GLboolean transpose, const GLfloat* value) {
    constexpr const char* entry = "glUniformMatrix4fv";
    called(at_glUniformMatrix4fv);
    const auto& expected = s().expect.matrices;
    if (!expected) return fault(entry, "matrices the command was not given");
    if (count < 1) return fault(entry, "count " + std::to_string(count));
    const auto held = static_cast<int64_t>(expected->held.size()) / 16;
    if (count > held || count > expected->asked)
        return fault(entry, "count " + std::to_string(count) + " beyond the " + std::to_string(held) +
                                " matrices the caller's array holds or the " + std::to_string(expected->asked) +
                                " asked for");
    if (value == nullptr) return fault(entry, "no values");
    if (!sameBits(value, expected->held.data(), static_cast<std::size_t>(count) * 16))
        fault(entry, "the matrices are not the caller's elements");
    if (transpose != expected->transpose) fault(entry, "transpose is not the caller's low 8 bits");
}

// ---------------------------------------------------------------------------------------------------------
// Vertex attributes

// The current value has four components; every other query one. GL writes four either way.
void KESTRANO_GLAPI worst_glGetVertexAttribfv(GLuint, GLenum, GLfloat* params) {
    called(at_glGetVertexAttribfv);
    writeValues("glGetVertexAttribfv", params, 4);
}

void KESTRANO_GLAPI worst_glGetVertexAttribiv(GLuint, GLenum, GLint* params) {
    called(at_glGetVertexAttribiv);
    writeValues("glGetVertexAttribiv", params, 4);
}

void KESTRANO_GLAPI worst_glBindAttribLocation(GLuint, GLuint, const GLchar* name) {
    called(at_glBindAttribLocation);
    readName("glBindAttribLocation", name);
}

void KESTRANO_GLAPI worst_glDisableVertexAttribArray(GLuint) {
    called(at_glDisableVertexAttribArray);
}

void KESTRANO_GLAPI worst_glEnableVertexAttribArray(GLuint) {
    called(at_glEnableVertexAttribArray);
}

void KESTRANO_GLAPI worst_glGetActiveAttrib(GLuint, GLuint, GLsizei bufSize, GLsizei* length, GLint* size,
                                            GLenum* type, GLchar* name) {
    called(at_glGetActiveAttrib);
    writeActive("glGetActiveAttrib", bufSize, length, size, type, name);
}

GLint KESTRANO_GLAPI worst_glGetAttribLocation(GLuint, const GLchar* name) {
    called(at_glGetAttribLocation);
    readName("glGetAttribLocation", name);
    return s().knobs.answer;
}

void KESTRANO_GLAPI worst_glVertexAttrib1f(GLuint, GLfloat) {
    called(at_glVertexAttrib1f);
}

void KESTRANO_GLAPI worst_glVertexAttrib2f(GLuint, GLfloat, GLfloat) {
    called(at_glVertexAttrib2f);
}

void KESTRANO_GLAPI worst_glVertexAttrib3f(GLuint, GLfloat, GLfloat, GLfloat) {
    called(at_glVertexAttrib3f);
}

void KESTRANO_GLAPI worst_glVertexAttrib4f(GLuint, GLfloat, GLfloat, GLfloat, GLfloat) {
    called(at_glVertexAttrib4f);
}

// GL reads four floats: the caller's first ones, then the defaults 0, 0, 0, 1 for those it lacks.
void KESTRANO_GLAPI worst_glVertexAttrib4fv(GLuint, const GLfloat* v) {
    constexpr const char* entry = "glVertexAttrib4fv";
    called(at_glVertexAttrib4fv);
    if (!s().expect.attrib) return fault(entry, "values the command was not given");
    if (v == nullptr) return fault(entry, "no values");
    if (!sameBits(v, s().expect.attrib->data(), 4)) fault(entry, "the four values are not the caller's and the defaults");
}

WglBool KESTRANO_GLAPI worst_wglSwapIntervalEXT(int) {
    called(at_wglSwapIntervalEXT);
    return s().knobs.answer;
}

}  // namespace

}  // namespace worstgl

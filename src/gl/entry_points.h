// The GL functions the commands call, fetched by name from the current rendering context.
//
// KESTRANO_GL_ENTRY_POINTS is the one list of them. Each row gives the return type, the exact name
// passed to the resolver, the parameter declarations and the argument names; from it come the field
// types and fields of GlEntryPoints, the names looked up by Prepare, and the fake and null GLs of the
// tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define KESTRANO_GLAPI __stdcall
#else
#define KESTRANO_GLAPI
#endif

namespace kestrano {

using GLenum = uint32_t;
using GLuint = uint32_t;
using GLint = int32_t;
using GLsizei = int32_t;
using GLboolean = uint8_t;
using GLfloat = float;
using GLchar = char;
using WglBool = int32_t;

// clang-format off
#define KESTRANO_GL_ENTRY_POINTS(X) \
    /* shader objects */ \
    X(GLuint, glCreateShader, (GLenum type), (type)) \
    X(void, glDeleteShader, (GLuint shader), (shader)) \
    X(GLboolean, glIsShader, (GLuint shader), (shader)) \
    X(void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source), \
      (shader, bufSize, length, source)) \
    X(void, glCompileShader, (GLuint shader), (shader)) \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params)) \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog), \
      (shader, bufSize, length, infoLog)) \
    /* shader sources */ \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length), \
      (shader, count, string, length)) \
    /* program objects */ \
    X(GLuint, glCreateProgram, (), ()) \
    X(void, glDeleteProgram, (GLuint program), (program)) \
    X(GLboolean, glIsProgram, (GLuint program), (program)) \
    X(void, glValidateProgram, (GLuint program), (program)) \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader)) \
    X(void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders), \
      (program, maxCount, count, shaders)) \
    X(void, glDetachShader, (GLuint program, GLuint shader), (program, shader)) \
    X(void, glLinkProgram, (GLuint program), (program)) \
    X(void, glUseProgram, (GLuint program), (program)) \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params)) \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog), \
      (program, bufSize, length, infoLog)) \
    /* uniforms */ \
    X(void, glGetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, \
      GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name)) \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name)) \
    X(void, glGetUniformfv, (GLuint program, GLint location, GLfloat* params), (program, location, params)) \
    X(void, glGetUniformiv, (GLuint program, GLint location, GLint* params), (program, location, params)) \
    X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0)) \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1)) \
    X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2)) \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), \
      (location, v0, v1, v2, v3)) \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0)) \
    X(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1)) \
    X(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2)) \
    X(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3), (location, v0, v1, v2, v3)) \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), \
      (location, count, transpose, value)) \
    /* vertex attributes */ \
    X(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat* params), (index, pname, params)) \
    X(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint* params), (index, pname, params)) \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name)) \
    X(void, glDisableVertexAttribArray, (GLuint index), (index)) \
    X(void, glEnableVertexAttribArray, (GLuint index), (index)) \
    X(void, glGetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, \
      GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name)) \
    X(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name)) \
    X(void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x)) \
    X(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y)) \
    X(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z)) \
    X(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w)) \
    X(void, glVertexAttrib4fv, (GLuint index, const GLfloat* v), (index, v)) \
    /* swap interval of the current context (optional extension) */ \
    X(WglBool, wglSwapIntervalEXT, (int interval), (interval))
// clang-format on

struct GlEntryPoints {
#define KESTRANO_GL_FIELD(ret, name, params, args) ret(KESTRANO_GLAPI* name) params;
    KESTRANO_GL_ENTRY_POINTS(KESTRANO_GL_FIELD)
#undef KESTRANO_GL_FIELD
};

#define KESTRANO_GL_COUNT_ONE(ret, name, params, args) +1
constexpr int kGlEntryPointCount = 0 KESTRANO_GL_ENTRY_POINTS(KESTRANO_GL_COUNT_ONE);
#undef KESTRANO_GL_COUNT_ONE

// Null until the first Prepare; every field null where the context lacks the function.
extern GlEntryPoints gl;

// Whether the current context has every one of the entry points given: the one test of an entry point, so
// that a command whose GL function is missing does nothing at all.
template <typename... Function>
bool present(Function... entryPoints) {
    return (... && (entryPoints != nullptr));
}

// Answers the address of a named GL function for the current context, or null.
using GlResolver = void* (*)(const char* name);

// Fetches every entry point through `resolve`, overwriting the table. True when glCreateShader was found;
// otherwise ErrorText holds the failure message.
bool prepareEntryPoints(GlResolver resolve);

// The error text the host reads after a failed Prepare: empty, or the failure message (not terminated).
struct ErrorTextView {
    const char* bytes;
    std::size_t length;
};
ErrorTextView errorText();

}  // namespace kestrano

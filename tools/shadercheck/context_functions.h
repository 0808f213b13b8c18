// GL functions past OpenGL 1.1 (texture units, framebuffers) are not exported by the system's GL library:
// the host fetches them from the current context, as it fetches any extension. The list below is the one
// place that names them.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

#ifndef APIENTRY
#define APIENTRY
#endif

namespace shadercheck {

// What the functions give: texture units (OpenGL 1.3, so every context the plugin works on) and
// framebuffer objects (OpenGL 3.0 or an extension), which only drawing offscreen and passes need; sampler
// objects (OpenGL 3.3), with which an effect's passes sample one texture each in its own way.
enum class ContextFeature { TextureUnits, Framebuffers, Samplers };

// clang-format off
#define SHADERCHECK_CONTEXT_FUNCTIONS(X) \
    X(TextureUnits, void, glActiveTexture, (GLenum texture)) \
    X(Framebuffers, void, glGenFramebuffers, (GLsizei count, GLuint* framebuffers)) \
    X(Framebuffers, void, glBindFramebuffer, (GLenum target, GLuint framebuffer)) \
    X(Framebuffers, void, glDeleteFramebuffers, (GLsizei count, const GLuint* framebuffers)) \
    X(Framebuffers, void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
    X(Framebuffers, void, glGenRenderbuffers, (GLsizei count, GLuint* renderbuffers)) \
    X(Framebuffers, void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer)) \
    X(Framebuffers, void, glDeleteRenderbuffers, (GLsizei count, const GLuint* renderbuffers)) \
    X(Framebuffers, void, glRenderbufferStorage, (GLenum target, GLenum format, GLsizei width, GLsizei height)) \
    X(Framebuffers, void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer)) \
    X(Framebuffers, GLenum, glCheckFramebufferStatus, (GLenum target)) \
    X(Framebuffers, void, glGenerateMipmap, (GLenum target)) \
    X(Samplers, void, glGenSamplers, (GLsizei count, GLuint* samplers)) \
    X(Samplers, void, glDeleteSamplers, (GLsizei count, const GLuint* samplers)) \
    X(Samplers, void, glBindSampler, (GLuint unit, GLuint sampler)) \
    X(Samplers, void, glSamplerParameteri, (GLuint sampler, GLenum name, GLint value))
// clang-format on

// The enumerants that go with them.
constexpr GLenum kTexture0 = 0x84C0, kMaxTextureImageUnits = 0x8872, kFramebuffer = 0x8D40, kRenderbuffer = 0x8D41,
                 kColorAttachment0 = 0x8CE0, kFramebufferComplete = 0x8CD5, kRgba8 = 0x8058, kRgba32f = 0x8814,
                 kClampToEdge = 0x812F, kR8 = 0x8229, kRed = 0x1903, kSrgb8Alpha8 = 0x8C43;

struct ContextFunctions {
#define SHADERCHECK_CONTEXT_FUNCTION_FIELD(feature, result, name, parameters) result(APIENTRY* name) parameters = nullptr;
    SHADERCHECK_CONTEXT_FUNCTIONS(SHADERCHECK_CONTEXT_FUNCTION_FIELD)
#undef SHADERCHECK_CONTEXT_FUNCTION_FIELD
};

// The functions of the current context; null where it lacks one.
ContextFunctions fetchContextFunctions();

// Throws std::runtime_error naming the first function of the feature that the context lacks.
void requireContextFeature(const ContextFunctions& functions, ContextFeature feature);

}  // namespace shadercheck

// The GL enumerants the plugin deals in.
//
// KESTRANO_GL_CONSTANTS is the one list of them, in the order the host registers them as the integer
// constants host programs name (the order is part of the vocabulary: rows are appended, never moved). From
// it come the registration's table and the constants the handlers, benchmarks and fuzzer use (the corpus
// encoder reads this list too; the tools, as host programs, take them from the registered vocabulary).
#pragma once

#include "gl/entry_points.h"

// clang-format off
#define KESTRANO_GL_CONSTANTS(X) \
    X(GL_SHADING_LANGUAGE_VERSION, 0x8B8C) \
    X(GL_FRAGMENT_SHADER, 0x8B30) \
    X(GL_VERTEX_SHADER, 0x8B31) \
    X(GL_SHADER_SOURCE_LENGTH, 0x8B88) \
    X(GL_INFO_LOG_LENGTH, 0x8B84) \
    X(GL_SHADER_TYPE, 0x8B4F) \
    X(GL_DELETE_STATUS, 0x8B80) \
    X(GL_COMPILE_STATUS, 0x8B81) \
    X(GL_LINK_STATUS, 0x8B82) \
    X(GL_VALIDATE_STATUS, 0x8B83) \
    X(GL_ATTACHED_SHADERS, 0x8B85) \
    X(GL_ACTIVE_ATTRIBUTES, 0x8B89) \
    X(GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, 0x8B8A) \
    X(GL_ACTIVE_UNIFORMS, 0x8B86) \
    X(GL_ACTIVE_UNIFORM_MAX_LENGTH, 0x8B87) \
    X(GL_FLOAT, 0x1406) \
    X(GL_FLOAT_VEC2, 0x8B50) \
    X(GL_FLOAT_VEC3, 0x8B51) \
    X(GL_FLOAT_VEC4, 0x8B52) \
    X(GL_INT, 0x1404) \
    X(GL_INT_VEC2, 0x8B53) \
    X(GL_INT_VEC3, 0x8B54) \
    X(GL_INT_VEC4, 0x8B55) \
    X(GL_BOOL, 0x8B56) \
    X(GL_BOOL_VEC2, 0x8B57) \
    X(GL_BOOL_VEC3, 0x8B58) \
    X(GL_BOOL_VEC4, 0x8B59) \
    X(GL_FLOAT_MAT2, 0x8B5A) \
    X(GL_FLOAT_MAT3, 0x8B5B) \
    X(GL_FLOAT_MAT4, 0x8B5C) \
    X(GL_SAMPLER_1D, 0x8B5D) \
    X(GL_SAMPLER_2D, 0x8B5E) \
    X(GL_SAMPLER_3D, 0x8B5F) \
    X(GL_SAMPLER_CUBE, 0x8B60) \
    X(GL_SAMPLER_1D_SHADOW, 0x8B61) \
    X(GL_SAMPLER_2D_SHADOW, 0x8B62) \
    X(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, 0x889F) \
    X(GL_VERTEX_ATTRIB_ARRAY_ENABLED, 0x8622) \
    X(GL_VERTEX_ATTRIB_ARRAY_SIZE, 0x8623) \
    X(GL_VERTEX_ATTRIB_ARRAY_STRIDE, 0x8624) \
    X(GL_VERTEX_ATTRIB_ARRAY_TYPE, 0x8625) \
    X(GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, 0x886A) \
    X(GL_CURRENT_VERTEX_ATTRIB, 0x8626)
// clang-format on

namespace kestrano {

#define KESTRANO_GL_CONSTANT(name, value) constexpr GLenum name = value;
KESTRANO_GL_CONSTANTS(KESTRANO_GL_CONSTANT)
#undef KESTRANO_GL_CONSTANT

}  // namespace kestrano

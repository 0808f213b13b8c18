// The GL functions the checked plugin asks beyond the plugin's own (gl/entry_points.h): OpenGL 1.1's error
// flag and integer state. The Windows GL library exports these itself and wglGetProcAddress does not hand
// them out, so each platform provides them its own way (checked/platform.h).
//
// KESTRANO_CHECK_GL_FUNCTIONS is their one list, in the form of the plugin's: from it come the fields of
// CheckFunctions, the names resolved, and the fake and worst GLs' versions of them.
#pragma once

#include "gl/entry_points.h"

// clang-format off
#define KESTRANO_CHECK_GL_FUNCTIONS(X) \
    X(GLenum, glGetError, (), ()) \
    X(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))
// clang-format on

namespace kestrano {
namespace checked {

struct CheckFunctions {
#define KESTRANO_CHECK_FIELD(ret, name, params, args) ret(KESTRANO_GLAPI* name) params;
    KESTRANO_CHECK_GL_FUNCTIONS(KESTRANO_CHECK_FIELD)
#undef KESTRANO_CHECK_FIELD
};

// Null until resolved; every field null while any is missing.
extern CheckFunctions checkGl;

// Fetches every function of the list through `resolve`: true when all were found, otherwise all stay null.
bool resolveCheckFunctions(GlResolver resolve);

}  // namespace checked
}  // namespace kestrano

#include "null_gl.h"

#include "gl/entry_points.h"
#include "refhost/gl_functions.h"

// The parameters are named in the list the functions come from, and none of them is used.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace nullgl {

namespace {

using namespace kestrano;

// One function per entry point, each its own symbol (the build keeps the compiler from folding identical
// bodies), so that a profile can tell every GL call apart from the plugin's code.
struct NullFunctions {
#define NULL_GL_FUNCTION(ret, name, params, args) \
    static ret KESTRANO_GLAPI name params { return ret(); }
    KESTRANO_GL_ENTRY_POINTS(NULL_GL_FUNCTION)
#undef NULL_GL_FUNCTION
};

}  // namespace

void* resolve(const char* name) {
    return refhost::GlFunctions<NullFunctions>::find(name);
}

}  // namespace nullgl

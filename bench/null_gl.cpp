#include "null_gl.h"

#include <cstring>

#include "gl/entry_points.h"

// The parameters are named in the list the functions come from, and none of them is used.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace nullgl {

using namespace kestrano;

// One function per entry point, each its own symbol (the build keeps the compiler from folding identical
// bodies), so that a profile can tell every GL call apart from the plugin's code.
#define NULL_GL_FUNCTION(ret, name, params, args) \
    ret KESTRANO_GLAPI name params { return ret(); }
KESTRANO_GL_ENTRY_POINTS(NULL_GL_FUNCTION)
#undef NULL_GL_FUNCTION

namespace {

struct Entry {
    const char* name;
    void* address;
};

#define NULL_GL_ENTRY(ret, name, params, args) {#name, reinterpret_cast<void*>(&nullgl::name)},
const Entry kEntries[] = {KESTRANO_GL_ENTRY_POINTS(NULL_GL_ENTRY)};
#undef NULL_GL_ENTRY

}  // namespace

void* resolve(const char* name) {
    for (const Entry& entry : kEntries)
        if (std::strcmp(entry.name, name) == 0) return entry.address;
    return nullptr;
}

}  // namespace nullgl

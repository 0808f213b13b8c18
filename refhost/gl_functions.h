// The GLs of the harness (the recording fake of the unit tests, the null GL of the benchmarks, the fuzzer's
// worst GL) as the plugin's resolver seam takes them: each is a struct with one static function per entry
// point of the plugin's list, named as the entry point, and this table finds them by name. The fake and the
// worst GL have OpenGL 1.1's functions for the checked plugin too (CheckGlFunctions).
#pragma once

#include <cstring>

#include "checked/check_functions.h"
#include "gl/entry_points.h"

namespace refhost {

struct GlFunction {
    const char* name;
    void* address;
};

template <typename Gl>
struct GlFunctions {
    // In the order of the list.
    static inline const GlFunction kList[] = {
#define REFHOST_GL_FUNCTION_ROW(ret, name, params, args) {#name, reinterpret_cast<void*>(&Gl::name)},
        KESTRANO_GL_ENTRY_POINTS(REFHOST_GL_FUNCTION_ROW)
#undef REFHOST_GL_FUNCTION_ROW
    };

    // The place in the list of the entry point called `name`; -1 for a name that is not on it.
    static int placeOf(const char* name) {
        for (int i = 0; i < kestrano::kGlEntryPointCount; ++i)
            if (std::strcmp(kList[i].name, name) == 0) return i;
        return -1;
    }

    // The resolver's answer: the function called `name`, or null.
    static void* find(const char* name) {
        const int place = name != nullptr ? placeOf(name) : -1;
        return place >= 0 ? kList[place].address : nullptr;
    }
};

// The same for OpenGL 1.1's functions that only the checked plugin asks for (checked/check_functions.h).
template <typename Gl>
struct CheckGlFunctions {
    static inline const GlFunction kList[] = {
#define REFHOST_CHECK_FUNCTION_ROW(ret, name, params, args) {#name, reinterpret_cast<void*>(&Gl::name)},
        KESTRANO_CHECK_GL_FUNCTIONS(REFHOST_CHECK_FUNCTION_ROW)
#undef REFHOST_CHECK_FUNCTION_ROW
    };

    static void* find(const char* name) {
        if (name == nullptr) return nullptr;
        for (const GlFunction& function : kList)
            if (std::strcmp(function.name, name) == 0) return function.address;
        return nullptr;
    }
};

}  // namespace refhost

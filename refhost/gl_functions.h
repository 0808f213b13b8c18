// The GLs of the harness (the recording fake of the unit tests, the null GL of the benchmarks, the fuzzer's
// worst GL) as the plugin's resolver seam takes them: each is a struct with one static function per entry
// point of the plugin's list, named as the entry point, and this table finds them by name.
#pragma once

#include <cstring>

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

}  // namespace refhost

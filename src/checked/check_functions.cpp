/*
 * Resolves the checked plugin's extra GL functions through the caller's resolver into the shared
 * checkGl table, installing either all of them or none.
 */
#include "checked/check_functions.h"

namespace kestrano {
namespace checked {

CheckFunctions checkGl;

bool resolveCheckFunctions(GlResolver resolve) {
    CheckFunctions found;
#define KESTRANO_CHECK_FETCH(ret, name, params, args) \
    found.name = reinterpret_cast<ret(KESTRANO_GLAPI*) params>(resolve(#name));
    KESTRANO_CHECK_GL_FUNCTIONS(KESTRANO_CHECK_FETCH)
#undef KESTRANO_CHECK_FETCH
#define KESTRANO_CHECK_FOUND(ret, name, params, args) &&found.name != nullptr
    const bool all = true KESTRANO_CHECK_GL_FUNCTIONS(KESTRANO_CHECK_FOUND);
#undef KESTRANO_CHECK_FOUND
    // Because the table holds all the pointers or none, a caller that finds one pointer set may
    // rely on the others.
    checkGl = all ? found : CheckFunctions{};
    return all;
}

}  // namespace checked
}  // namespace kestrano

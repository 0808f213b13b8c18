/*
 * Fills a ContextFunctions with every function the header's list names, asking the current GL
 * context for each by name, and lets a caller demand that all functions of one feature were found.
 */
#include "context_functions.h"

#include <stdexcept>
#include <string>

#if !defined(_WIN32)
#include <EGL/egl.h>
#endif

namespace shadercheck {
namespace {

void* contextFunction(const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(wglGetProcAddress(name));
#else
    return reinterpret_cast<void*>(eglGetProcAddress(name));
#endif
}

}  // namespace

ContextFunctions fetchContextFunctions() {
    ContextFunctions functions;
// Each entry of the list expands to one assignment, so a missing function simply stays null.
#define SHADERCHECK_FETCH_CONTEXT_FUNCTION(feature, result, name, parameters) \
    functions.name = reinterpret_cast<decltype(functions.name)>(contextFunction(#name));
    SHADERCHECK_CONTEXT_FUNCTIONS(SHADERCHECK_FETCH_CONTEXT_FUNCTION)
#undef SHADERCHECK_FETCH_CONTEXT_FUNCTION
    return functions;
}

void requireContextFeature(const ContextFunctions& functions, ContextFeature feature) {
// Tests run in list order, so the error names the first missing function of that feature only.
#define SHADERCHECK_REQUIRE_CONTEXT_FUNCTION(functionFeature, result, name, parameters) \
    if (ContextFeature::functionFeature == feature && functions.name == nullptr)         \
        throw std::runtime_error("the GL context lacks " #name);
    SHADERCHECK_CONTEXT_FUNCTIONS(SHADERCHECK_REQUIRE_CONTEXT_FUNCTION)
#undef SHADERCHECK_REQUIRE_CONTEXT_FUNCTION
}

}  // namespace shadercheck

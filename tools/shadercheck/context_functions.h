// GL functions past OpenGL 1.1 (framebuffers, texture units) are not exported by the system's GL library:
// the host fetches them from the current context, as it fetches any extension.
#pragma once

#include <stdexcept>
#include <string>

namespace shadercheck {

// The named function of the current context, or null.
void* contextFunction(const char* name);

// Throws std::runtime_error when the current context lacks the function.
template <typename Function>
void fetchContextFunction(Function& function, const char* name) {
    function = reinterpret_cast<Function>(contextFunction(name));
    if (function == nullptr) throw std::runtime_error(std::string("the GL context lacks ") + name);
}

}  // namespace shadercheck

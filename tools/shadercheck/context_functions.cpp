#include "context_functions.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <EGL/egl.h>
#endif

namespace shadercheck {

void* contextFunction(const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(wglGetProcAddress(name));
#else
    return reinterpret_cast<void*>(eglGetProcAddress(name));
#endif
}

}  // namespace shadercheck

// The state of a headless context on each platform. gl_context.cpp builds one through open(); the platform's
// own file (gl_context_win32.cpp, gl_context_egl.cpp) says how it opens, becomes current and closes.
#pragma once

#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <EGL/egl.h>
#endif

#include "refhost/reference_host.h"

namespace refhost {

struct HeadlessGlContext::Impl {
#if defined(_WIN32)
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC renderingContext = nullptr;
#else
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
#endif
    ~Impl();
    // An empty string on success, else what failed. The context is current on the calling thread after it.
    std::string open();
};

}  // namespace refhost

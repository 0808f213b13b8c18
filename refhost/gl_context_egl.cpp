// An EGL context without any surface, on Mesa's surfaceless platform: no display server is needed, and the
// context is a desktop GL compatibility one like the WGL contexts the Windows host draws with.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "refhost/gl_context_impl.h"

namespace refhost {

namespace {

std::string failure(const char* step) {
    return std::string(step) + " failed with EGL error " + std::to_string(eglGetError());
}

EGLDisplay surfacelessDisplay() {
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// Any config that renders desktop GL; the context never draws to a surface, so none is needed at all when
// the driver offers no such config.
EGLConfig openGlConfig(EGLDisplay display) {
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = EGL_NO_CONFIG_KHR;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return EGL_NO_CONFIG_KHR;
    return config;
}

}  // namespace

// The display stays initialised: other contexts of the program share it.
HeadlessGlContext::Impl::~Impl() {
    if (context == EGL_NO_CONTEXT) return;
    if (eglGetCurrentContext() == context) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
}

std::string HeadlessGlContext::Impl::open() {
    display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return failure("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)");
    if (!eglInitialize(display, nullptr, nullptr)) return failure("eglInitialize");
    if (!eglBindAPI(EGL_OPENGL_API)) return failure("eglBindAPI(EGL_OPENGL_API)");
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    context = eglCreateContext(display, openGlConfig(display), EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return failure("eglCreateContext");
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return failure("eglMakeCurrent");
    return std::string();
}

void HeadlessGlContext::makeCurrent() {
    eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context);
}

void HeadlessGlContext::releaseCurrent() {
    const EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace refhost

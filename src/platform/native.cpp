// The Linux stand-in for the Windows platform: GL through whichever of EGL or GLX has a context current.
#include <EGL/egl.h>
#include <GL/glx.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace kestrano {
namespace platform {

const char kPathSeparator = '/';
const char kForeignPathSeparator = '\\';

namespace {

// The swap-interval extension is a Windows one; these give it the same meaning on EGL and GLX contexts.
int eglSwapIntervalShim(int interval) {
    return eglSwapInterval(eglGetCurrentDisplay(), interval);
}

using GlxSwapIntervalMesa = int (*)(unsigned);
GlxSwapIntervalMesa glxSwapIntervalMesa = nullptr;

int glxSwapIntervalShim(int interval) {
    return glxSwapIntervalMesa(static_cast<unsigned>(interval)) == 0;
}

void* resolveForGlx(const char* name) {
    const auto* glName = reinterpret_cast<const GLubyte*>(name);
    if (std::strcmp(name, "wglSwapIntervalEXT") != 0) return reinterpret_cast<void*>(glXGetProcAddressARB(glName));
    glxSwapIntervalMesa = reinterpret_cast<GlxSwapIntervalMesa>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
    return glxSwapIntervalMesa != nullptr ? reinterpret_cast<void*>(glxSwapIntervalShim) : nullptr;
}

}  // namespace

void* resolveGlFunction(const char* name) {
    // eglGetProcAddress answers even without a current context, so the context is checked first.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        if (std::strcmp(name, "wglSwapIntervalEXT") == 0) return reinterpret_cast<void*>(eglSwapIntervalShim);
        return reinterpret_cast<void*>(eglGetProcAddress(name));
    }
    if (glXGetCurrentContext() != nullptr) return resolveForGlx(name);
    return nullptr;
}

void changeDirectory(const char* path) {
    char* turned = withPlatformSeparators(path);
    if (turned == nullptr) return;
    (void)chdir(turned);
    std::free(turned);
}

bool isRegularFile(std::FILE* file, int64_t* size) {
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    *size = status.st_size;
    return true;
}

}  // namespace platform
}  // namespace kestrano

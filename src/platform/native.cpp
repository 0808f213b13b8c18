// The Linux stand-in for the Windows platform: GL through whichever of EGL or GLX has a context current.
#include <EGL/egl.h>
#include <GL/glx.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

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

// A path without backslashes is entered as it stands. One with them is turned on the stack: a path as long
// as the system allows fits there; a longer one names no directory that can be entered, and the current
// directory stays as it was.
void changeDirectory(const char* path) {
    if (std::strchr(path, kForeignPathSeparator) == nullptr) {
        (void)chdir(path);
        return;
    }
    char copy[PATH_MAX];
    const std::size_t length = strnlen(path, sizeof(copy));
    if (length == sizeof(copy)) return;
    for (std::size_t i = 0; i <= length; ++i) copy[i] = path[i] == kForeignPathSeparator ? kPathSeparator : path[i];
    (void)chdir(copy);
}

std::FILE* openRegularFile(const char* path, int64_t* size) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    // The whole file is read in one call: straight into the caller's block, with no buffer of the stream's
    // own to allocate and copy through.
    std::setvbuf(file, nullptr, _IONBF, 0);
    *size = status.st_size;
    return file;
}

}  // namespace platform
}  // namespace kestrano

// A WGL context on a window that is never shown, with the pixel format of an ordinary GL window.
#include "refhost/gl_context_impl.h"
#include "refhost/gl_pixel_format_win32.h"
#include "refhost/system_error_win32.h"

namespace refhost {

namespace {

// The class every hidden window of the program is created with; registerWindowClass registers it
// and open passes the same name to CreateWindowA.
constexpr char kWindowClass[] = "KestranoRefhostGlWindow";

// CS_OWNDC gives each window a device context of its own that keeps the pixel format set on it,
// and DefWindowProcA answers every message, since the window is created without WS_VISIBLE and
// never shown.
bool registerWindowClass() {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    // A second context in the same program finds the class already there.
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Must run right after the failing step, before any other call can overwrite the thread's last
// error code.
std::string failure(const char* step) {
    return std::string(step) + " failed: " + systemErrorText(GetLastError());
}

}  // namespace

// ChoosePixelFormat answers the driver's closest match, or 0 when it has none; a device context
// takes a pixel format only once, so this is done before the rendering context is created.
bool setGlPixelFormat(HDC deviceContext) {
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 24;
    format.cStencilBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;
    const int chosen = ChoosePixelFormat(deviceContext, &format);
    return chosen != 0 && SetPixelFormat(deviceContext, chosen, &format);
}

// Releases in reverse order of open, and each step is guarded because open may have stopped
// partway and left the later members null; a rendering context still current on this thread is
// detached before deletion.
HeadlessGlContext::Impl::~Impl() {
    if (renderingContext != nullptr) {
        if (wglGetCurrentContext() == renderingContext) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(renderingContext);
    }
    if (deviceContext != nullptr) ReleaseDC(window, deviceContext);
    if (window != nullptr) DestroyWindow(window);
}

// On an early return the members already set stay in place for the destructor to release.
std::string HeadlessGlContext::Impl::open() {
    if (!registerWindowClass()) return failure("RegisterClassA");
    window = CreateWindowA(kWindowClass, "refhost", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                           0, 64, 64, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) return failure("CreateWindowA");
    deviceContext = GetDC(window);
    if (deviceContext == nullptr) return failure("GetDC");

    if (!setGlPixelFormat(deviceContext)) return failure("SetPixelFormat");

    renderingContext = wglCreateContext(deviceContext);
    if (renderingContext == nullptr) return failure("wglCreateContext");
    if (!wglMakeCurrent(deviceContext, renderingContext)) return failure("wglMakeCurrent");
    return std::string();
}

// The result is not checked, so a failure leaves the previous context current.
void HeadlessGlContext::makeCurrent() {
    wglMakeCurrent(impl_->deviceContext, impl_->renderingContext);
}

// Detaches whatever context is current on the calling thread, not only this one.
void HeadlessGlContext::releaseCurrent() {
    wglMakeCurrent(nullptr, nullptr);
}

}  // namespace refhost

// The live preview's window on Windows: a visible Win32 window with a double-buffered WGL context of its own,
// on which the plugin is prepared as on the hidden one of the check. What the preview does with it is
// preview.cpp's.
#include "preview.h"

#include <windows.h>
#include <GL/gl.h>

#include <memory>
#include <string>

#include "refhost/gl_pixel_format_win32.h"
#include "refhost/system_error_win32.h"

namespace shadercheck {
namespace {

// The tests find the window by this class.
constexpr char kWindowClass[] = "shadercheck preview";
// The same style sizes the window at creation and in WM_GETMINMAXINFO, so the outer sizes computed
// from a client size match the frame Windows draws.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

// Reads GetLastError, so it must run right after the failing call, before any other API call can
// overwrite the code.
std::string lastError(const char* step) {
    return std::string(step) + " failed: " + refhost::systemErrorText(GetLastError());
}

class Win32Window : public PreviewWindow {
public:
    // Registers the class, creates the window, takes its device context, sets the pixel format,
    // then creates and makes current the WGL context, and shows the window only once all of these
    // succeed; each failure throws UsageError.
    Win32Window(int clientWidth, int clientHeight) {
        if (!registerClass()) throw UsageError("cannot open the window: " + lastError("RegisterClassA"));
        // AdjustWindowRect grows this client rectangle by the borders and title bar, so a 256 by
        // 256 request yields a larger outer window whose client area is 256 by 256.
        RECT frame = {0, 0, clientWidth, clientHeight};
        AdjustWindowRect(&frame, kWindowStyle, FALSE);
        // `this` travels as the create parameter; procedure stores it at WM_NCCREATE so later
        // messages reach this object.
        window_ = CreateWindowA(kWindowClass, "shadercheck", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), this);
        if (window_ == nullptr) throw UsageError("cannot open the window: " + lastError("CreateWindowA"));
        deviceContext_ = GetDC(window_);
        if (!refhost::setGlPixelFormat(deviceContext_))
            throw UsageError("cannot give the window a GL pixel format: " + lastError("SetPixelFormat"));
        renderingContext_ = wglCreateContext(deviceContext_);
        if (renderingContext_ == nullptr || !wglMakeCurrent(deviceContext_, renderingContext_))
            throw UsageError("cannot create the window's GL context: " + lastError("wglCreateContext"));
        ShowWindow(window_, SW_SHOW);
    }

    // Unbinds the context before deleting it, and releases the device context before destroying
    // the window, the reverse of creation.
    ~Win32Window() override {
        if (renderingContext_ != nullptr) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(renderingContext_);
        }
        if (deviceContext_ != nullptr) ReleaseDC(window_, deviceContext_);
        if (window_ != nullptr) DestroyWindow(window_);
    }

    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Drains every pending message without blocking; procedure may clear open_ or set
    // restartAsked_ meanwhile, so the result reflects this frame's input.
    bool handleEvents() override {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return open_;
    }

    void clientSize(int* width, int* height) const override {
        RECT client = {};
        GetClientRect(window_, &client);
        *width = client.right - client.left;
        *height = client.bottom - client.top;
    }

    // Client y grows downward; it is flipped to count from the bottom. With height 256, the top
    // row gives 255 and the bottom row 0; a cursor outside the window gives values beyond that
    // range.
    void cursor(int height, double* x, double* y) const override {
        POINT point = {};
        GetCursorPos(&point);
        ScreenToClient(window_, &point);
        *x = point.x;
        *y = height - 1 - point.y;
    }

    // Zero is the window's default framebuffer, whose back buffer present swaps to the screen.
    GLuint framebuffer() const override { return 0; }
    void present() override { SwapBuffers(deviceContext_); }
    void setTitle(const std::string& title) override { SetWindowTextA(window_, title.c_str()); }
    void idle() override { Sleep(10); }

    // Hands out a pending R press once and clears it; several presses between two calls count as
    // one restart.
    bool restartAsked() override {
        const bool asked = restartAsked_;
        restartAsked_ = false;
        return asked;
    }

private:
    static bool registerClass() {
        WNDCLASSA windowClass = {};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClass;
        // A second window in the same process finds the class registered already; that failure
        // counts as success.
        return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Until this message stores the pointer, GWLP_USERDATA holds nothing, so self is null and
        // messages fall through to DefWindowProcA.
        if (message == WM_NCCREATE) {
            auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // Windows keeps a window wide enough for its title bar's buttons; a small --size is honoured all the
        // same, down to one pixel of client area.
        if (message == WM_GETMINMAXINFO) {
            // The outer size of a one-pixel client area becomes the minimum track size; this
            // branch needs no self.
            RECT smallest = {0, 0, 1, 1};
            AdjustWindowRect(&smallest, kWindowStyle, FALSE);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {smallest.right - smallest.left, smallest.bottom - smallest.top};
            return 0;
        }
        // The window stays until the preview ends; closing it only says so.
        if (self != nullptr && (message == WM_CLOSE || (message == WM_KEYDOWN && wParam == VK_ESCAPE))) {
            // Returning without DefWindowProcA keeps WM_CLOSE from destroying the window; only the
            // flag changes.
            self->open_ = false;
            return 0;
        }
        // The virtual-key code of a letter is its uppercase character, whether or not Shift is
        // held.
        if (self != nullptr && message == WM_KEYDOWN && wParam == 'R') {
            self->restartAsked_ = true;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    HDC deviceContext_ = nullptr;
    HGLRC renderingContext_ = nullptr;
    bool open_ = true;
    bool restartAsked_ = false;
};

}  // namespace

// Opening the window makes its GL context current, so the plugin can be prepared on it straight
// away.
std::unique_ptr<PreviewWindow> openPreviewWindow(int width, int height) {
    return std::make_unique<Win32Window>(width, height);
}

}  // namespace shadercheck

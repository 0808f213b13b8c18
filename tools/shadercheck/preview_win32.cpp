// The live preview: a visible Win32 window with its own WGL context, on which the plugin is prepared as on
// the hidden one of the check. Every frame looks at the two files, loads the pair again through the plugin
// when one of them has changed, sets the conventional uniforms of the program on screen and draws it.
#include "preview.h"

#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "check.h"
#include "file_watch.h"
#include "frame.h"
#include "refhost/gl_pixel_format_win32.h"
#include "refhost/system_error_win32.h"
#include "report.h"
#include "uniform_values.h"

namespace shadercheck {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The tests find the window by this class.
constexpr char kWindowClass[] = "shadercheck preview";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

std::string lastError(const char* step) {
    return std::string(step) + " failed: " + refhost::systemErrorText(GetLastError());
}

// A window with a double-buffered WGL context, current on this thread while the window lives.
class PreviewWindow {
public:
    PreviewWindow(int clientWidth, int clientHeight) {
        if (!registerClass()) throw UsageError("cannot open the window: " + lastError("RegisterClassA"));
        RECT frame = {0, 0, clientWidth, clientHeight};
        AdjustWindowRect(&frame, kWindowStyle, FALSE);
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

    ~PreviewWindow() {
        if (renderingContext_ != nullptr) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(renderingContext_);
        }
        if (deviceContext_ != nullptr) ReleaseDC(window_, deviceContext_);
        if (window_ != nullptr) DestroyWindow(window_);
    }

    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // Handles the messages waiting; false once the window has been closed (its close box, or Esc).
    bool handleMessages() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return open_;
    }

    void clientSize(int* width, int* height) const {
        RECT client = {};
        GetClientRect(window_, &client);
        *width = client.right - client.left;
        *height = client.bottom - client.top;
    }

    // The cursor in pixels of the client area, from its bottom left corner.
    void cursor(int height, double* x, double* y) const {
        POINT point = {};
        GetCursorPos(&point);
        ScreenToClient(window_, &point);
        *x = point.x;
        *y = height - 1 - point.y;
    }

    void setTitle(const std::string& title) { SetWindowTextA(window_, title.c_str()); }
    void swapBuffers() { SwapBuffers(deviceContext_); }

private:
    static bool registerClass() {
        WNDCLASSA windowClass = {};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<PreviewWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // Windows keeps a window wide enough for its title bar's buttons; a small --size is honoured all the
        // same, down to one pixel of client area.
        if (message == WM_GETMINMAXINFO) {
            RECT smallest = {0, 0, 1, 1};
            AdjustWindowRect(&smallest, kWindowStyle, FALSE);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {smallest.right - smallest.left, smallest.bottom - smallest.top};
            return 0;
        }
        // The window stays until the preview ends; closing it only says so.
        if (self != nullptr && (message == WM_CLOSE || (message == WM_KEYDOWN && wParam == VK_ESCAPE))) {
            self->open_ = false;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    HDC deviceContext_ = nullptr;
    HGLRC renderingContext_ = nullptr;
    bool open_ = true;
};

std::string clockTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    std::snprintf(text, sizeof(text), "%02u:%02u:%02u.%03u", now.wHour, now.wMinute, now.wSecond,
                  now.wMilliseconds);
    return text;
}

const char* statusOf(const ProgramReport& report) {
    if (!report.vertex.compiled || !report.fragment.compiled) return "compile error";
    return report.linked ? "ok" : "link error";
}

// The names, types and sizes of a program's active uniforms and attributes: what a host program sees of it.
bool sameInterface(const ProgramReport& a, const ProgramReport& b) {
    auto same = [](const std::vector<ActiveVariable>& x, const std::vector<ActiveVariable>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const ActiveVariable& v, const ActiveVariable& w) {
            return v.name == w.name && v.type == w.type && v.size == w.size;
        });
    };
    return same(a.uniforms, b.uniforms) && same(a.attributes, b.attributes);
}

class Preview {
public:
    Preview(refhost::Host& host, const Options& options, const std::vector<TexturePicture>& pictures)
        : host_(host), options_(options), commands_(host), window_(options.frame.width, options.frame.height),
          textures_(pictures), fragmentWatch_(options.fragment) {
        if (!options_.vertex.empty()) vertexWatch_.emplace(options_.vertex);
        if (!host_.prepare()) throw UsageError("the plugin cannot work here: " + pluginErrorText(host_));
        plugin_ = describePlugin(options_.plugin, host_.registry());
        // A driver without the extension leaves the command without effect; the preview runs unsynchronised.
        commands_.run("wglSwapIntervalEXT", {refhost::Arg::integer(1)});
        textures_.upload();
    }

    int run() {
        load(true);
        const Clock::time_point start = Clock::now();
        Clock::time_point second = start;
        int frames = 0, framesThisSecond = 0;
        while (window_.handleMessages() && (options_.frames == 0 || frames < options_.frames)) {
            const bool vertexChanged = vertexWatch_ && vertexWatch_->changed();
            const bool fragmentChanged = fragmentWatch_.changed();
            if (vertexChanged || fragmentChanged) load(false);
            if (!drawFrame(std::chrono::duration<double>(Clock::now() - start).count())) {
                Sleep(10);  // minimised: nothing to draw
                continue;
            }
            ++frames;
            ++framesThisSecond;
            const double elapsed = std::chrono::duration<double>(Clock::now() - second).count();
            if (elapsed >= 1.0) {
                framesPerSecond_ = framesThisSecond / elapsed;
                framesThisSecond = 0;
                second = Clock::now();
                updateTitle();
            }
        }
        finish(frames);
        return lastWorks_ ? 0 : 1;
    }

private:
    // Loads the pair through the plugin and reports it. A pair that works replaces the one on screen; one
    // that does not leaves it there. At the start, a setting the program cannot take is a usage error, as
    // in the check; later it is a warning, since the author may be in the middle of renaming it. A reload
    // prints its status and the compiler's messages; the full report only when what a host program sees of
    // the program (its uniforms and attributes) has changed, or with --verbose.
    void load(bool atStart) {
        ProgramReport report;
        try {
            report = checkProgram(commands_, options_.vertex, options_.fragment);
        } catch (const std::runtime_error& e) {
            if (atStart) throw UsageError(e.what());
            note(std::string(e.what()) + "; waiting for the next save");
            return;
        }
        status_ = statusOf(report);
        lastWorks_ = programWorks(report);
        updateTitle();
        ProgramInputs inputs;
        std::vector<std::string> warnings;
        if (lastWorks_) {
            inputs = ProgramInputs(commands_, report, options_.settings, textures_.feeds());
            if (atStart && !inputs.errors().empty()) throw UsageError(inputs.errors().front());
            warnings = inputs.warnings();
            for (const std::string& error : inputs.errors()) warnings.push_back("not set: " + error);
        }
        note(atStart ? "loaded" : "reloaded: " + std::string(status_));
        const bool full = atStart || options_.verbose || options_.json ||
                          (lastWorks_ && shown_ && !sameInterface(report, shown_->report));
        if (full) {
            printReport(std::cout, options_.json, {plugin_, report, warnings, std::string()});
        } else {
            printDiagnostics(std::cout, report);
            printWarnings(std::cout, warnings);
        }
        std::cout.flush();
        if (!lastWorks_) {
            releaseProgram(commands_, report);
            return;
        }
        commands_.run("glUseProgram", {refhost::Arg::integer(report.program)});
        if (shown_) releaseProgram(commands_, shown_->report);
        shown_ = Shown{report, inputs};
    }

    // False when the window has no area to draw in.
    bool drawFrame(double seconds) {
        FrameInputs inputs = options_.frame;
        window_.clientSize(&inputs.width, &inputs.height);
        if (inputs.width < 1 || inputs.height < 1) return false;
        if (shown_) {
            inputs.time = options_.fixedTime ? options_.frame.time : seconds;
            window_.cursor(inputs.height, &inputs.mouseX, &inputs.mouseY);
            shown_->inputs.apply(commands_, inputs);
            drawFullScreenQuad(inputs.width, inputs.height);
        } else {
            clearFrame(inputs.width, inputs.height);
        }
        if (!options_.png.empty()) lastFrame_ = readFrame(inputs.width, inputs.height);
        window_.swapBuffers();
        return true;
    }

    void updateTitle() {
        const std::string vertex = options_.vertex.empty() ? "built-in vertex shader"
                                                           : fs::path(options_.vertex).filename().string();
        std::string title = "shadercheck - " + vertex + " + " + fs::path(options_.fragment).filename().string() +
                            " - " + status_;
        if (framesPerSecond_ > 0) {
            char rate[32];
            std::snprintf(rate, sizeof(rate), " - %.1f fps", framesPerSecond_);
            title += rate;
        }
        window_.setTitle(title);
    }

    // A time-stamped line between the reports; with --json it goes to the error stream, so that standard
    // output holds only the reports' documents.
    void note(const std::string& text) {
        (options_.json ? std::cerr : std::cout) << "== " << clockTime() << " " << text << "\n" << std::flush;
    }

    void finish(int frames) {
        if (!options_.png.empty()) {
            if (lastFrame_.width == 0) throw UsageError("the window drew no frame: '" + options_.png + "' not written");
            if (!options_.keepAlpha) makeOpaque(lastFrame_);
            writePng(lastFrame_, options_.png);
        }
        if (!options_.png.empty() && !options_.json) std::cout << "frame    " << options_.png << "\n";
        note("closed after " + std::to_string(frames) + " frames");
    }

    // The last pair that worked: the one on screen.
    struct Shown {
        ProgramReport report;
        ProgramInputs inputs;
    };

    refhost::Host& host_;
    const Options& options_;
    Commands commands_;
    PreviewWindow window_;
    Textures textures_;
    std::optional<FileWatch> vertexWatch_;  // none for the built-in vertex shader
    FileWatch fragmentWatch_;
    PluginFacts plugin_;
    std::optional<Shown> shown_;
    std::string status_;                    // of the last pair loaded
    bool lastWorks_ = false;
    double framesPerSecond_ = 0;
    Image lastFrame_;                       // kept only for --png
};

}  // namespace

int runPreview(refhost::Host& host, const Options& options, const std::vector<TexturePicture>& pictures) {
    Preview preview(host, options, pictures);
    return preview.run();
}

}  // namespace shadercheck

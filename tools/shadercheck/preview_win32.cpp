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
#include "scene.h"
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

    // True once after each press of R: the passes and the frame count start again.
    bool restartAsked() {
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
        : host_(host), options_(options), commands_(host), window_(options.frame.width, options.frame.height) {
        if (!host_.prepare()) throw UsageError("the plugin cannot work here: " + pluginErrorText(host_));
        plugin_ = describePlugin(options_.plugin, host_.registry());
        // A driver without the extension leaves the command without effect; the preview runs unsynchronised.
        commands_.run("wglSwapIntervalEXT", {refhost::Arg::integer(1)});
        scene_ = std::make_unique<Scene>(commands_, options_, pictures);
        // Each watch takes its file as it is now, before the first load reads it.
        if (!options_.vertex.empty()) vertexWatch_.emplace(options_.vertex);
        for (size_t program = 0; program < scene_->programCount(); ++program)
            watches_.emplace_back(scene_->fragmentFile(program));
    }

    int run() {
        loadAll(true);
        const Clock::time_point start = Clock::now();
        Clock::time_point second = start;
        int frames = 0, framesThisSecond = 0, frameNumber = 0;
        while (window_.handleMessages() && (options_.frames == 0 || frames < options_.frames)) {
            if (vertexWatch_ && vertexWatch_->changed()) {
                loadAll(false);
            } else {
                for (size_t program = 0; program < watches_.size(); ++program)
                    if (watches_[program].changed()) load(program, false);
            }
            if (window_.restartAsked()) {
                scene_->restart();
                frameNumber = 0;
                note("restarted");
            }
            if (!drawFrame(std::chrono::duration<double>(Clock::now() - start).count(), frameNumber)) {
                Sleep(10);  // minimised: nothing to draw
                continue;
            }
            ++frames;
            ++frameNumber;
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
        return scene_->allWork() ? 0 : 1;
    }

private:
    // At the start, a setting the programs cannot take is a usage error, as in the check; later it is a
    // warning, since the author may be in the middle of renaming it.
    void loadAll(bool atStart) {
        for (size_t program = 0; program < scene_->programCount(); ++program) load(program, atStart);
        if (!atStart) return;
        std::vector<std::string> errors, warnings;
        scene_->inputProblems(errors, warnings);
        if (!errors.empty()) throw UsageError(errors.front());
    }

    // Loads one program through the plugin and reports it. One that works replaces the one on screen; one
    // that does not leaves it there. The first load prints the full report; a reload prints its status and
    // the compiler's messages, and the full report only when what a host program sees of the program (its
    // uniforms and attributes) has changed, or with --verbose.
    void load(size_t program, bool atStart) {
        const ProgramReport* before = scene_->shown(program);
        const std::optional<ProgramReport> shownBefore = before ? std::optional<ProgramReport>(*before) : std::nullopt;
        const ProgramReport* report = nullptr;
        try {
            report = &scene_->load(program);
        } catch (const std::runtime_error& e) {
            if (atStart) throw UsageError(e.what());
            note(std::string(e.what()) + "; waiting for the next save");
            return;
        }
        const std::string pass = scene_->passName(program);
        status_ = std::string(statusOf(*report)) + (pass.empty() || programWorks(*report) ? "" : " in pass " + pass);
        updateTitle();
        if (atStart && program + 1 < scene_->programCount()) return;  // one report, once all are loaded
        note(atStart ? "loaded" : "reloaded" + (pass.empty() ? std::string() : " pass " + pass) + ": " +
                                      statusOf(*report));
        ReportContents contents = sceneReport(plugin_, *scene_);
        std::vector<std::string> errors;
        scene_->inputProblems(errors, contents.warnings);
        if (!atStart)
            for (const std::string& error : errors) contents.warnings.push_back("not set: " + error);
        const bool full = atStart || options_.verbose || options_.json ||
                          (programWorks(*report) && shownBefore && !sameInterface(*report, *shownBefore));
        if (full) {
            printReport(std::cout, options_.json, contents);
        } else {
            if (pass.empty()) printDiagnostics(std::cout, *report);
            else printPassStatus(std::cout, {pass, report});
            printWarnings(std::cout, contents.warnings);
        }
        std::cout.flush();
    }

    // False when the window has no area to draw in.
    bool drawFrame(double seconds, int frameNumber) {
        FrameInputs inputs = options_.frame;
        window_.clientSize(&inputs.width, &inputs.height);
        if (inputs.width < 1 || inputs.height < 1) return false;
        inputs.time = options_.fixedTime ? options_.frame.time : seconds;
        inputs.frame = frameNumber;
        window_.cursor(inputs.height, &inputs.mouseX, &inputs.mouseY);
        scene_->draw(inputs, 0);
        if (!options_.png.empty()) lastFrame_ = readFrame(inputs.width, inputs.height);
        window_.swapBuffers();
        return true;
    }

    void updateTitle() {
        const std::string vertex = options_.vertex.empty() ? "built-in vertex shader"
                                                           : fs::path(options_.vertex).filename().string();
        std::string title = "shadercheck - " + vertex + " + " + fs::path(options_.fragment).filename().string();
        const size_t passes = scene_->programCount() - 1;
        if (passes > 0) title += " + " + std::to_string(passes) + (passes == 1 ? " pass" : " passes");
        title += " - " + status_;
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
        auto write = [&](Image image, const std::string& file) {
            if (!options_.keepAlpha) makeOpaque(image);
            writePng(image, file);
            if (!options_.json) std::cout << "frame    " << file << "\n";
        };
        if (!options_.png.empty()) {
            if (lastFrame_.width == 0) throw UsageError("the window drew no frame: '" + options_.png + "' not written");
            write(lastFrame_, options_.png);
        }
        for (const PassPicture& picture : options_.passPictures) write(scene_->readPass(picture.pass), picture.file);
        note("closed after " + std::to_string(frames) + " frames");
    }

    refhost::Host& host_;
    const Options& options_;
    Commands commands_;
    PreviewWindow window_;
    std::unique_ptr<Scene> scene_;          // made once the window's context is current
    std::optional<FileWatch> vertexWatch_;  // none for the built-in vertex shader
    std::vector<FileWatch> watches_;        // each program's fragment shader, the scene's order
    PluginFacts plugin_;
    std::string status_;                    // of the last load
    double framesPerSecond_ = 0;
    Image lastFrame_;                       // kept only for --png
};

}  // namespace

int runPreview(refhost::Host& host, const Options& options, const std::vector<TexturePicture>& pictures) {
    Preview preview(host, options, pictures);
    return preview.run();
}

}  // namespace shadercheck

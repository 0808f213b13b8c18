// The live preview, apart from its window: the programs loaded again whenever one of their files changes,
// the report of each reload (in full, or its status and messages), the status the title shows (the worst
// of all programs, so that the exit status is always what the title last said), the frames drawn with the
// clock's time, R's restart, and the finishing steps (the PNGs, the closing note). A save keeps what the
// passes hold and the frame counter; R starts both again. The window is the platform's (window_win32.cpp);
// a test gives one of its own.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_watch.h"
#include "frame.h"
#include "plugin_commands.h"
#include "report.h"
#include "scene.h"
#include "settings.h"
#include "texture.h"

namespace shadercheck {

// What the preview needs of a window: its events, the area it draws into, and its title.
class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;
    // Handles the events waiting; false once the window has been closed (its close box, or Esc).
    virtual bool handleEvents() = 0;
    // True once after each press of R: the passes and the frame count start again.
    virtual bool restartAsked() = 0;
    // The area to draw in, in pixels; 0 x 0 when it has none (minimised).
    virtual void clientSize(int* width, int* height) const = 0;
    // The cursor in pixels of the area, from its bottom left corner.
    virtual void cursor(int height, double* x, double* y) const = 0;
    // The framebuffer of the area: 0 for a window's own.
    virtual GLuint framebuffer() const = 0;
    // Shows the frame drawn.
    virtual void present() = 0;
    virtual void setTitle(const std::string& title) = 0;
    // Called instead of drawing when the window has no area: a pause, so as not to spin.
    virtual void idle() = 0;
};

class Preview {
public:
    using Clock = FileWatch::Clock;

    // With the window's GL context current and the plugin registered: prepares the plugin, loads every
    // program and prints the full report to `out`. The notes between reports go to `notes`. Throws
    // UsageError as the check does (a file that cannot be read, a setting no program takes).
    Preview(refhost::Host& host, const Options& options, std::vector<TexturePicture> pictures, PreviewWindow& window,
            std::ostream& out, std::ostream& notes, Clock::time_point now = Clock::now());
    ~Preview();

    // One turn: the window's events, the files that changed loaded again, R, then a frame at the time
    // since the start. False once the window is closed or has drawn the frames asked for.
    bool step(Clock::time_point now = Clock::now());

    // Writes the PNGs asked for and the closing note; the exit status: 0 when every program loaded last
    // works, 1 when not.
    int finish();

    const std::string& title() const { return title_; }
    int framesDrawn() const { return frames_; }

private:
    void loadAll();
    void load(size_t program);
    void restart();
    bool drawFrame(double seconds, double timeDelta);
    void updateTitle();
    void note(const std::string& text);

    const Options& options_;
    PreviewWindow& window_;
    std::ostream& out_;
    std::ostream& notes_;
    Commands commands_;
    PluginFacts plugin_;
    std::unique_ptr<Scene> scene_;
    std::optional<FileWatch> vertexWatch_;  // none for the built-in vertex shader
    std::vector<FileWatch> watches_;        // each program's fragment shader, the scene's order
    Clock::time_point start_;
    Clock::time_point second_;              // the start of the second the frame rate is counted over
    int frames_ = 0;
    int framesThisSecond_ = 0;
    int frameNumber_ = 0;                   // the frame counter's value: 0 after R
    double framesPerSecond_ = 0;
    std::string title_;
    Clock::time_point lastFrame_;           // when the last frame was drawn
    Image lastImage_;                       // the last frame, kept only for --png
};

// The preview's loop on the clock, until the window closes or has drawn the frames asked for: the exit status.
int runPreview(refhost::Host& host, const Options& options, std::vector<TexturePicture> pictures,
               PreviewWindow& window);

// A visible window of width x height pixels with a GL context of its own, current on this thread while the
// window lives (window_win32.cpp: Windows only). Throws UsageError when it cannot be opened.
std::unique_ptr<PreviewWindow> openPreviewWindow(int width, int height);

// The finishing step of a check and of a preview: `frame` and the passes' last frames written as the
// options ask (none when no frame was drawn and --png asks for one: a UsageError).
std::vector<WrittenPicture> writePictures(Scene& scene, const Image& frame, const Options& options);

}  // namespace shadercheck

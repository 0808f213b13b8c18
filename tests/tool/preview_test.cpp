// The live preview as its users run it: a window on the X display (Wine, Xvfb), a test that saves the
// shader files while it runs, watches the console and closes the window as a user would. Windows only.
#if defined(_WIN32)
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "tool_support.h"

namespace {

using namespace tool;

// The window class of shadercheck's preview.
constexpr char kPreviewWindowClass[] = "shadercheck preview";

std::string colourShader(const char* name, const char* rgb) {
    return std::string("#version 110\n// ") + name + "\nvoid main() { gl_FragColor = vec4(" + rgb + ", 1.0); }\n";
}

const std::string kBrokenShader = "#version 110\nvoid main() { gl_FragColor = colour; }\n";

// Saves as editors do that write a new file and rename it over the old one.
void saveByRename(const fs::path& path, const std::string& text) {
    const fs::path fresh = path.string() + ".new";
    writeText(fresh, text);
    ASSERT_TRUE(MoveFileExA(fresh.string().c_str(), path.string().c_str(), MOVEFILE_REPLACE_EXISTING))
        << GetLastError();
}

// shadercheck --window, running while the test goes on. Should the tool stop answering, the window is closed
// after 45 seconds (a preview test takes a few), so that a broken preview fails its test instead of hanging
// the suite.
class RunningPreview {
public:
    explicit RunningPreview(const std::string& arguments)
        : pipe_(_popen(toolCommand(arguments + " --window").c_str(), "r")), watchdog_([this] { watch(); }) {}

    ~RunningPreview() {
        if (pipe_ != nullptr) finish();
    }

    // Reads the console on to the next line that holds `text`; false when the tool ends first.
    bool waitFor(const std::string& text) {
        char line[4096];
        while (pipe_ != nullptr && std::fgets(line, sizeof(line), pipe_) != nullptr) {
            output_ += line;
            if (std::string(line).find(text) != std::string::npos) return true;
        }
        return false;
    }

    HWND window() const { return FindWindowA(kPreviewWindowClass, nullptr); }

    std::string title() const {
        char text[256] = {};
        GetWindowTextA(window(), text, sizeof(text));
        return text;
    }

    // Reads the console to its end; the tool's exit status.
    int finish() {
        waitFor("\x01");  // no line holds it: reads everything
        const int status = exitStatus(_pclose(pipe_));
        pipe_ = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        finished.notify_all();
        watchdog_.join();
        return status;
    }

    const std::string& output() const { return output_; }
    bool closedByWatchdog() const { return closedByWatchdog_; }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!finished.wait_for(lock, std::chrono::seconds(45), [this] { return finished_; })) {
            closedByWatchdog_ = true;
            PostMessageA(window(), WM_CLOSE, 0, 0);
        }
    }

    FILE* pipe_;
    std::string output_;
    std::mutex mutex_;
    std::condition_variable finished;
    bool finished_ = false;
    std::atomic<bool> closedByWatchdog_{false};
    std::thread watchdog_;
};

void expectFrameOfOneColour(const fs::path& png, int width, int height, const unsigned char (&rgb)[3]) {
    const Png image = readPng(png);
    ASSERT_EQ(width, image.width) << png;
    ASSERT_EQ(height, image.height) << png;
    for (const auto& [x, row] : {std::pair{0, 0}, {width - 1, height - 1}, {width / 2, height / 3}})
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(rgb[channel], image.at(x, row)[channel]) << x << "," << row << " channel " << channel;
}

TEST(Preview, LastWindowFrameIsTheFrameOfTheCheck) {
    const fs::path windowFrame = outputFile("window_frame.png"), checkFrame = outputFile("check_frame.png");
    const std::string pair = vertexShader() + " " + quoted(example("textured.frag")) + " --texture picture=" +
                             quoted(example("picture.png")) + " --size 96x64 --time 1.25 --png ";
    fs::remove(windowFrame);
    fs::remove(checkFrame);
    // Run as the other previews are, so that a window that never draws is closed by the watchdog and fails
    // here instead of holding the suite until its time runs out.
    RunningPreview window(pair + quoted(windowFrame.string()) + " --frames 3");
    ASSERT_EQ(0, window.finish()) << window.output();
    EXPECT_FALSE(window.closedByWatchdog()) << window.output();
    EXPECT_NE(std::string::npos, window.output().find(" loaded\n")) << window.output();
    EXPECT_NE(std::string::npos, window.output().find("picture                       GL_SAMPLER_2D")) << window.output();
    EXPECT_NE(std::string::npos, window.output().find("closed after 3 frames")) << window.output();
    const ToolRun check = runTool(pair + quoted(checkFrame.string()));
    ASSERT_EQ(0, check.status) << check.output;

    const Png inWindow = readPng(windowFrame), offscreen = readPng(checkFrame);
    ASSERT_EQ(96, inWindow.width);
    ASSERT_EQ(64, inWindow.height);
    ASSERT_EQ(offscreen.rgba.size(), inWindow.rgba.size());
    int largest = 0;
    for (size_t i = 0; i < offscreen.rgba.size(); ++i)
        largest = std::max(largest, std::abs(int(offscreen.rgba[i]) - int(inWindow.rgba[i])));
    EXPECT_LE(largest, 2);
    fs::remove(windowFrame);
    fs::remove(checkFrame);
}

// Saved by rename, the new colour shows; a broken save prints its messages at their line, without the
// rest of the report, and leaves that colour on screen.
TEST(Preview, ReloadsOnSaveAndKeepsTheLastGoodProgramThroughABrokenOne) {
    const fs::path fragment = outputFile("live_a.frag"), frame = outputFile("live_a.png");
    writeText(fragment, colourShader("green", "0.0, 1.0, 0.0"));
    fs::remove(frame);
    RunningPreview preview(vertexShader() + " " + quoted(fragment.string()) + " --size 40x30 --png " +
                           quoted(frame.string()));
    ASSERT_TRUE(preview.waitFor("program  linked yes")) << preview.output();
    EXPECT_NE(std::string::npos, preview.title().find("fullscreen.vert + kestrano_shadercheck_live_a.frag - ok"))
        << preview.title();

    saveByRename(fragment, colourShader("red", "1.0, 0.0, 0.0"));
    ASSERT_TRUE(preview.waitFor(" reloaded: ok")) << preview.output();

    const size_t beforeBroken = preview.output().size();
    writeText(fragment, kBrokenShader);
    ASSERT_TRUE(preview.waitFor(" reloaded: compile error")) << preview.output();
    ASSERT_TRUE(preview.waitFor(fragment.string() + ":2:30: error: `colour' undeclared")) << preview.output();
    ASSERT_TRUE(preview.waitFor("    2 | void main() { gl_FragColor = colour; }")) << preview.output();
    EXPECT_NE(std::string::npos, preview.title().find(" - compile error")) << preview.title();

    PostMessageA(preview.window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(1, preview.finish()) << preview.output();  // the last pair loaded does not compile
    EXPECT_EQ(std::string::npos, preview.output().find("plugin   ", beforeBroken)) << preview.output();
    expectFrameOfOneColour(frame, 40, 30, {255, 0, 0});
    fs::remove(fragment);
    fs::remove(frame);
}

// A typo saved and its fix saved a moment later, the same size: the window ends on the fix, however the
// editor writes the file.
TEST(Preview, TwoQuickSavesOfTheSameSizeEndOnTheSecond) {
    const fs::path fragment = outputFile("live_quick.frag"), frame = outputFile("live_quick.png");
    const std::string typo = "#version 110\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0)  }\n";
    const std::string fixed = "#version 110\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n";
    ASSERT_EQ(typo.size(), fixed.size());
    struct Editor {
        const char* how;
        void (*save)(const fs::path&, const std::string&);
    } editors[] = {
        {"truncate and write", [](const fs::path& path, const std::string& text) { writeText(path, text); }},
        {"write and rename", [](const fs::path& path, const std::string& text) { saveByRename(path, text); }},
    };
    for (const Editor& editor : editors) {
        writeText(fragment, colourShader("green", "0.0, 1.0, 0.0"));
        fs::remove(frame);
        RunningPreview preview(vertexShader() + " " + quoted(fragment.string()) + " --size 20x20 --png " +
                               quoted(frame.string()));
        ASSERT_TRUE(preview.waitFor("program  linked yes")) << editor.how << "\n" << preview.output();
        editor.save(fragment, typo);
        Sleep(50);
        editor.save(fragment, fixed);
        ASSERT_TRUE(preview.waitFor(" reloaded: ok")) << editor.how << "\n" << preview.output();
        PostMessageA(preview.window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(0, preview.finish()) << editor.how << "\n" << preview.output();
        expectFrameOfOneColour(frame, 20, 20, {0, 0, 255});
    }
    fs::remove(fragment);
    fs::remove(frame);
}

// After a broken save the next good one takes the screen, drawn at the window's new size.
TEST(Preview, AGoodSaveAfterABrokenOneRecovers) {
    const fs::path fragment = outputFile("live_b.frag"), frame = outputFile("live_b.png");
    writeText(fragment, colourShader("green", "0.0, 1.0, 0.0"));
    fs::remove(frame);
    RunningPreview preview(vertexShader() + " " + quoted(fragment.string()) + " --size 40x30 --png " +
                           quoted(frame.string()));
    ASSERT_TRUE(preview.waitFor("program  linked yes")) << preview.output();

    writeText(fragment, kBrokenShader);
    ASSERT_TRUE(preview.waitFor(" reloaded: compile error")) << preview.output();

    RECT outer = {0, 0, 72, 48};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(preview.window(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    writeText(fragment, colourShader("blue, at last", "0.0, 0.0, 1.0"));
    ASSERT_TRUE(preview.waitFor(" reloaded: ok")) << preview.output();
    EXPECT_NE(std::string::npos, preview.title().find(" - ok")) << preview.title();

    PostMessageA(preview.window(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(0, preview.finish()) << preview.output();
    expectFrameOfOneColour(frame, 72, 48, {0, 0, 255});
    fs::remove(fragment);
    fs::remove(frame);
}

// A pass follows its file like the pair: its save rebuilds it alone and starts it again; R starts every
// pass and the frame count again.
TEST(Preview, APassReloadsOnSaveAndRStartsItAgain) {
    const fs::path pass = outputFile("live_pass.frag"), main = outputFile("live_main.frag");
    const fs::path frame = outputFile("live_pass.png");
    writeText(main, "#version 110\nuniform sampler2D glow;\nvarying vec2 uv;\n"
                    "void main() { gl_FragColor = vec4(texture2D(glow, uv).rgb, 1.0); }\n");
    writeText(pass, colourShader("green", "0.0, 1.0, 0.0"));
    fs::remove(frame);
    RunningPreview preview(vertexShader() + " " + quoted(main.string()) + " --pass glow=" + quoted(pass.string()) +
                           " --size 24x24 --png " + quoted(frame.string()));
    ASSERT_TRUE(preview.waitFor("textures (1)")) << preview.output();
    EXPECT_NE(std::string::npos, preview.title().find(" + 1 pass - ok")) << preview.title();

    writeText(pass, kBrokenShader);
    ASSERT_TRUE(preview.waitFor(" reloaded pass glow: compile error")) << preview.output();
    ASSERT_TRUE(preview.waitFor(pass.string() + ":2:30: error: `colour' undeclared")) << preview.output();
    EXPECT_NE(std::string::npos, preview.title().find(" - compile error in pass glow")) << preview.title();

    writeText(pass, colourShader("magenta", "1.0, 0.0, 1.0"));
    ASSERT_TRUE(preview.waitFor(" reloaded pass glow: ok")) << preview.output();
    PostMessageA(preview.window(), WM_KEYDOWN, 'R', 0);
    ASSERT_TRUE(preview.waitFor(" restarted")) << preview.output();

    PostMessageA(preview.window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(0, preview.finish()) << preview.output();
    expectFrameOfOneColour(frame, 24, 24, {255, 0, 255});
    for (const fs::path& path : {pass, main, frame}) fs::remove(path);
}

// The project's Game of Life seeds itself on frame 0 only: it lives on through a save of its pass and a resize
// of the window, which keep the pass's content and the frame counter.
TEST(Preview, TheGameOfLifeSurvivesASaveAndAResize) {
    const fs::path life = outputFile("live_life.frag"), cells = outputFile("live_life.png");
    std::FILE* source = std::fopen(example("life.frag").c_str(), "rb");
    ASSERT_NE(nullptr, source);
    std::string text;
    for (int c = std::fgetc(source); c != EOF; c = std::fgetc(source)) text += static_cast<char>(c);
    std::fclose(source);
    writeText(life, text);
    fs::remove(cells);
    RunningPreview preview(vertexShader() + " " + quoted(example("life_view.frag")) + " --pass life=" +
                           quoted(life.string()) + " --size 64x48 --png-pass life=" + quoted(cells.string()));
    ASSERT_TRUE(preview.waitFor("textures (1)")) << preview.output();
    Sleep(500);
    writeText(life, text + "// saved again\n");
    ASSERT_TRUE(preview.waitFor(" reloaded pass life: ok")) << preview.output();
    RECT outer = {0, 0, 80, 60};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(preview.window(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    Sleep(500);
    PostMessageA(preview.window(), WM_CLOSE, 0, 0);
    ASSERT_EQ(0, preview.finish()) << preview.output();
    const Png image = readPng(cells);
    ASSERT_EQ(80, image.width);
    ASSERT_EQ(60, image.height);
    int alive = 0;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) alive += image.at(x, row)[0] > 128 ? 1 : 0;
    EXPECT_GT(alive, 20) << "the cells died out: the save or the resize cleared the pass";
    fs::remove(life);
    fs::remove(cells);
}

}  // namespace
#endif

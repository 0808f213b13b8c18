// The live preview's loop in-process: the built plugin loaded as the host loads it, on a real context, a
// window of the test's own that draws offscreen, and the file watch's clock set by the test, so that saves,
// reloads, restarts and the title are checked frame by frame without a window system.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "preview.h"
#include "refhost/reference_host.h"

namespace shadercheck {
namespace {

namespace fs = std::filesystem;
using Clock = Preview::Clock;
using std::chrono::milliseconds;

// Draws into an offscreen frame as large as the largest area a test asks for.
class TestWindow : public PreviewWindow {
public:
    TestWindow(int width, int height)
        : functions_(fetchContextFunctions()), frame_(functions_, 256, 256), width_(width), height_(height) {}

    bool handleEvents() override { return open; }
    bool restartAsked() override {
        const bool asked = restart;
        restart = false;
        return asked;
    }
    void resize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    void clientSize(int* width, int* height) const override {
        *width = width_;
        *height = height_;
    }
    void cursor(int, double* x, double* y) const override { *x = *y = 0; }
    std::vector<InputEvent> takeInputEvents() override { return std::exchange(events, {}); }
    GLuint framebuffer() const override { return frame_.framebuffer(); }
    void present() override {}
    void setTitle(const std::string& text) override { title = text; }
    void idle() override {}

    // The pixel at x, y from the bottom left of the last frame drawn.
    std::array<int, 4> pixel(int x, int y) {
        functions_.glBindFramebuffer(kFramebuffer, frame_.framebuffer());
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    bool open = true;
    bool restart = false;
    std::string title;
    std::vector<InputEvent> events;  // what the user does before the next frame

private:
    ContextFunctions functions_;
    OffscreenFrame frame_;
    int width_, height_;
};

class PreviewLoop : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context_ = refhost::HeadlessGlContext::create(&error);
        ASSERT_NE(nullptr, context_) << error;
        host_ = refhost::Host::load(refhost::pluginLibraryPath(), &error);
        ASSERT_NE(nullptr, host_) << error;
        host_->registerCommands();
        options_.plugin = refhost::pluginLibraryPath();
        options_.files.vertex = (fs::path(KESTRANO_EXAMPLES_DIR) / "fullscreen.vert").string();
        window_ = std::make_unique<TestWindow>(8, 8);
    }

    void TearDown() override {
        preview_.reset();
        for (const fs::path& path : written_) fs::remove(path);
    }

    // A shader file of the test's own.
    std::string file(const std::string& name, const std::string& text) {
        const fs::path path = fs::temp_directory_path() / ("kestrano_preview_loop_" + name);
        save(path.string(), text);
        written_.push_back(path);
        return path.string();
    }

    static void save(const std::string& path, const std::string& text) {
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, out);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }

    void start() { preview_ = std::make_unique<Preview>(*host_, options_, std::vector<TexturePicture>{}, *window_,
                                                        out_, out_, now_); }

    // One turn of the loop, a little later than the last: past the file watch's interval for reading again.
    void step() {
        now_ += milliseconds(150);
        ASSERT_TRUE(preview_->step(now_));
    }

    std::unique_ptr<refhost::HeadlessGlContext> context_;
    std::unique_ptr<refhost::Host> host_;
    Options options_;
    std::unique_ptr<TestWindow> window_;
    std::unique_ptr<Preview> preview_;
    std::ostringstream out_;
    Clock::time_point now_ = Clock::now();
    std::vector<fs::path> written_;
};

std::string colour(const char* rgb) {
    return std::string("#version 110\nvoid main() { gl_FragColor = vec4(") + rgb + ", 1.0); }\n";
}

TEST_F(PreviewLoop, ASaveIsDrawnAndABrokenOneLeavesTheLastGoodProgram) {
    options_.files.fragment = file("save.frag", colour("0.0, 1.0, 0.0"));
    start();
    step();
    EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), window_->pixel(3, 3));
    EXPECT_NE(std::string::npos, window_->title.find("fullscreen.vert + kestrano_preview_loop_save.frag - ok"))
        << window_->title;

    save(options_.files.fragment, colour("1.0, 0.0, 0.0"));
    step();
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), window_->pixel(3, 3));
    EXPECT_NE(std::string::npos, out_.str().find(" reloaded: ok\n")) << out_.str();

    save(options_.files.fragment, "#version 110\nvoid main() { gl_FragColor = colour; }\n");
    step();
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), window_->pixel(3, 3));
    EXPECT_NE(std::string::npos, out_.str().find(" reloaded: compile error\n" + options_.files.fragment +
                                                 ":2:30: error: `colour' undeclared\n"))
        << out_.str();
    EXPECT_NE(std::string::npos, window_->title.find(" - compile error")) << window_->title;
    window_->open = false;
    EXPECT_FALSE(preview_->step(now_));
    EXPECT_EQ(1, preview_->finish());
}

// R starts the frame counter again: the frame drawn after it is frame 0.
TEST_F(PreviewLoop, RDrawsFrameZeroAgain) {
    options_.files.fragment =
        file("counter.frag", "#version 110\nuniform int frame;\n"
                             "void main() { gl_FragColor = vec4(float(frame) * 10.0 / 255.0, 0.0, 0.0, 1.0); }\n");
    start();
    for (int frame = 0; frame < 5; ++frame) step();
    EXPECT_EQ(40, window_->pixel(1, 1)[0]);  // frame 4
    window_->restart = true;
    step();
    EXPECT_EQ(0, window_->pixel(1, 1)[0]);
    EXPECT_NE(std::string::npos, out_.str().find(" restarted\n")) << out_.str();
    step();
    EXPECT_EQ(10, window_->pixel(1, 1)[0]);
    EXPECT_EQ(0, preview_->finish());
}

// The time the programs see is the clock's since the start, unless --time fixes it.
TEST_F(PreviewLoop, TheTimeIsTheClocksSinceTheStart) {
    options_.files.fragment =
        file("time.frag", "#version 110\nuniform float time;\n"
                          "void main() { gl_FragColor = vec4(time / 2.55, 0.0, 0.0, 1.0); }\n");
    start();
    step();
    step();  // 0.3 s after the start
    EXPECT_NEAR(30, window_->pixel(1, 1)[0], 1);
    options_.fixedTime = true;
    options_.frame.time = 1.275;
    step();
    EXPECT_NEAR(128, window_->pixel(1, 1)[0], 1);
}

// A pass that adds 10 to its own red every frame, and a main pair that shows it with the frame counter in green.
struct Counting {
    static constexpr char kPass[] = "#version 110\nuniform sampler2D sum;\nuniform vec2 resolution;\n"
                                    "void main() { gl_FragColor = texture2D(sum, gl_FragCoord.xy / resolution) + "
                                    "vec4(10.0 / 255.0, 0.0, 0.0, 0.0); }\n";
    static constexpr char kMain[] = "#version 110\nuniform sampler2D sum;\nuniform vec2 resolution;\nuniform int frame;\n"
                                    "void main() { gl_FragColor = vec4(texture2D(sum, gl_FragCoord.xy / resolution).r, "
                                    "float(frame) * 10.0 / 255.0, 0.0, 1.0); }\n";
};

// A save keeps what the passes hold and the frame counter, as authors expect of a live editor.
TEST_F(PreviewLoop, ASaveKeepsThePassesContentAndTheFrameCounter) {
    options_.files.fragment = file("count_main.frag", Counting::kMain);
    options_.files.passes = {{"sum", file("count_sum.frag", Counting::kPass)}};
    start();
    for (int frame = 0; frame < 3; ++frame) step();
    EXPECT_EQ((std::array<int, 4>{30, 20, 0, 255}), window_->pixel(3, 3));
    save(options_.files.passes[0].file, std::string(Counting::kPass) + "// saved again\n");
    save(options_.files.fragment, std::string(Counting::kMain) + "// saved again\n");
    step();
    EXPECT_NE(std::string::npos, out_.str().find(" reloaded pass sum: ok\n")) << out_.str();
    EXPECT_NE(std::string::npos, out_.str().find(" reloaded: ok\n")) << out_.str();
    EXPECT_EQ((std::array<int, 4>{40, 30, 0, 255}), window_->pixel(3, 3));
    window_->restart = true;
    step();
    EXPECT_EQ((std::array<int, 4>{10, 0, 0, 255}), window_->pixel(3, 3));
}

// A resize keeps each pixel of the passes where it was from the bottom left; the area it adds starts at zero.
TEST_F(PreviewLoop, AResizeCarriesThePassesContentIntoTheNewSize) {
    options_.files.fragment = file("resize_main.frag", Counting::kMain);
    options_.files.passes = {{"sum", file("resize_sum.frag", Counting::kPass)}};
    start();
    for (int frame = 0; frame < 4; ++frame) step();
    EXPECT_EQ(40, window_->pixel(7, 7)[0]);
    window_->resize(12, 6);
    step();
    EXPECT_EQ(50, window_->pixel(7, 5)[0]);   // kept, one more frame added
    EXPECT_EQ(10, window_->pixel(11, 2)[0]);  // new: the first frame's step only
    window_->resize(4, 4);
    step();
    EXPECT_EQ(60, window_->pixel(3, 3)[0]);
}

// The title names the worst program until it is fixed, whatever other files are saved meanwhile; the exit
// status is what it last said.
TEST_F(PreviewLoop, TheTitleKeepsABrokenPassUntilItIsFixed) {
    options_.files.fragment = file("title_main.frag", Counting::kMain);
    options_.files.passes = {{"sum", file("title_sum.frag", Counting::kPass)}};
    start();
    step();
    EXPECT_NE(std::string::npos, window_->title.find(" + 1 pass - ok")) << window_->title;
    save(options_.files.passes[0].file, "#version 110\nvoid main() { gl_FragColor = nothing; }\n");
    step();
    EXPECT_NE(std::string::npos, window_->title.find(" - compile error in pass sum")) << window_->title;
    save(options_.files.fragment, std::string(Counting::kMain) + "// a good save of another file\n");
    step();
    EXPECT_NE(std::string::npos, out_.str().find(" reloaded: ok\n")) << out_.str();
    EXPECT_NE(std::string::npos, window_->title.find(" - compile error in pass sum")) << window_->title;
    window_->open = false;
    EXPECT_FALSE(preview_->step(now_));
    EXPECT_EQ(1, preview_->finish());
}

InputEvent userDid(InputEvent::Kind kind, int key = 0, double x = 0, double y = 0) {
    InputEvent event;
    event.kind = kind;
    event.key = key;
    event.x = x;
    event.y = y;
    return event;
}

// An effect sees the mouse as the site shows it and the keyboard as its texture: a scripted click, a drag, a
// release and a key, frame by frame. Pixel 0 shows iMouse's xyz and pixel 1 its w, each plus 100; pixel 2 the
// space bar's three rows; pixel 3 the keyboard channel's size.
TEST_F(PreviewLoop, AnEffectSeesTheMouseAndTheKeyboardAsTheSiteGivesThem) {
    options_.files.vertex.clear();
    options_.files.fragment = file(
        "input.glsl",
        "void mainImage(out vec4 c, in vec2 p) {\n"
        "    int x = int(p.x);\n"
        "    vec4 mouse = (iMouse + 100.0) / 255.0;\n"
        "    if (x == 0) c = vec4(mouse.xyz, 1.0);\n"
        "    if (x == 1) c = vec4(mouse.w, 0.0, 0.0, 1.0);\n"
        "    if (x == 2) c = vec4(texelFetch(iChannel0, ivec2(32, 0), 0).r, texelFetch(iChannel0, ivec2(32, 1), 0).r,\n"
        "                         texelFetch(iChannel0, ivec2(32, 2), 0).r, 1.0);\n"
        "    if (x == 3) c = vec4(iChannelResolution[0].x - 250.0, iChannelResolution[0].yz, 255.0) / 255.0;\n"
        "}\n");
    ChannelSetting keyboard;
    keyboard.option = "--channel image.0";
    keyboard.binding.kind = ChannelKind::Keyboard;
    keyboard.binding.filter = Filter::Nearest;
    options_.effect.channels = {keyboard};
    start();
    using Kind = InputEvent::Kind;
    const int space = 32;
    struct Frame {
        const char* what;
        std::vector<InputEvent> events;
        std::array<int, 3> mouseXyz;
        int mouseW;
        std::array<int, 3> space;
    } frames[] = {
        {"nothing yet", {userDid(Kind::Move, 0, 4, 4)}, {100, 100, 100}, 100, {0, 0, 0}},
        {"a click", {userDid(Kind::ButtonDown, 0, 3, 5)}, {103, 105, 103}, 105, {0, 0, 0}},
        {"a drag", {userDid(Kind::Move, 0, 6, 2)}, {106, 102, 103}, 95, {0, 0, 0}},
        {"released", {userDid(Kind::ButtonUp, 0, 6, 2), userDid(Kind::Move, 0, 1, 1)}, {106, 102, 97}, 95, {0, 0, 0}},
        {"space down", {userDid(Kind::KeyDown, space)}, {106, 102, 97}, 95, {255, 255, 255}},
        {"space held", {userDid(Kind::KeyDown, space)}, {106, 102, 97}, 95, {255, 0, 255}},
        {"space up", {userDid(Kind::KeyUp, space)}, {106, 102, 97}, 95, {0, 0, 255}},
    };
    for (const Frame& frame : frames) {
        window_->events = frame.events;
        step();
        const std::array<int, 4> mouse = window_->pixel(0, 0), w = window_->pixel(1, 0), keys = window_->pixel(2, 0);
        EXPECT_EQ(frame.mouseXyz, (std::array<int, 3>{mouse[0], mouse[1], mouse[2]})) << frame.what;
        EXPECT_EQ(frame.mouseW, w[0]) << frame.what;
        EXPECT_EQ(frame.space, (std::array<int, 3>{keys[0], keys[1], keys[2]})) << frame.what;
    }
    EXPECT_EQ((std::array<int, 4>{6, 3, 1, 255}), window_->pixel(3, 0)) << "the keyboard is 256 x 3";
    EXPECT_NE(std::string::npos, window_->title.find("shadercheck - kestrano_preview_loop_input.glsl - ok"))
        << window_->title;
    EXPECT_EQ(0, preview_->finish());
}

std::string effectExport(const std::string& common, const std::string& imageCode, bool withBuffer = false) {
    auto pass = [](const std::string& type, const std::string& name, const std::string& code) {
        std::string escaped;
        for (char c : code) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        return "{\"type\": \"" + type + "\", \"name\": \"" + name + "\", \"code\": \"" + escaped +
               "\", \"inputs\": [], \"outputs\": [{\"id\": 257, \"channel\": 0}]}";
    };
    return "{\"Shader\": {\"renderpass\": [" + pass("common", "Common", common) + ", " +
           (withBuffer ? pass("buffer", "Buffer A", imageCode) + ", " : std::string()) +
           pass("image", "Image", imageCode) + "]}}";
}

// Saving the export reloads the passes whose code changed; Common's mistake stands at its line; a new buffer
// makes the scene anew.
TEST_F(PreviewLoop, AnEffectsExportReloadsOnSave) {
    options_.files.vertex.clear();
    const std::string colour = "void mainImage(out vec4 c, in vec2 p) { c = vec4(tint(), 1.0); }\n";
    options_.files.fragment = file("effect.json", effectExport("vec3 tint() { return vec3(0.0, 1.0, 0.0); }", colour));
    start();
    step();
    EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), window_->pixel(3, 3));

    save(options_.files.fragment, effectExport("vec3 tint() { return vec3(1.0, 0.0, 0.0); }", colour));
    step();
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), window_->pixel(3, 3));
    EXPECT_NE(std::string::npos, out_.str().find(" reloaded: ok\n")) << out_.str();

    save(options_.files.fragment, effectExport("// tint\nvec3 tint() { return vec3(1.0, 0.0, 0.0) * glow; }", colour));
    step();
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), window_->pixel(3, 3));
    EXPECT_NE(std::string::npos, out_.str().find(" reloaded: compile error\n" + options_.files.fragment +
                                                 "[Common]:2:44: error: `glow' undeclared\n"))
        << out_.str();

    save(options_.files.fragment, effectExport("vec3 tint() { return vec3(0.0, 0.0, 1.0); }", colour, true));
    step();
    EXPECT_NE(std::string::npos, out_.str().find(" the effect's passes changed: every pass starts again: ok\n"))
        << out_.str();
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), window_->pixel(3, 3));
    EXPECT_NE(std::string::npos, window_->title.find("kestrano_preview_loop_effect.json + 1 buffer - ok"))
        << window_->title;
    EXPECT_EQ(0, preview_->finish());
}

// An effect from files: a save of any of them reloads its pass alone, and the buffers keep what they hold and
// the frame counter goes on, as for passes.
TEST_F(PreviewLoop, AnEffectsFilesReloadOnSaveKeepingTheBuffers) {
    const std::string counting = "void mainImage(out vec4 c, in vec2 p) {\n"
                                 "    c = texture(iChannel0, p / iResolution.xy) + vec4(10.0 / 255.0, 0.0, 0.0, 0.0);\n"
                                 "}\n";
    const std::string showing = "void mainImage(out vec4 c, in vec2 p) {\n"
                                "    c = vec4(texture(iChannel0, p / iResolution.xy).r, float(iFrame) * 10.0 / 255.0, "
                                "0.0, 1.0);\n}\n";
    options_.files.vertex.clear();
    options_.files.fragment = file("effect_image.glsl", showing);
    options_.effect.buffers[0] = file("effect_a.glsl", counting);
    ChannelSetting self, shown;
    self.pass = 0;
    self.option = "--channel A.0";
    shown.option = "--channel image.0";
    self.binding.kind = shown.binding.kind = ChannelKind::Buffer;
    options_.effect.channels = {self, shown};
    start();
    for (int frame = 0; frame < 3; ++frame) step();
    EXPECT_EQ((std::array<int, 4>{30, 20, 0, 255}), window_->pixel(3, 3));
    save(options_.effect.buffers[0], counting + "// saved again\n");
    step();
    EXPECT_NE(std::string::npos, out_.str().find(" reloaded pass Buffer A: ok\n")) << out_.str();
    EXPECT_EQ((std::array<int, 4>{40, 30, 0, 255}), window_->pixel(3, 3));
    save(options_.files.fragment, showing + "// saved again\n");
    step();
    EXPECT_NE(std::string::npos, out_.str().find(" reloaded: ok\n")) << out_.str();
    EXPECT_EQ((std::array<int, 4>{50, 40, 0, 255}), window_->pixel(3, 3));
    EXPECT_NE(std::string::npos, window_->title.find("kestrano_preview_loop_effect_image.glsl + 1 buffer - ok"))
        << window_->title;
}

}  // namespace
}  // namespace shadercheck

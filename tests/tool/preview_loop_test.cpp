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

}  // namespace
}  // namespace shadercheck

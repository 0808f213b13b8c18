// shadercheck as its users run it: a separate process, its exit status, its messages and the picture it
// draws, with the built plugin and the project's example shaders.
#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status;
    std::string output;  // standard output and standard error together
};

#if defined(_WIN32)
constexpr const char* kTool = "shadercheck.exe";
constexpr const char* kFailingPlugin = "failing_plugin.dll";
#define popen _popen
#define pclose _pclose
#else
constexpr const char* kTool = "shadercheck";
constexpr const char* kFailingPlugin = "libfailing_plugin.so";
#endif

fs::path programDirectory() {
    return fs::path(::testing::internal::GetArgvs()[0]).parent_path();
}

std::string example(const std::string& name) {
    return (fs::path(KESTRANO_EXAMPLES_DIR) / name).string();
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

ToolRun runTool(const std::string& arguments) {
    std::string command = quoted((programDirectory() / kTool).string()) + " " + arguments + " 2>&1";
#if defined(_WIN32)
    command = "\"" + command + "\"";  // cmd.exe strips one pair of quotes around the whole line
#endif
    ToolRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.output.append(buffer, got);
    const int status = pclose(pipe);
#if defined(_WIN32)
    run.status = status;
#else
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return run;
}

std::string vertexShader() {
    return quoted(example("fullscreen.vert"));
}

fs::path outputFile(const std::string& name) {
    return fs::temp_directory_path() / ("kestrano_shadercheck_" + name);
}

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int row) const { return &rgba[(static_cast<size_t>(row) * width + x) * 4]; }
};

Png readPng(const fs::path& path) {
    Png png;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.string().c_str(), &png.width, &png.height, &channels, 4);
    if (pixels != nullptr) {
        png.rgba.assign(pixels, pixels + static_cast<size_t>(png.width) * png.height * 4);
        stbi_image_free(pixels);
    }
    return png;
}

TEST(Shadercheck, ReportsAGoodPairAndExitsWithZero) {
    const ToolRun run = runTool(vertexShader() + " " + quoted(example("plasma.frag")));
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("55 commands (49 names)")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("linked yes, 2 shaders attached, validated yes")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("time")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("GL_FLOAT_VEC2")) << run.output;
}

TEST(Shadercheck, JsonReportNamesTypesByTheirConstants) {
    const ToolRun run = runTool(vertexShader() + " " + quoted(example("tiles.frag")) + " --json");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("{\"name\": \"colourA\", \"type\": \"GL_FLOAT_VEC3\", \"size\": 1"))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("\"linked\": true")) << run.output;
}

TEST(Shadercheck, FailuresGiveTheirStatusAndOneClearLine) {
    const fs::path missingMain = outputFile("no_main.vert");
    FILE* file = std::fopen(missingMain.string().c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("#version 110\nvoid notMain() { gl_Position = gl_Vertex; }\n", file);
    std::fclose(file);
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"compile failure", vertexShader() + " " + quoted(example("broken.frag")), 1, "compiled no"},
        {"link failure", quoted(missingMain.string()) + " " + quoted(example("gradient.frag")), 1, "linked no"},
        {"missing file", vertexShader() + " " + quoted(example("no_such.frag")), 2, "cannot read shader file"},
        {"bad --set value", vertexShader() + " " + quoted(example("tiles.frag")) + " --png " +
                                quoted(outputFile("bad.png").string()) + " --set tiles=six", 2, "is not a number"},
        {"--set of no uniform", vertexShader() + " " + quoted(example("tiles.frag")) + " --png " +
                                    quoted(outputFile("bad.png").string()) + " --set nothing=1", 2,
         "no active uniform"},
        {"--set with too few values", vertexShader() + " " + quoted(example("tiles.frag")) + " --png " +
                                          quoted(outputFile("bad.png").string()) + " --set colourA=1,2", 2,
         "takes 3 value(s), not 2"},
        {"one file only", vertexShader(), 2, "give a vertex and a fragment shader file"},
        {"unknown option", vertexShader() + " " + quoted(example("gradient.frag")) + " --fast", 2, "unknown option"},
        {"plugin that cannot prepare", vertexShader() + " " + quoted(example("gradient.frag")) + " --plugin " +
                                           quoted((programDirectory() / kFailingPlugin).string()), 2,
         "the plugin cannot work here: No shading language on this test context. It never prepares !"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(c.status, run.status) << c.what << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.message)) << c.what << "\n" << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("terminate called")) << c.what;
    }
    fs::remove(missingMain);
}

TEST(Shadercheck, DrawsWhatTheGradientShaderComputes) {
    const fs::path png = outputFile("gradient.png");
    fs::remove(png);
    const ToolRun run =
        runTool(vertexShader() + " " + quoted(example("gradient.frag")) + " --png " + quoted(png.string()) +
                " --size 64x32");
    ASSERT_EQ(0, run.status) << run.output;
    const Png image = readPng(png);
    ASSERT_EQ(64, image.width);
    ASSERT_EQ(32, image.height);
    // Red grows to the right and green upwards; PNG rows start at the top.
    for (const auto& [x, row] : {std::pair{0, 0}, {63, 0}, {0, 31}, {63, 31}, {20, 10}, {45, 25}}) {
        const double u = (x + 0.5) / 64.0, v = (32 - row - 0.5) / 32.0;
        const unsigned char* pixel = image.at(x, row);
        EXPECT_NEAR(u * 255.0, pixel[0], 2.0) << x << "," << row;
        EXPECT_NEAR(v * 255.0, pixel[1], 2.0) << x << "," << row;
        EXPECT_NEAR(127.5, pixel[2], 1.0) << x << "," << row;
        EXPECT_EQ(255, pixel[3]);
    }
    fs::remove(png);
}

TEST(Shadercheck, DrawsThePlasmaWithTheTimeAndResolutionItWasGiven) {
    const fs::path png = outputFile("plasma.png");
    fs::remove(png);
    const ToolRun run = runTool(vertexShader() + " " + quoted(example("plasma.frag")) + " --png " +
                            quoted(png.string()) + " --size 80x60 --time 2.25");
    ASSERT_EQ(0, run.status) << run.output;
    const Png image = readPng(png);
    ASSERT_EQ(80, image.width);
    for (const auto& [x, row] : {std::pair{5, 5}, {40, 30}, {70, 12}, {13, 50}}) {
        const double time = 2.25;
        const double u = (x + 0.5) / 80.0, v = (60 - row - 0.5) / 60.0;
        const double px = (u - 0.5) * (80.0 / 60.0) * 8.0, py = (v - 0.5) * 8.0;
        const double value = std::sin(px + time) + std::sin((py + time) * 0.5) + std::sin((px + py + time) * 0.5) +
                             std::sin(std::sqrt(px * px + py * py) + time * 1.5);
        const unsigned char* pixel = image.at(x, row);
        EXPECT_NEAR((0.5 + 0.5 * std::sin(value)) * 255.0, pixel[0], 3.0) << x << "," << row;
        EXPECT_NEAR((0.5 + 0.5 * std::sin(value + 2.094)) * 255.0, pixel[1], 3.0) << x << "," << row;
        EXPECT_NEAR((0.5 + 0.5 * std::sin(value + 4.188)) * 255.0, pixel[2], 3.0) << x << "," << row;
    }
    fs::remove(png);
}

}  // namespace

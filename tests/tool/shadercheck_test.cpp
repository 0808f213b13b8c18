// shadercheck as its users run it: a separate process, its exit status, its messages and the picture it
// draws, with the built plugin and the project's example shaders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tool_support.h"

namespace {

using namespace tool;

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
    writeText(missingMain, "#version 110\nvoid notMain() { gl_Position = gl_Vertex; }\n");
    const std::string textured = vertexShader() + " " + quoted(example("textured.frag")) + " --png " +
                                 quoted(outputFile("bad.png").string());
    const std::string picture = quoted(example("picture.png"));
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
        {"--texture without a file", textured + " --texture picture", 2, "--texture wants NAME=FILE.png"},
        {"--texture of a missing file", textured + " --texture picture=" + quoted(example("no_such.png")), 2,
         "no_such.png' is not a readable PNG"},
        {"--texture of a file that is no PNG", textured + " --texture picture=" + vertexShader(), 2,
         "fullscreen.vert' is not a readable PNG"},
        {"--texture of no uniform", textured + " --texture nothing=" + picture, 2,
         "--texture nothing: the program has no active uniform of that name"},
        {"--texture of a float", textured + " --texture time=" + picture, 2,
         "--texture time: uniform 'time' is a GL_FLOAT, not a GL_SAMPLER_2D"},
        {"--texture twice for one sampler", textured + " --texture picture=" + picture + " --texture picture=" +
                                                picture, 2, "--texture picture is given twice"},
        {"--frames without --window", textured + " --frames 3", 2, "--frames counts the frames of --window"},
#if defined(_WIN32)
        {"--texture of no uniform, in the window", textured + " --window --frames 1 --texture nothing=" + picture, 2,
         "--texture nothing: the program has no active uniform of that name"},
#else
        {"--window on Linux", textured + " --window", 2, "--window opens a Win32 window"},
#endif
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

// Each quadrant of the frame shows the texel of the picture that sits there, the picture upright; a second
// texture, on the next unit, tints the first through its own sampler.
TEST(Shadercheck, GivesEachSamplerItsPictureOnItsOwnUnit) {
    const fs::path fragment = outputFile("two_samplers.frag");
    const fs::path picturePng = outputFile("two_by_two.png"), tintPng = outputFile("tint.png");
    const fs::path frame = outputFile("two_samplers.png");
    writeText(fragment, "#version 110\n"
                        "uniform sampler2D picture;\n"
                        "uniform sampler2D tint;\n"
                        "varying vec2 uv;\n"
                        "void main() { gl_FragColor = texture2D(picture, uv) * texture2D(tint, vec2(0.5)); }\n");
    // Top row first: red, green / blue, white.
    writePng(picturePng, 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    writePng(tintPng, 1, 1, {255, 128, 255, 255});
    fs::remove(frame);
    const ToolRun run = runTool(vertexShader() + " " + quoted(fragment.string()) + " --png " +
                                quoted(frame.string()) + " --size 66x66 --texture picture=" +
                                quoted(picturePng.string()) + " --texture tint=" + quoted(tintPng.string()));
    ASSERT_EQ(0, run.status) << run.output;
    const Png image = readPng(frame);
    ASSERT_EQ(66, image.width);
    ASSERT_EQ(66, image.height);
    struct Quadrant {
        const char* where;
        int x, row;
        unsigned char rgb[3];
    } quadrants[] = {
        {"top left", 16, 16, {255, 0, 0}},
        {"top right", 49, 16, {0, 128, 0}},
        {"bottom left", 16, 49, {0, 0, 255}},
        {"bottom right", 49, 49, {255, 128, 255}},
    };
    // In a frame of 66 pixels, the centres of pixels 16 and 49 fall on the texels' centres (1/4 and 3/4), where
    // linear filtering takes nothing from a neighbour.
    for (const Quadrant& q : quadrants)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(q.rgb[channel], image.at(q.x, q.row)[channel], 1.0) << q.where << ", channel " << channel;
    for (const fs::path& path : {fragment, picturePng, tintPng, frame}) fs::remove(path);
}

}  // namespace

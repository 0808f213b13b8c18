// shadercheck as its users run it: a separate process, its exit status, its messages and the picture it
// draws, with the built plugin and the project's example shaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "tool_support.h"

namespace {

using namespace tool;

// Each check looks for a substring anywhere in the report, so it holds wherever the line sits and
// whatever follows it; only the status must be exactly 0.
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
    // parse reads the whole output as one JSON value and throws on anything else in it. With
    // --json the tool must therefore put nothing but the report into the output runTool captures.
    const nlohmann::json report = nlohmann::json::parse(run.output);
    EXPECT_EQ(true, report["linked"]);
    // A clean compile must report an empty array here, not null.
    EXPECT_EQ(nlohmann::json::array(), report["diagnostics"]);
    const nlohmann::json uniforms = report["uniforms"];
    // The uniform is found by name, so the test does not depend on the order of the uniforms
    // array. Size 1 is what a uniform that is not an array reports.
    const auto colourA = std::find_if(uniforms.begin(), uniforms.end(), [](const nlohmann::json& u) { return u["name"] == "colourA"; });
    ASSERT_NE(uniforms.end(), colourA) << uniforms.dump();
    EXPECT_EQ("GL_FLOAT_VEC3", (*colourA)["type"]);
    EXPECT_EQ(1, (*colourA)["size"]);
}

// What the compiler says stands at the file, line and column it points to, with the line and a caret.
TEST(Shadercheck, CompileErrorsStandAtTheirFileLineAndColumn) {
    const std::string broken = example("broken.frag");
    const ToolRun run = runTool(vertexShader() + " " + quoted(broken));
    // A compile error gives status 1, both as text and, below, with --json.
    EXPECT_EQ(1, run.status) << run.output;
    // The three lines must follow each other: the message, the source line behind a gutter holding
    // its number, then a caret line with a gutter of the same width. Column 20 is the c of colour,
    // after four spaces, gl_FragColor (12 characters) and " = " (3).
    EXPECT_NE(std::string::npos, run.output.find(broken + ":7:20: error: `colour' undeclared\n"
                                                          "    7 |     gl_FragColor = colour * shade;\n"
                                                          "      |                    ^\n"))
        << run.output;

    const ToolRun json = runTool(vertexShader() + " " + quoted(broken) + " --json");
    EXPECT_EQ(1, json.status) << json.output;
    // std::find compares whole JSON objects, so a diagnostic must have exactly these five keys
    // with these values; one more key would make it unequal.
    const nlohmann::json expected = {{"file", broken}, {"line", 7}, {"column", 20}, {"severity", "error"},
                                     {"message", "`colour' undeclared"}};
    const nlohmann::json diagnostics = nlohmann::json::parse(json.output)["diagnostics"];
    EXPECT_NE(diagnostics.end(), std::find(diagnostics.begin(), diagnostics.end(), expected)) << diagnostics.dump();
}

// Status 1 means a shader did not compile or link. Status 2 means the command line, a file, a
// setting or the plugin was wrong. A vertex shader given alone ends with 1. A usage error asked
// for as JSON still reports itself as JSON, with its exit_status.
TEST(Shadercheck, FailuresGiveTheirStatusAndOneClearLine) {
    // A shader with no main() compiles, but a program using it cannot link, which gives the link
    // failure case its program.
    const fs::path missingMain = outputFile("no_main.vert");
    writeText(missingMain, "#version 110\nvoid notMain() { gl_Position = gl_Vertex; }\n");
    // textured draws into bad.png, so the --texture cases are checked on a run that would draw a
    // frame.
    const std::string textured = vertexShader() + " " + quoted(example("textured.frag")) + " --png " +
                                 quoted(outputFile("bad.png").string());
    const std::string picture = quoted(example("picture.png"));
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"compile failure", vertexShader() + " " + quoted(example("broken.frag")), 1, "compiled no"},
        {"link failure", quoted(missingMain.string()) + " " + quoted(example("gradient.frag")), 1, "linked no"},
        {"missing file", vertexShader() + " " + quoted(example("no_such.frag")), 2, "cannot read shader file"},
        {"bad --set value", vertexShader() + " " + quoted(example("tiles.frag")) + " --png " +
                                quoted(outputFile("bad.png").string()) + " --set tiles=six", 2, "is not a number"},
        {"--set of no uniform", vertexShader() + " " + quoted(example("tiles.frag")) + " --png " +
                                    quoted(outputFile("bad.png").string()) + " --set nothing=1", 2,
         "--set nothing: the program has no uniform 'nothing'; its active uniforms: colourA, colourB, tiles"},
        {"--set of no uniform, without --png", vertexShader() + " " + quoted(example("tiles.frag")) + " --set nothing=1",
         2, "--set nothing: the program has no uniform 'nothing'"},
        {"--set with too few values", vertexShader() + " " + quoted(example("tiles.frag")) + " --png " +
                                          quoted(outputFile("bad.png").string()) + " --set colourA=1,2", 2,
         "takes 3 value(s), not 2"},
        {"--set twice for one uniform", vertexShader() + " " + quoted(example("tiles.frag")) + " --set tiles=2 --set tiles=3",
         2, "--set tiles is given twice"},
        {"no file", "--json", 2, "give a fragment shader file, or a vertex and a fragment shader file"},
        {"three files", vertexShader() + " " + vertexShader() + " " + quoted(example("gradient.frag")), 2,
         "give a fragment shader file, or a vertex and a fragment shader file"},
        {"unknown option", vertexShader() + " " + quoted(example("gradient.frag")) + " --fast", 2, "unknown option"},
        {"plugin that cannot prepare", vertexShader() + " " + quoted(example("gradient.frag")) + " --plugin " +
                                           quoted((programDirectory() / kFailingPlugin).string()), 2,
         "the plugin cannot work here: No shading language on this test context. It never prepares !"},
        {"--texture without a file", textured + " --texture picture", 2, "--texture wants NAME=FILE.png"},
        {"--texture of a missing file", textured + " --texture picture=" + quoted(example("no_such.png")), 2,
         "--texture picture: no such file: '" + example("no_such.png") + "'"},
        {"a usage error asked for as JSON", vertexShader() + " " + quoted(example("tiles.frag")) +
                                                " --json --set tiles=six", 2,
         "\"error\": \"--set tiles: 'six' is not a number (nor true or false)\",\n  \"exit_status\": 2"},
        {"a vertex shader alone", vertexShader(), 1,
         "fullscreen.vert' looks like a vertex shader (its name ends in .vert), but a file given alone is the "
         "fragment shader: give VERTEX FRAGMENT"},
        {"--texture of a file that is no PNG", textured + " --texture picture=" + vertexShader(), 2,
         "fullscreen.vert' is not a readable PNG"},
        {"--texture of no uniform", textured + " --texture nothing=" + picture, 2,
         "--texture nothing: the program has no uniform 'nothing'; its active uniforms: picture, time, resolution"},
        {"--texture of a float", textured + " --texture time=" + picture, 2,
         "--texture time: uniform 'time' is a GL_FLOAT, not a GL_SAMPLER_2D"},
        {"--texture twice for one sampler", textured + " --texture picture=" + picture + " --texture picture=" +
                                                picture, 2, "--texture picture is given twice"},
#if defined(_WIN32)
        {"--texture of no uniform, in the window", textured + " --window --frames 1 --texture nothing=" + picture, 2,
         "--texture nothing: the program has no uniform 'nothing'"},
#else
        {"--window on Linux", textured + " --window", 2, "--window opens a Win32 window"},
#endif
    };
    // Each message is a substring check, so a case passes whatever else the output holds. The
    // "terminate called" check catches the libstdc++ report of an uncaught exception, which would
    // end the run instead of the one clear line.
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
        // For (0, 0): u = 0.5/64 ≈ 0.008 gives red ≈ 2, and v = 31.5/32 ≈ 0.984 gives green ≈ 251.
        // The tolerance of 2 covers rounding to bytes. Blue is 0.5, i.e. 127.5, everywhere.
        const double u = (x + 0.5) / 64.0, v = (32 - row - 0.5) / 32.0;
        const unsigned char* pixel = image.at(x, row);
        EXPECT_NEAR(u * 255.0, pixel[0], 2.0) << x << "," << row;
        EXPECT_NEAR(v * 255.0, pixel[1], 2.0) << x << "," << row;
        EXPECT_NEAR(127.5, pixel[2], 1.0) << x << "," << row;
        // Alpha is 255 at every sample, the opaque PNG that ThePngIsOpaqueUnlessAlphaIsKept
        // expects without --keep-alpha.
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
        // The plasma is worked out again here in double: px is scaled by the aspect 80/60, and
        // both px and py by 8. For (40, 30): u = 40.5/80 = 0.50625 and v = 29.5/60 ≈ 0.4917, so px
        // ≈ 0.0667 and py ≈ -0.0667. A tolerance of 3 allows for the shader's float precision and
        // rounding to bytes.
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
    // The 1×1 tint scales green only. Red and blue pass through, top right green becomes 255 ×
    // 128/255 = 128, and white becomes 255, 128, 255: the values in the quadrant table.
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

// The whole array, one element, the first element, and a matrix column by column: each reaches its uniform.
TEST(Shadercheck, SetsArrayElementsWholeArraysAndMatrices) {
    const fs::path fragment = outputFile("arrays.frag"), frame = outputFile("arrays.png");
    // The bottom row shows the palette, one colour a pixel; the top row the matrix's second column.
    writeText(fragment, "#version 120\n"
                        "uniform vec3 palette[4];\n"
                        "uniform mat4 columns;\n"
                        "varying vec2 uv;\n"
                        "void main() {\n"
                        "    vec3 colour = uv.y > 0.5 ? columns[1].rgb : palette[int(uv.x * 4.0)];\n"
                        "    gl_FragColor = vec4(colour, 1.0);\n"
                        "}\n");
    // In a 4×2 frame the bottom row (row 1, uv.y 0.25) reads palette[int(uv.x * 4.0)]. Its pixel
    // centres, 0.125 to 0.875, give indices 0 to 3. The top row reads columns[1].
    struct Case {
        const char* settings;
        std::vector<std::vector<int>> bottomRow;
        std::vector<int> topRow;
    } cases[] = {
        {"--set palette[2]=0,1,0", {{0, 0, 0}, {0, 0, 0}, {0, 255, 0}, {0, 0, 0}}, {0, 0, 0}},
        {"--set palette=1,0,0,0,1,0,0,0,1,1,1,1", {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}, {0, 0, 0}},
        {"--set palette=1,1,0", {{255, 255, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}},
        {"--set columns=0,0,0,0,1,0.5,0.25,1,0,0,0,0,0,0,0,0", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         {255, 128, 64}},
    };
    // Each run is a new process, so whatever a case does not set keeps the value the program
    // starts with. Fewer values than the array holds, as in palette=1,1,0, fill element 0 only.
    // Matrix values go column by column: values 5 to 8 form columns[1] = (1, 0.5, 0.25, 1), drawn
    // as 255, 128, 64.
    for (const Case& c : cases) {
        fs::remove(frame);
        const ToolRun run = runTool(vertexShader() + " " + quoted(fragment.string()) + " --size 4x2 --png " +
                                    quoted(frame.string()) + " " + c.settings);
        // ASSERT ends the whole test at the first case whose run fails, so the cases after it are
        // not run.
        ASSERT_EQ(0, run.status) << c.settings << "\n" << run.output;
        const Png image = readPng(frame);
        ASSERT_EQ(4, image.width) << c.settings;
        for (int x = 0; x < 4; ++x)
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(c.bottomRow[x][channel], image.at(x, 1)[channel], 1) << c.settings << ", x " << x;
                EXPECT_NEAR(c.topRow[channel], image.at(x, 0)[channel], 1) << c.settings << ", x " << x;
            }
    }
    fs::remove(fragment);
    fs::remove(frame);
}

// A setting the program cannot take stops the run; one it takes without effect, or a uniform it reads and is
// not given, is a warning and the run goes on; with or without --png.
TEST(Shadercheck, SettingsAreCheckedAndWarnedOfInEveryMode) {
    const fs::path fragment = outputFile("settings.frag"), frame = outputFile("settings.png");
    // glow is declared but never read, and unused is read only in a comment, so both are inactive.
    // tint is a mat3, time an int, and detail a sampler that has no texture unless --texture
    // detail is given.
    writeText(fragment, "#version 120\n"
                        "uniform float glow;\n"
                        "uniform mat3 tint;\n"
                        "uniform int time;\n"
                        "uniform sampler2D unused;\n"
                        "uniform sampler2D detail;\n"
                        "varying vec2 uv;\n"
                        "void main() {\n"
                        "    gl_FragColor = vec4(tint[0], 1.0) * float(time) + texture2D(detail, uv);\n"
                        "    // gl_FragColor += texture2D(unused, uv);\n"
                        "}\n");
    const std::string pair = vertexShader() + " " + quoted(fragment.string());
    const std::string picture = quoted(example("picture.png"));
    const std::string removed = "declared but not active: the compiler removed it because it does not affect the output";
    struct Case {
        std::string arguments;
        int status;
        std::vector<std::string> messages;
        // quiet requires "warning" to appear nowhere in the output. Any new warning for this
        // shader breaks the last case, which clears the others by setting time to a whole number
        // and giving detail a picture.
        bool quiet;  // no warning at all
    } cases[] = {
        {"", 0,
         {"warning  uniform 'time' is an int (GL_INT): shadercheck gives time as a float, so it is not set",
          "warning  uniform 'detail' (GL_SAMPLER_2D) is given no texture: it samples texture unit 0; give it a "
          "picture with --texture detail=FILE.png"},
         false},
        {"--set glow=1", 0, {"warning  --set glow: " + removed}, false},
        {"--set glow=1 --png " + quoted(frame.string()), 0, {"warning  --set glow: " + removed, "frame    "}, false},
        {"--texture unused=" + picture, 0, {"warning  --texture unused: " + removed}, false},
        {"--set tint=1,0,0,0,1,0,0,0,1", 2,
         {"shadercheck: --set tint: uniform 'tint' is a mat3 (GL_FLOAT_MAT3), which none of the plugin's commands "
          "sets"},
         false},
        {"--set time=1.5", 2, {"--set time: uniform 'time' (GL_INT) takes whole numbers, not 1.5"}, false},
        {"--set time=2 --texture detail=" + picture, 0, {"program  linked yes"}, true},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(pair + " " + c.arguments);
        EXPECT_EQ(c.status, run.status) << c.arguments << "\n" << run.output;
        for (const std::string& message : c.messages)
            EXPECT_NE(std::string::npos, run.output.find(message)) << c.arguments << "\n" << run.output;
        if (c.quiet) EXPECT_EQ(std::string::npos, run.output.find("warning")) << c.arguments << "\n" << run.output;
    }
    fs::remove(fragment);
    fs::remove(frame);
}

TEST(Shadercheck, TimeMustBeAFiniteNumber) {
    // Every value must be refused with status 2. "1e999" overflows a double to infinity and is
    // refused like "inf". "2,5" uses a comma. "\"\"" is an empty argument on the command line.
    for (const char* time : {"abc", "nan", "inf", "-inf", "2,5", "\"\"", "1e999"}) {
        const ToolRun run = runTool(vertexShader() + " " + quoted(example("plasma.frag")) + " --time " + time);
        EXPECT_EQ(2, run.status) << time << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find("--time wants a number of seconds")) << time << "\n" << run.output;
    }
}

// Each picture's size reaches the uniform named after its sampler: a vec2, or a vec3 with 1 in z.
TEST(Shadercheck, GivesEachPicturesSizeToItsResolutionUniform) {
    const fs::path fragment = outputFile("sizes.frag"), frame = outputFile("sizes.png");
    const fs::path sheet = outputFile("sheet.png"), other = outputFile("other.png");
    writeText(fragment, "#version 110\n"
                        "uniform sampler2D sheet;\n"
                        "uniform vec2 sheetResolution;\n"
                        "uniform sampler2D other;\n"
                        "uniform vec3 otherResolution;\n"
                        "varying vec2 uv;\n"
                        "void main() {\n"
                        "    float one = max(texture2D(sheet, uv).a, 1.0) * max(texture2D(other, uv).a, 1.0);\n"
                        "    vec3 size = uv.y > 0.5 ? vec3(sheetResolution, 0.0) : otherResolution;\n"
                        "    gl_FragColor = vec4(size.xy / 255.0, size.z, 1.0) * one;\n"
                        "}\n");
    // Every texel is opaque white, so each max(…, 1.0) is exactly 1. Both samplers are read, and
    // the product leaves the colour unchanged.
    writePng(sheet, 3, 2, std::vector<unsigned char>(3 * 2 * 4, 255));
    writePng(other, 5, 7, std::vector<unsigned char>(5 * 7 * 4, 255));
    fs::remove(frame);
    const ToolRun run = runTool(vertexShader() + " " + quoted(fragment.string()) + " --size 2x2 --png " +
                                quoted(frame.string()) + " --texture sheet=" + quoted(sheet.string()) +
                                " --texture other=" + quoted(other.string()));
    ASSERT_EQ(0, run.status) << run.output;
    const Png image = readPng(frame);
    ASSERT_EQ(2, image.width);
    // Row 0 (uv.y 0.75) shows sheetResolution with z 0; row 1 shows otherResolution with z 1.
    // size.xy / 255.0 turns each size back into its byte, so 3×2 reads 3, 2, 0 and 5×7 reads 5, 7,
    // 255.
    const int top[] = {3, 2, 0}, bottom[] = {5, 7, 255};
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(top[channel], image.at(0, 0)[channel], 1) << "sheetResolution, channel " << channel;
        EXPECT_NEAR(bottom[channel], image.at(0, 1)[channel], 1) << "otherResolution, channel " << channel;
    }
    for (const fs::path& path : {fragment, frame, sheet, other}) fs::remove(path);
}

// A fragment shader alone gets a vertex shader that covers the frame and hands the texture coordinate on
// under the name it reads; one written for the teaching tools (no #version, GL_ES guard) draws as well.
TEST(Shadercheck, DrawsAFragmentShaderAlone) {
    const fs::path byCoordinate = outputFile("alone_texcoord.frag"), byPixel = outputFile("alone_fragcoord.frag");
    const fs::path byType = outputFile("alone_bytype.frag");
    const fs::path frame = outputFile("alone.png");
    writeText(byCoordinate, "#version 110\nvarying vec2 v_texcoord;\n"
                            "void main() { gl_FragColor = vec4(v_texcoord, 0.5, 1.0); }\n");
    // Its one vec2 input gets the coordinate whatever its name; an input the built-in shader cannot write is
    // named in a warning.
    writeText(byType, "#version 130\nin vec2 fragUV;\nin vec3 normal;\nout vec4 colour;\n"
                      "void main() { colour = vec4(fragUV, 0.5 + normal.x, 1.0); }\n");
    writeText(byPixel, "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
                       "uniform vec2 u_resolution;\n"
                       "void main() { gl_FragColor = vec4(gl_FragCoord.xy / u_resolution, 0.5, 1.0); }\n");
    // All three shaders share the same expected values. v_texcoord and fragUV carry the
    // coordinate, and gl_FragCoord.xy / u_resolution gives the same pixel centres, (x + 0.5)/64.
    // Only red and green are compared, so normal, which reads 0, stays out of the check.
    for (const fs::path& fragment : {byCoordinate, byPixel, byType}) {
        fs::remove(frame);
        // No vertex file is given, so each run must generate the vertex shader from the fragment's
        // own text.
        const ToolRun run =
            runTool(quoted(fragment.string()) + " --png " + quoted(frame.string()) + " --size 64x32");
        ASSERT_EQ(0, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("vertex   built in (covers the frame")) << run.output;
        const Png image = readPng(frame);
        ASSERT_EQ(64, image.width) << fragment;
        for (const auto& [x, row] : {std::pair{0, 0}, {63, 31}, {20, 10}}) {
            const double u = (x + 0.5) / 64.0, v = (32 - row - 0.5) / 32.0;
            EXPECT_NEAR(u * 255.0, image.at(x, row)[0], 2.0) << fragment << " " << x << "," << row;
            EXPECT_NEAR(v * 255.0, image.at(x, row)[1], 2.0) << fragment << " " << x << "," << row;
        }
    }
    // Run again without --png; the report alone still names the input the coordinate is handed to.
    EXPECT_NE(std::string::npos,
              runTool(quoted(byCoordinate.string())).output.find("hands the texture coordinate on as v_texcoord"));
    const ToolRun typed = runTool(quoted(byType.string()));
    EXPECT_NE(std::string::npos, typed.output.find("hands the texture coordinate on as fragUV, its one vec2 input"))
        << typed.output;
    EXPECT_NE(std::string::npos, typed.output.find("warning  fragment input 'normal' is written by no vertex shader: "
                                                   "it reads 0. The built-in vertex shader writes the texture "
                                                   "coordinate only, into an input named uv, vUv,"))
        << typed.output;
    for (const fs::path& path : {byCoordinate, byPixel, byType, frame}) fs::remove(path);
}

// The PNG is what a window shows: opaque, unless asked to keep the shader's alpha.
TEST(Shadercheck, ThePngIsOpaqueUnlessAlphaIsKept) {
    const fs::path fragment = outputFile("clear.frag"), frame = outputFile("clear.png");
    writeText(fragment, "#version 110\nvoid main() { gl_FragColor = vec4(1.0, 0.5, 0.0, 0.0); }\n");
    // The first pair names its type so the braced second converts to it. The shader writes alpha
    // 0, so only --keep-alpha lets that 0 reach the file. Green 0.5 comes out as 128, give or take
    // 1.
    for (const auto& [option, alpha] : {std::pair<std::string, int>{"", 255}, {"--keep-alpha", 0}}) {
        fs::remove(frame);
        const ToolRun run = runTool(quoted(fragment.string()) + " --size 2x2 --png " + quoted(frame.string()) + " " + option);
        ASSERT_EQ(0, run.status) << run.output;
        const Png image = readPng(frame);
        ASSERT_EQ(2, image.width);
        EXPECT_EQ(255, image.at(1, 1)[0]) << option;
        EXPECT_NEAR(128, image.at(1, 1)[1], 1) << option;
        EXPECT_EQ(alpha, image.at(1, 1)[3]) << option;
    }
    fs::remove(fragment);
    fs::remove(frame);
}

// A version the context lacks fails the built-in vertex shader too, written in the same version: the
// message is shown once, against the author's file.
TEST(Shadercheck, AVersionTheContextLacksIsReportedOnce) {
    const fs::path fragment = outputFile("version500.frag");
    writeText(fragment, "#version 500\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    const ToolRun run = runTool(quoted(fragment.string()));
    EXPECT_EQ(1, run.status) << run.output;
    const std::string message = "error: GLSL 5.00 is not supported.";
    const size_t first = run.output.find(message);
    ASSERT_NE(std::string::npos, first) << run.output;
    // Searching again from one past the first hit must fail, so the message stands once. Column 10
    // is where 500 starts, after "#version " (9 characters).
    EXPECT_EQ(std::string::npos, run.output.find(message, first + 1)) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(fragment.string() + ":1:10: " + message)) << run.output;
    fs::remove(fragment);
}

TEST(Shadercheck, HelpExplainsEveryOptionTheConventionalUniformsAndTheExitStatuses) {
    const ToolRun run = runTool("--help");
    EXPECT_EQ(0, run.status) << run.output;
    for (const char* text : {"--png FILE", "--size WxH", "--time SECONDS", "--set NAME=V0,V1,...", "--texture NAME=FILE.png",
                             "--pass NAME=FILE.frag", "--window", "--frames N", "--time-step SECONDS", "--png-pass NAME=FILE",
                             "--json", "--verbose", "--keep-alpha", "--plugin LIBRARY", "frame, u_frame, iFrame",
                             "resolution, u_resolution, iResolution", "time, u_time, iTime", "mouse, u_mouse, iMouse",
                             "NAMEResolution", "Exit status", "  1  a shader does not compile"})
        EXPECT_NE(std::string::npos, run.output.find(text)) << text << "\n" << run.output;
}

// Through the checked plugin, what it says of the commands shadercheck ran is in the report, as text and JSON.
TEST(Shadercheck, TheCheckedPluginsMessagesAreInTheReport) {
    // With the checked plugin, broken.frag yields two messages: one on glCompileShader and one on
    // glLinkProgram. Their handle values are left out of the match.
    const std::string checked = quoted((programDirectory() / kCheckedPlugin).string());
    const ToolRun run = runTool(vertexShader() + " " + quoted(example("broken.frag")) + " --plugin " + checked);
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("plugin messages (2)\n  kestrano_glsl: glCompileShader(shader=")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("): did not compile: fragment shader ")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("  kestrano_glsl: glLinkProgram(program=")) << run.output;

    // A pair that compiles gives status 0 and an empty plugin_messages array with the same plugin.
    const ToolRun good = runTool(vertexShader() + " " + quoted(example("plasma.frag")) + " --json --plugin " + checked);
    EXPECT_EQ(0, good.status) << good.output;
    EXPECT_NE(std::string::npos, good.output.find("\"plugin_messages\": []")) << good.output;
    // The plugin as it ships says nothing.
    const ToolRun silent = runTool(vertexShader() + " " + quoted(example("broken.frag")));
    EXPECT_EQ(std::string::npos, silent.output.find("plugin messages")) << silent.output;
}

TEST(Shadercheck, APluginThatCannotBeLoadedIsReportedInWords) {
    const std::string missing = (programDirectory() / "no_such_plugin.dll").string();
    const ToolRun run = runTool(quoted(example("plasma.frag")) + " --plugin " + quoted(missing));
    // A plugin that cannot be loaded is a status 2 failure. The message names the path, then the
    // platform's own reason, which is checked by a part of its text on each system.
    EXPECT_EQ(2, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("shadercheck: cannot load the plugin '" + missing + "': ")) << run.output;
#if defined(_WIN32)
    EXPECT_NE(std::string::npos, run.output.find("not found. (error 126)")) << run.output;
#else
    EXPECT_NE(std::string::npos, run.output.find("No such file")) << run.output;
#endif
}

}  // namespace

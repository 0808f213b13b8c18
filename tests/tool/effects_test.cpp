// Effects as authors share them, run as users run shadercheck: the site's JSON export and the same effect
// from files, drawn for a number of frames offscreen and compared pixel by pixel with what the site's rules
// give; the compiler's messages at each part's line; the export's mistakes, each one line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool_support.h"

namespace {

using namespace tool;
using Json = nlohmann::json;

// A file written for one test.
struct TestFile {
    TestFile(const std::string& name, const std::string& text) : path(outputFile(name)) { writeText(path, text); }
    ~TestFile() { fs::remove(path); }
    std::string argument() const { return quoted(path.string()); }
    fs::path path;
};

// An input of the export, as the site writes it: buffers by their output's id, 257 for Buffer A.
Json input(const char* ctype, int channel, int id, const char* filter = "linear", const char* wrap = "clamp") {
    return {{"id", id},
            {"src", std::string("/media/previz/buffer0") + std::to_string(id - 257) + ".png"},
            {"ctype", ctype},
            {"channel", channel},
            {"sampler",
             {{"filter", filter}, {"wrap", wrap}, {"vflip", "true"}, {"srgb", "false"}, {"internal", "byte"}}},
            {"published", 1}};
}

Json renderpass(const char* type, const char* name, const std::string& code, Json inputs = Json::array(),
                int output = 37) {
    return {{"inputs", inputs},
            {"outputs", Json::array({{{"id", output}, {"channel", 0}}})},
            {"code", code},
            {"name", name},
            {"description", ""},
            {"type", type}};
}

std::string exported(Json renderpasses) {
    const Json info = {{"name", "test"}, {"username", "tests"}};
    return Json{{"Shader", {{"ver", "0.1"}, {"info", info}, {"renderpass", renderpasses}}}}.dump(2);
}

void expectPixel(const Png& image, int x, int row, std::vector<int> rgb, const std::string& what, int tolerance = 0) {
    ASSERT_LT(x, image.width) << what;
    ASSERT_LT(row, image.height) << what;
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(rgb[static_cast<size_t>(channel)], image.at(x, row)[channel], tolerance)
            << what << " at " << x << "," << row << ", channel " << channel;
}

// Buffer A counts its frames in red, reading itself a little right of each pixel with nearest filtering, and
// adds its cell's number to blue every frame; it reads Buffer B, drawn after it, as the last frame's. Buffer B
// counts its own frames and reads Buffer A, drawn before it, as this frame's.
const char kCountingA[] =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "    vec4 self = texture(iChannel0, (fragCoord + vec2(0.4, 0.0)) / iResolution.xy);\n"
    "    vec4 b = texture(iChannel1, fragCoord / iResolution.xy);\n"
    "    float cell = floor(fragCoord.x) + 8.0 * floor(fragCoord.y);\n"
    "    fragColor = vec4(self.r + 1.0, b.r, self.b + cell, 1.0);\n"
    "}\n";
const char kCountingB[] =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "    vec4 a = texture(iChannel0, fragCoord / iResolution.xy);\n"
    "    vec4 self = texture(iChannel1, fragCoord / iResolution.xy);\n"
    "    fragColor = vec4(self.r + 1.0, a.r, a.b, 1.0);\n"
    "}\n";
const char kCountingImage[] =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "    vec4 a = texture(iChannel0, fragCoord / iResolution.xy);\n"
    "    vec4 b = texture(iChannel1, fragCoord / iResolution.xy);\n"
    "    fragColor = vec4(a.r * 10.0 + a.g, b.r * 10.0 + b.g, b.b, 255.0) / 255.0;\n"
    "}\n";

// After five frames: A has counted 5 and seen B's 4 of the frame before; B has counted 5 and seen A's 5 of now;
// blue is five times the cell's number, which only nearest filtering of A's own last frame gives.
void expectFiveCountedFrames(const fs::path& frame, const std::string& what) {
    const Png image = readPng(frame);
    ASSERT_EQ(8, image.width) << what;
    ASSERT_EQ(4, image.height) << what;
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 8; ++x) expectPixel(image, x, row, {54, 55, 5 * (x + 8 * (3 - row))}, what);
}

TEST(Effects, TwoBuffersThatCountTheirFramesGiveTheSitesAnswerInEveryPixel) {
    const TestFile json("counting.json",
                        exported({renderpass("image", "Image", kCountingImage,
                                             {input("buffer", 0, 257), input("buffer", 1, 258)}),
                                  renderpass("buffer", "Buffer B", kCountingB,
                                             {input("buffer", 0, 257), input("buffer", 1, 258)}, 258),
                                  renderpass("buffer", "Buffer A", kCountingA,
                                             {input("buffer", 0, 257, "nearest"), input("buffer", 1, 258)}, 257)}));
    const fs::path frame = outputFile("counting.png");
    fs::remove(frame);
    const ToolRun run = runTool(json.argument() + " --size 8x4 --frames 5 --png " + quoted(frame.string()));
    ASSERT_EQ(0, run.status) << run.output;
    expectFiveCountedFrames(frame, "the export");
    EXPECT_NE(std::string::npos, run.output.find("effect   " + json.path.string() + " (\"test\" by tests): Buffer A, "
                                                 "Buffer B, Image; each pass's mainImage compiled in the site's "
                                                 "header (GLSL ES 3.00) and footer\n"))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("  Buffer A  iChannel0  Buffer A (its last frame), GL_RGBA32F, "
                                                 "nearest, clamp\n"
                                                 "  Buffer A  iChannel1  Buffer B (its last frame), GL_RGBA32F, "
                                                 "linear, clamp\n"
                                                 "  Buffer B  iChannel0  Buffer A (this frame), GL_RGBA32F, linear, "
                                                 "clamp\n"))
        << run.output;

    // The same effect from files: a buffer of each letter, each channel bound on the command line.
    const TestFile a("counting_a.glsl", kCountingA), b("counting_b.glsl", kCountingB),
        image("counting_image.glsl", kCountingImage);
    fs::remove(frame);
    const ToolRun files = runTool(image.argument() + " --buffer A=" + a.argument() + " --buffer B=" + b.argument() +
                                  " --channel A.0=A,nearest --channel A.1=B --channel B.0=A --channel B.1=B "
                                  "--channel image.0=A --channel image.1=B --size 8x4 --frames 5 --png " +
                                  quoted(frame.string()));
    ASSERT_EQ(0, files.status) << files.output;
    expectFiveCountedFrames(frame, "the files");
    fs::remove(frame);
}

// The pass's code begins at its own line 1 wherever the header and Common put it in the text compiled.
TEST(Effects, MessagesStandAtTheLineOfCommonOfABufferAndOfImage) {
    const std::string common = "// shared\nfloat twice(float x) {\n    return 2.0 * y;\n}\n";
    const std::string bufferB = "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
                                "    fragColor = vec4(twice(1.0));\n"
                                "    fragColor.r = brightness;\n"
                                "}\n";
    const std::string image = "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
                              "    fragColor = texture(iChannel0, fragCoord / iResolution.xy) * tint;\n"
                              "}\n";
    const TestFile json("lines.json", exported({renderpass("common", "Common", common),
                                                renderpass("buffer", "Buffer B", bufferB, Json::array(), 258),
                                                renderpass("image", "Image", image, {input("buffer", 0, 258)})}));
    const ToolRun run = runTool(json.argument());
    EXPECT_EQ(1, run.status) << run.output;
    const std::string file = json.path.string();
    for (const std::string& expected :
         {file + "[Common]:3:18: error: `y' undeclared\n    3 |     return 2.0 * y;\n      |                  ^\n",
          file + "[Buffer B]:3:19: error: `brightness' undeclared\n    3 |     fragColor.r = brightness;\n"
                 "      |                   ^\n",
          file + "[Image]:2:66: error: `tint' undeclared\n"})
        EXPECT_NE(std::string::npos, run.output.find(expected)) << expected << "\n" << run.output;
    // Common's message once, though every pass compiles Common.
    const std::string common3 = file + "[Common]:3:18:";
    EXPECT_EQ(run.output.find(common3), run.output.rfind(common3)) << run.output;

    // The same from files: each file by its own name.
    const TestFile commonFile("lines_common.glsl", common), bufferFile("lines_b.glsl", bufferB),
        imageFile("lines_image.glsl", image);
    const ToolRun files = runTool(imageFile.argument() + " --common " + commonFile.argument() + " --buffer B=" +
                                  bufferFile.argument() + " --channel image.0=B");
    EXPECT_EQ(1, files.status) << files.output;
    for (const std::string& expected : {commonFile.path.string() + ":3:18: error: `y' undeclared\n",
                                        bufferFile.path.string() + ":3:19: error: `brightness' undeclared\n",
                                        imageFile.path.string() + ":2:66: error: `tint' undeclared\n"})
        EXPECT_NE(std::string::npos, files.output.find(expected)) << expected << "\n" << files.output;
}

// A pass that does not define mainImage as the site calls it: the message names the pass and the footer, not a
// line of text the author never wrote.
TEST(Effects, AMessageAboutTheFooterSaysSo) {
    const TestFile code("no_main_image.glsl", "// mainImage, misspelt\n"
                                              "void mainimage(out vec4 fragColor, in vec2 fragCoord) {\n"
                                              "    fragColor = vec4(1.0);\n}\n");
    const TestFile json("no_main_image.json", exported({renderpass("image", "Image", "void mainImage() {}\n")}));
    for (const auto& [file, label] : {std::pair{&code, code.path.string()}, {&json, json.path.string() + "[Image]"}}) {
        const ToolRun run = runTool(file->argument() + (file == &code ? " --channel image.0=none" : ""));
        EXPECT_EQ(1, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("\n" + label + ": error: ")) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("(in the footer shadercheck puts after the pass's code, whose "
                                                     "main calls mainImage(fragColor, gl_FragCoord.xy)"))
            << run.output;
    }
}

TEST(Effects, EachMistakeOfAnExportIsOneLineAndExitStatusTwo) {
    const std::string image = "void mainImage(out vec4 c, in vec2 p) { c = texture(iChannel0, p); }\n";
    const TestFile malformed("malformed.json", "{\"Shader\": {\"renderpass\": [{\"type\": \"image\",]}}");
    const TestFile unknownType("unknown_type.json", exported({renderpass("image", "Image", image),
                                                              renderpass("sparkle", "Sparkle", image)}));
    const TestFile missingBuffer("missing_buffer.json",
                                 exported({renderpass("image", "Image", image, {input("buffer", 0, 259)})}));
    Json picture = input("texture", 1, 17, "mipmap", "repeat");
    picture["src"] = "/media/a/0c7bf5fe9462d5bffbd11126e82908e39be3ce56220d900f633d58fb432e56f5.png";
    const TestFile sitePicture("site_picture.json", exported({renderpass("image", "Image", image, {picture})}));
    struct Case {
        const TestFile& file;
        std::string message;
    } cases[] = {
        {malformed, malformed.path.string() + ": not valid JSON: parse error at line 1, column 45: syntax error "
                                              "while parsing object key - unexpected ']'; expected string literal"},
        {unknownType, unknownType.path.string() + ": renderpass 1 ('Sparkle') has type 'sparkle', which is none of "
                                                  "the site's: image, buffer, common (drawn), sound, cubemap (not "
                                                  "drawn)"},
        {missingBuffer, missingBuffer.path.string() + "[Image] iChannel0: reads Buffer C, which the effect does not "
                                                      "have; bind another source with --channel image.0=SOURCE (A to "
                                                      "D, keyboard, a PNG), or none"},
        {sitePicture, sitePicture.path.string() + "[Image] iChannel1: the site's picture "
                                                  "'/media/a/0c7bf5fe9462d5bffbd11126e82908e39be3ce56220d900f633d58fb4"
                                                  "32e56f5.png' is not here: give a PNG for it with --channel "
                                                  "image.1=FILE.png"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.file.argument());
        EXPECT_EQ(2, run.status) << run.output;
        EXPECT_EQ("shadercheck: " + c.message + "\n", run.output);
    }
    // The picture given, the effect runs.
    const ToolRun given = runTool(sitePicture.argument() + " --channel image.1=" + quoted(example("picture.png")));
    EXPECT_EQ(0, given.status) << given.output;
    EXPECT_NE(std::string::npos, given.output.find("  Image  iChannel1  " + example("picture.png") +
                                                   ", 64x64, mipmap, repeat\n"))
        << given.output;
}

// On the site a pass draws over what its target holds: a buffer's pixel that the pass discards keeps the frame
// before last (each buffer has two textures, drawn into in turn), and the Image's keeps the last frame shown.
TEST(Effects, APixelAPassDiscardsKeepsWhatItsTargetHeld) {
    const TestFile json(
        "discard.json",
        exported({renderpass("buffer", "Buffer A",
                             "void mainImage(out vec4 c, in vec2 p) {\n"
                             "    if (iFrame >= 2) discard;\n"
                             "    c = vec4(float(iFrame + 1) * 40.0 / 255.0);\n}\n",
                             Json::array(), 257),
                  renderpass("image", "Image",
                             "void mainImage(out vec4 c, in vec2 p) {\n"
                             "    if (iFrame >= 1 && p.x < 2.0) discard;\n"
                             "    c = vec4(texture(iChannel0, p / iResolution.xy).r, float(iFrame) * 10.0 / 255.0, "
                             "0.0, 1.0);\n}\n",
                             {input("buffer", 0, 257)})}));
    const fs::path frame = outputFile("discard.png");
    // Frame 0 writes 40 into one texture, frame 1 80 into the other; frame 2 discards and leaves the first's 40.
    fs::remove(frame);
    const ToolRun run = runTool(json.argument() + " --size 4x1 --frames 3 --png " + quoted(frame.string()));
    ASSERT_EQ(0, run.status) << run.output;
    const Png image = readPng(frame);
    expectPixel(image, 0, 0, {40, 0, 0}, "the Image's frame 0, kept");
    expectPixel(image, 3, 0, {40, 20, 0}, "frame 2: Buffer A's kept 40");
    fs::remove(frame);
}

// What a channel reads and how: nothing bound is one opaque black pixel; iChannelResolution is each channel's
// size; a picture's filter and wrap come from the input; a buffer read through mipmaps has this frame's levels.
TEST(Effects, ChannelsSampleAsTheirInputsSay) {
    const fs::path pictureFile = outputFile("channels_picture.png");
    writePng(pictureFile, 2, 1, {0, 0, 0, 255, 255, 255, 255, 255});  // black, white
    const std::string picture = quoted(pictureFile.string());
    // x = 0: the unbound channel 3 (alpha in red); 1: iChannelResolution; 2: the picture between its two pixels,
    // linear on channel 1 and nearest on channel 2 (green); 3: the picture past its right edge, clamped on channel
    // 1 and repeated on channel 2; 4: Buffer A's whole average, through its last mipmap level.
    const std::string image =
        "void mainImage(out vec4 c, in vec2 p) {\n"
        "    int x = int(p.x);\n"
        "    if (x == 0) c = vec4(texture(iChannel3, vec2(0.5)).a, texture(iChannel3, vec2(0.5)).rgb);\n"
        "    if (x == 1) c = vec4(iChannelResolution[0].x, iChannelResolution[1].x + iChannelResolution[1].y,\n"
        "                         iChannelResolution[3].x + 100.0 * iChannelResolution[0].z, 1.0) / 255.0;\n"
        "    if (x == 2) c = vec4(texture(iChannel1, vec2(0.5)).r, texture(iChannel2, vec2(0.6, 0.5)).r, 0.0, 1.0);\n"
        "    if (x == 3) c = vec4(texture(iChannel1, vec2(1.2, 0.5)).r, texture(iChannel2, vec2(1.2, 0.5)).r, 0.0,\n"
        "                         1.0);\n"
        "    if (x == 4) c = vec4(textureLod(iChannel0, vec2(0.5), 8.0).r, 0.0, 0.0, 1.0);\n"
        "}\n";
    // Half of Buffer A's pixels light, at a quarter of the frame's number plus one: frame 1 of two, 2/4, averages 1/4.
    const std::string buffer = "void mainImage(out vec4 c, in vec2 p) {\n"
                               "    c = vec4(int(p.x) % 2 == 0 ? float(iFrame + 1) / 4.0 : 0.0);\n"
                               "}\n";
    const TestFile imageFile("channels_image.glsl", image), bufferFile("channels_a.glsl", buffer);
    const fs::path frame = outputFile("channels.png");
    fs::remove(frame);
    const ToolRun run = runTool(imageFile.argument() + " --buffer A=" + bufferFile.argument() +
                                " --channel image.0=A,mipmap --channel image.1=" + picture + ",linear,clamp " +
                                "--channel image.2=" + picture + ",nearest,repeat --size 8x4 --frames 2 --png " +
                                quoted(frame.string()));
    ASSERT_EQ(0, run.status) << run.output;
    const Png result = readPng(frame);
    expectPixel(result, 0, 0, {255, 0, 0}, "an unbound channel: (0, 0, 0, 1)");
    expectPixel(result, 1, 0, {8, 2 + 1, 100}, "iChannelResolution: the buffer 8x4, the picture 2x1, none 0");
    expectPixel(result, 2, 0, {128, 255, 0}, "between the picture's pixels: linear, nearest", 1);
    expectPixel(result, 3, 0, {255, 0, 0}, "past its edge: clamped, repeated", 1);
    expectPixel(result, 4, 0, {64, 0, 0}, "Buffer A's last mipmap level, of this frame", 1);
    fs::remove(frame);
    fs::remove(pictureFile);
}

// The site turns a picture marked sRGB linear as it samples it: 128 of 255 reads as about 0.216.
TEST(Effects, APictureMarkedSrgbIsReadLinear) {
    const fs::path pictureFile = outputFile("srgb_picture.png");
    writePng(pictureFile, 1, 1, {128, 128, 128, 255});
    const TestFile code("srgb.glsl", "void mainImage(out vec4 c, in vec2 p) {\n"
                                     "    c = vec4(texture(iChannel0, vec2(0.5)).r, texture(iChannel1, vec2(0.5)).r, "
                                     "0.0, 1.0);\n}\n");
    const fs::path frame = outputFile("srgb.png");
    fs::remove(frame);
    const ToolRun run = runTool(code.argument() + " --channel image.0=" + quoted(pictureFile.string()) +
                                ",srgb --channel image.1=" + quoted(pictureFile.string()) + " --size 2x2 --png " +
                                quoted(frame.string()));
    ASSERT_EQ(0, run.status) << run.output;
    expectPixel(readPng(frame), 1, 1, {55, 128, 0}, "sRGB, and as stored", 1);
    EXPECT_NE(std::string::npos, run.output.find(", 1x1, sRGB, mipmap, repeat\n")) << run.output;
    fs::remove(frame);
    fs::remove(pictureFile);
}

TEST(Effects, AFragmentShaderAloneInTheSitesFormIsWrappedAndSaysSo) {
    const TestFile code("alone.glsl", "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
                                      "    fragColor = vec4(fragCoord / iResolution.xy, iTime / 2.0, 1.0);\n}\n");
    const fs::path frame = outputFile("alone.png");
    fs::remove(frame);
    const ToolRun run = runTool(code.argument() + " --size 4x2 --time 1 --png " + quoted(frame.string()));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("effect   " + code.path.string() + ": Image; each pass's mainImage "
                                                 "compiled in the site's header (GLSL ES 3.00) and footer\n"))
        << run.output;
    expectPixel(readPng(frame), 1, 0, {96, 191, 128}, "(1.5 / 4, 1.5 / 2, 1 / 2)", 1);
    const ToolRun json = runTool(code.argument() + " --json");
    ASSERT_EQ(0, json.status) << json.output;
    const Json report = Json::parse(json.output);
    EXPECT_EQ(true, report["fragment"]["effect_pass"]);
    EXPECT_EQ(code.path.string(), report["effect"]["source"]);
    fs::remove(frame);
}

// The examples' exports, written from their files by make_exports.py, are the same effects: the same frames,
// byte for byte.
TEST(Effects, TheExamplesExportsDrawWhatTheirFilesDraw) {
    const std::string reaction = example("effects/reaction/");
    const std::string reactionFiles =
        quoted(reaction + "image.glsl") + " --common " + quoted(reaction + "common.glsl") + " --buffer A=" +
        quoted(reaction + "buffer_a.glsl") + " --buffer B=" + quoted(reaction + "buffer_b.glsl") +
        " --channel A.0=B,linear,repeat --channel B.0=A,linear,repeat --channel image.0=B --channel image.1=keyboard";
    struct Case {
        const char* what;
        std::string exported, files, frames;
    } cases[] = {
        {"ripples", quoted(example("effects/ripples.json")), quoted(example("effects/ripples.glsl")), "--time 1.5"},
        {"reaction", quoted(example("effects/reaction.json")), reactionFiles, "--frames 40"},
    };
    const fs::path fromExport = outputFile("example_export.png"), fromFiles = outputFile("example_files.png");
    for (const Case& c : cases) {
        fs::remove(fromExport);
        fs::remove(fromFiles);
        const std::string drawing = " --size 64x40 " + c.frames + " --png ";
        const ToolRun exported = runTool(c.exported + drawing + quoted(fromExport.string()));
        ASSERT_EQ(0, exported.status) << c.what << "\n" << exported.output;
        const ToolRun files = runTool(c.files + drawing + quoted(fromFiles.string()));
        ASSERT_EQ(0, files.status) << c.what << "\n" << files.output;
        const Png a = readPng(fromExport), b = readPng(fromFiles);
        ASSERT_EQ(64u * 40u * 4u, a.rgba.size()) << c.what;
        EXPECT_TRUE(a.rgba == b.rgba) << c.what;
        EXPECT_EQ(std::string::npos, exported.output.find("warning")) << exported.output;
    }
    fs::remove(fromExport);
    fs::remove(fromFiles);
}

}  // namespace

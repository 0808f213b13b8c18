// Passes, as their users run them: programs that feed each other and themselves, drawn for a fixed number
// of frames offscreen, their last frames written and compared with what the rules of each effect say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tool_support.h"

namespace {

using namespace tool;

// A pass's file, written for one test.
struct ShaderFile {
    // Writes the text to outputFile(name) when built and removes that file when destroyed, so a
    // test that stops at a failed ASSERT still leaves no shader file behind.
    ShaderFile(const std::string& name, const std::string& text) : path(outputFile(name)) { writeText(path, text); }
    ~ShaderFile() { fs::remove(path); }
    // Quoted so that a path with spaces stays a single argument on the tool's command line.
    std::string argument() const { return quoted(path.string()); }
    fs::path path;
};

// A main program that shows a pass's red, green and blue as they are.
const char kShowPass[] =
    "#version 110\nuniform sampler2D %s;\nvarying vec2 uv;\n"
    "void main() { gl_FragColor = vec4(texture2D(%s, uv).rgb, 1.0); }\n";

// Both %s placeholders take the pass's name: once for the sampler2D uniform and once for the
// texture2D read. snprintf cuts the text at 512 bytes, far more than this form needs with a short
// name.
std::string showing(const std::string& pass) {
    char text[512];
    std::snprintf(text, sizeof(text), kShowPass, pass.c_str(), pass.c_str());
    return text;
}

void expectPixel(const Png& image, int x, int row, std::vector<int> rgb, const std::string& what, int tolerance = 1) {
    ASSERT_LT(x, image.width) << what;
    ASSERT_LT(row, image.height) << what;
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(rgb[static_cast<size_t>(channel)], image.at(x, row)[channel], tolerance)
            << what << " at " << x << "," << row << ", channel " << channel;
}

// Each frame the pass adds a step to its own last frame: after N frames it holds N steps, which only the
// right swap order gives (reading the texture it draws into, or the one of two frames ago, would not).
TEST(Passes, APassThatReadsItselfAddsUpItsFrames) {
    // Each frame adds 16/255 to red and 8/255 to green on top of what the pass reads of its own
    // previous frame.
    const ShaderFile pass("sum_pass.frag", "#version 110\nuniform sampler2D sum;\nvarying vec2 uv;\n"
                                           "void main() { gl_FragColor = texture2D(sum, uv) + vec4(16.0, 8.0, 0.0, 0.0) / 255.0; }\n");
    const ShaderFile main("sum_main.frag", showing("sum"));
    const fs::path frame = outputFile("sum.png"), passFrame = outputFile("sum_pass.png");
    // After 1 frame the pass should hold (16, 8, 0), and after 6 frames (96, 48, 0). Both stay
    // under 255, so nothing clamps.
    for (int frames : {1, 6}) {
        // Old pictures are removed first, so a run that writes nothing cannot pass by reading a
        // picture left by the last loop or an earlier run.
        fs::remove(frame);
        fs::remove(passFrame);
        const ToolRun run = runTool(vertexShader() + " " + main.argument() + " --pass sum=" + pass.argument() +
                                    " --size 4x4 --frames " + std::to_string(frames) + " --png " +
                                    quoted(frame.string()) + " --png-pass sum=" + quoted(passFrame.string()));
        ASSERT_EQ(0, run.status) << run.output;
        // After N frames the pass holds N steps, e.g. 6 × 16 = 96 red.
        const std::vector<int> expected = {16 * frames, 8 * frames, 0};
        expectPixel(readPng(passFrame), 2, 1, expected, std::to_string(frames) + " frames, the pass");
        // The main program copies the pass's red, green and blue, so its picture must give the
        // same sums.
        expectPixel(readPng(frame), 1, 3, expected, std::to_string(frames) + " frames, the main pair");
    }
    fs::remove(frame);
    fs::remove(passFrame);
}

// Conway's rules move a glider one cell along its diagonal every four generations.
TEST(Passes, AGliderMovesAsTheRulesSay) {
    // On frame 0 the shader seeds a glider. On each later frame it applies Conway's rules to the
    // pass's own last frame, sampling each cell at its centre, (cell + 0.5) / resolution. Rows are
    // counted from the top: with 16 rows, cell.y 15 is row 0. The seed is therefore given in the
    // same x,row pairs the check below uses.
    const ShaderFile life("glider.frag",
                          "#version 110\n"
                          "uniform sampler2D life;\n"
                          "uniform vec2 resolution;\n"
                          "uniform int frame;\n"
                          "float alive(vec2 cell) { return texture2D(life, (cell + 0.5) / resolution).r > 0.5 ? 1.0 : 0.0; }\n"
                          "void main() {\n"
                          "    vec2 cell = floor(gl_FragCoord.xy);\n"
                          "    vec2 row = vec2(cell.x, resolution.y - 1.0 - cell.y);  // counted from the top\n"
                          "    if (frame == 0) {\n"
                          "        bool seed = row == vec2(3.0, 2.0) || row == vec2(4.0, 3.0) || (row.y == 4.0 && row.x >= 2.0 && row.x <= 4.0);\n"
                          "        gl_FragColor = vec4(seed ? 1.0 : 0.0);\n"
                          "        return;\n"
                          "    }\n"
                          "    float n = 0.0;\n"
                          "    for (int dx = -1; dx <= 1; ++dx)\n"
                          "        for (int dy = -1; dy <= 1; ++dy)\n"
                          "            if (dx != 0 || dy != 0) n += alive(cell + vec2(float(dx), float(dy)));\n"
                          "    float was = alive(cell);\n"
                          "    gl_FragColor = vec4(n == 3.0 || (was == 1.0 && n == 2.0) ? 1.0 : 0.0);\n"
                          "}\n");
    const ShaderFile main("glider_main.frag", showing("life"));
    const fs::path passFrame = outputFile("glider.png");
    // The seed is drawn on the first frame; each frame after it is a generation.
    for (int generations : {0, 4, 8}) {
        fs::remove(passFrame);
        // Runs one frame more than generations, since frame 0 only draws the seed: 9 frames give 8
        // generations.
        const ToolRun run = runTool(vertexShader() + " " + main.argument() + " --pass life=" + life.argument() +
                                    " --size 16x16 --frames " + std::to_string(generations + 1) + " --png-pass life=" +
                                    quoted(passFrame.string()));
        ASSERT_EQ(0, run.status) << run.output;
        const Png image = readPng(passFrame);
        ASSERT_EQ(16, image.width);
        // Every four generations each cell moves one right and one down. After 8 generations the
        // seed's {3,2} is at {5,4} and {4,4} is at {6,6}.
        const int moved = generations / 4;
        std::vector<std::pair<int, int>> cells = {{3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}};
        for (auto& [x, row] : cells) {
            x += moved;
            row += moved;
        }
        // All 256 cells are checked exactly: a live cell must be red 255 and any other red 0, so a
        // stray or missing cell anywhere fails.
        for (int row = 0; row < 16; ++row)
            for (int x = 0; x < 16; ++x) {
                const bool alive = std::find(cells.begin(), cells.end(), std::pair{x, row}) != cells.end();
                EXPECT_EQ(alive ? 255 : 0, image.at(x, row)[0])
                    << generations << " generations, cell " << x << "," << row;
            }
    }
    fs::remove(passFrame);
}

// A separable blur in two passes: the picture blurred along x in a pass, that along y in the main pair.
// One white pixel comes out as the kernel's weights, each the product of its two one-dimensional weights.
TEST(Passes, ATwoPassBlurOfOnePixelGivesTheKernelsWeights) {
    // Binomial weights that sum to 16. Each pass divides by 16, so the two passes together divide
    // by 256. The array constructor is why both shaders ask for GLSL 1.20.
    const std::string kernel = "const float w[5] = float[5](1.0, 4.0, 6.0, 4.0, 1.0);\n";
    const ShaderFile across("blur_x.frag", "#version 120\nuniform sampler2D picture;\nuniform vec2 resolution;\nvarying vec2 uv;\n" +
                                               kernel +
                                               "void main() {\n    vec4 sum = vec4(0.0);\n"
                                               "    for (int i = 0; i < 5; ++i) sum += w[i] / 16.0 * texture2D(picture, uv + vec2(float(i - 2), 0.0) / resolution);\n"
                                               "    gl_FragColor = sum;\n}\n");
    // This vertical blur is the main program. It reads the across pass through a sampler of that
    // name and writes alpha 1.
    const ShaderFile down("blur_y.frag", "#version 120\nuniform sampler2D across;\nuniform vec2 resolution;\nvarying vec2 uv;\n" +
                                             kernel +
                                             "void main() {\n    vec4 sum = vec4(0.0);\n"
                                             "    for (int i = 0; i < 5; ++i) sum += w[i] / 16.0 * texture2D(across, uv + vec2(0.0, float(i - 2)) / resolution);\n"
                                             "    gl_FragColor = vec4(sum.rgb, 1.0);\n}\n");
    const fs::path picture = outputFile("one_pixel.png"), frame = outputFile("blurred.png");
    // A 9x9 RGBA picture, all zeros to start with.
    std::vector<unsigned char> pixels(9 * 9 * 4, 0);
    // Every fourth byte from index 3 is an alpha, set to opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // The centre pixel (4,4) starts at byte (4 * 9 + 4) * 4 = 160 and is made white.
    for (int channel = 0; channel < 3; ++channel) pixels[(4 * 9 + 4) * 4 + channel] = 255;
    writePng(picture, 9, 9, pixels);
    fs::remove(frame);
    // The frame is sized like the picture, so a step of one over resolution in either shader moves
    // exactly one of the picture's pixels.
    const ToolRun run = runTool(vertexShader() + " " + down.argument() + " --pass across=" + across.argument() +
                                " --texture picture=" + quoted(picture.string()) + " --size 9x9 --png " +
                                quoted(frame.string()));
    ASSERT_EQ(0, run.status) << run.output;
    const Png image = readPng(frame);
    const int weights[5] = {1, 4, 6, 4, 1};
    // Checks a 7x7 window around the centre. Inside ±2 each pixel should hold 255 × wx × wy / 256:
    // about 35.9 at the centre, 23.9 one step to the side and about 1 in a corner. The ring at ±3
    // must stay 0.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const bool inside = dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2;
            const double expected = inside ? 255.0 * weights[dx + 2] * weights[dy + 2] / 256.0 : 0.0;
            EXPECT_NEAR(expected, image.at(4 + dx, 4 + dy)[0], 1.0) << "offset " << dx << "," << dy;
        }
    fs::remove(picture);
    fs::remove(frame);
}

// Two passes that read each other: the one drawn first sees the other's last frame, the one drawn second
// the first's frame of now; the main pair sees both of now.
TEST(Passes, PassesReadEachOthersFrameOfNowOrOfBeforeByTheirOrder) {
    // Each pass writes red 40 × (frame + 1) and copies the other pass's red into its green. Both
    // %s placeholders take the other pass's name.
    const char* form = "#version 110\nuniform sampler2D %s;\nuniform int frame;\nvarying vec2 uv;\n"
                       "void main() { gl_FragColor = vec4(40.0 * float(frame + 1), 255.0 * texture2D(%s, uv).r, 0.0, 255.0) / 255.0; }\n";
    char first[512], second[512];
    // first reads second and second reads first, so one of them must see a frame the other drew
    // the time before.
    std::snprintf(first, sizeof(first), form, "second", "second");
    std::snprintf(second, sizeof(second), form, "first", "first");
    const ShaderFile firstFile("first.frag", first), secondFile("second.frag", second);
    const ShaderFile main("both.frag", "#version 110\nuniform sampler2D first;\nuniform sampler2D second;\nvarying vec2 uv;\n"
                                       "void main() { gl_FragColor = vec4(texture2D(first, uv).rg, texture2D(second, uv).g, 1.0); }\n");
    const fs::path frame = outputFile("both.png"), firstPng = outputFile("first.png"), secondPng = outputFile("second.png");
    const ToolRun run = runTool(vertexShader() + " " + main.argument() + " --pass first=" + firstFile.argument() +
                                " --pass second=" + secondFile.argument() + " --size 4x4 --frames 5 --png " +
                                quoted(frame.string()) + " --png-pass first=" + quoted(firstPng.string()) +
                                " --png-pass second=" + quoted(secondPng.string()));
    ASSERT_EQ(0, run.status) << run.output;
    // Frame 4 is the fifth: each pass writes 5 x 40 in red, and wrote 4 x 40 the frame before.
    expectPixel(readPng(firstPng), 1, 1, {200, 160, 0}, "first: second's last frame");
    expectPixel(readPng(secondPng), 1, 1, {200, 200, 0}, "second: first's frame of now");
    expectPixel(readPng(frame), 1, 1, {200, 160, 200}, "the main pair: both of now");
    // The listing numbers the passes in the order of their --pass arguments, which is also the
    // order the results above show them drawn in.
    EXPECT_NE(std::string::npos, run.output.find("  0     first    pass first, ")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("  1     second   pass second, ")) << run.output;
    for (const fs::path& path : {frame, firstPng, secondPng}) fs::remove(path);
}

// Each case runs the tool once. A command-line mistake gives status 2, a pass that does not
// compile gives 1, and a pass nobody reads gives 0 with only a warning. Messages are found as
// substrings, so a case may give just the start of a long one.
TEST(Passes, BadPassesAreUsageErrorsAndABrokenOneFailsWithItsMessages) {
    const ShaderFile good("good_pass.frag", "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    const ShaderFile broken("broken_pass.frag", "#version 110\nvoid main() { gl_FragColor = vec4(nothing); }\n");
    // The texture named picture comes with this pair, which is what makes --pass picture clash
    // with a --texture.
    const std::string pair = vertexShader() + " " + quoted(example("textured.frag")) + " --texture picture=" +
                             quoted(example("picture.png"));
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"no =", pair + " --pass blur", 2, "--pass wants NAME=FILE.frag, got 'blur'"},
        {"a missing file", pair + " --pass blur=" + quoted(example("no_such.frag")), 2, "cannot read shader file"},
        {"a name that starts with a digit", pair + " --pass 2blur=" + good.argument(), 2,
         "--pass 2blur: a pass is read by a sampler of its name, so the name must be a GLSL identifier"},
        {"a name with a hyphen", pair + " --pass my-blur=" + good.argument(), 2, "--pass my-blur: a pass is read by"},
        {"a name of GL's", pair + " --pass gl_blur=" + good.argument(), 2, "--pass gl_blur: a pass is read by"},
        {"the name of a --texture", pair + " --pass picture=" + good.argument(), 2,
         "--pass picture: a --texture has that name too"},
        {"a name twice", pair + " --pass a=" + good.argument() + " --pass a=" + good.argument(), 2,
         "--pass a is given twice"},
        {"a picture of no pass", pair + " --pass a=" + good.argument() + " --png-pass b=b.png", 2,
         "--png-pass b: there is no --pass of that name"},
        {"a pass that does not compile", pair + " --pass a=" + broken.argument(), 1,
         broken.path.string() + ":2:"},
        {"a pass no program reads", pair + " --pass a=" + good.argument(), 0,
         "warning  pass a: no program reads it: none has an active sampler2D 'a'"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(c.status, run.status) << c.what << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.message)) << c.what << "\n" << run.output;
    }
}

}  // namespace

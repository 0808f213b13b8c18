// Effects as authors share them, in-process: the site's JSON export and the command line's files read into
// passes and channels, the one clear line each mistake gets, and the composed text of a pass with the map
// that puts the compiler's messages back at the author's lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "effect.h"
#include "effect_source.h"
#include "options.h"

namespace shadercheck {
namespace {

// Builds the command line a user would type, "shadercheck effect.json --channel TEXT ...", and
// runs it through parseOptions, so each channel text here is parsed exactly as the real tool
// parses it; only the parsed effect's channel settings are returned.
std::vector<ChannelSetting> channels(std::vector<std::string> texts) {
    std::vector<std::string> arguments = {"shadercheck", "effect.json"};
    for (const std::string& text : texts) {
        arguments.push_back("--channel");
        arguments.push_back(text);
    }
    // The pointers in argv point into the strings held by arguments, so arguments must stay
    // unchanged and alive until parseOptions returns, which it does here because both are locals
    // of this function.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    std::ostringstream help;
    // The result is used through "->" at once, so the texts a test passes must parse; help only
    // catches whatever parseOptions writes to it and is then dropped.
    return parseOptions(static_cast<int>(argv.size()), argv.data(), help)->effect.channels;
}

// A renderpass of the export.
std::string pass(const std::string& type, const std::string& name, const std::string& code,
                 const std::string& inputs = "", const std::string& outputs = "") {
    // Splices its arguments into the JSON as they are, unescaped, so code holding quotes,
    // backslashes or line breaks must arrive already in JSON escapes, as Buffer B's "\\r\\n" does
    // below; inputs and outputs are comma-joined object texts, and empty ones give "[]".
    return "{\"type\": \"" + type + "\", \"name\": \"" + name + "\", \"code\": \"" + code + "\", \"inputs\": [" +
           inputs + "], \"outputs\": [" + outputs + "]}";
}

// Puts ", " only between passes, because list is still empty when the first is added; the info's
// name and username are what the first test reads back as the effect's title.
std::string exported(const std::vector<std::string>& passes) {
    std::string list;
    for (const std::string& p : passes) list += (list.empty() ? "" : ", ") + p;
    return "{\"Shader\": {\"ver\": \"0.1\", \"info\": {\"name\": \"Two buffers\", \"username\": \"someone\"}, "
           "\"renderpass\": [" + list + "]}}";
}

// Reads iChannel0 and defines mainImage with no main, so it is in the site's form wherever a test
// only needs some valid pass code.
const std::string kImageCode = "void mainImage(out vec4 c, in vec2 p) { c = texture(iChannel0, p); }";

// Renders a binding as "source,filter,wrap[,rows as stored][,srgb]", so a whole pass's channels
// can be compared as one string; "none" carries no sampling at all.
std::string describe(const ChannelBinding& binding) {
    // Indexed by the filter's integer value, so the order of these names has to follow the order
    // of the Filter enumerators.
    static const char* const kFilters[] = {"nearest", "linear", "mipmap"};
    const std::string sampling = std::string(",") + kFilters[static_cast<int>(binding.filter)] +
                                 (binding.wrap == Wrap::Clamp ? ",clamp" : ",repeat");
    switch (binding.kind) {
    case ChannelKind::None: return "none";
    // The buffer index counts from 'A': index 1 gives "B".
    case ChannelKind::Buffer: return std::string(1, char('A' + binding.buffer)) + sampling;
    case ChannelKind::Keyboard: return "keyboard" + sampling;
    case ChannelKind::Picture:
        return binding.file + sampling + (binding.upright ? "" : ",rows as stored") + (binding.srgb ? ",srgb" : "");
    }
    // Reached only when the kind is none of the four handled above.
    return "?";
}

// Each pass's name, label and channels: "Buffer A effect.json[Buffer A]: A,nearest,clamp | none | ...".
std::vector<std::string> summary(const Effect& effect) {
    std::vector<std::string> lines;
    // One line per pass in the order effect.passes holds them; the first test shows that order is
    // A, B, Image whatever order the export lists the passes in.
    for (const EffectPass& pass : effect.passes) {
        std::string line = pass.name + " " + pass.label + ":";
        for (size_t channel = 0; channel < pass.channels.size(); ++channel)
            line += (channel ? " | " : " ") + describe(pass.channels[channel]);
        lines.push_back(line);
    }
    return lines;
}

// The export lists Image, Buffer B, Common and an old-style "Simulation" pass; the result is
// expected to hold the buffers by letter, then Image, with Common kept apart from the passes and
// each input resolved to the buffer whose output id it reads.
TEST(Effect, TheExportGivesEveryBufferInItsOrderAndEachInputItsSource) {
    const std::string json = exported({
        pass("image", "Image", kImageCode,
             "{\"id\": 258, \"src\": \"/media/previz/buffer01.png\", \"ctype\": \"buffer\", \"channel\": 0, "
             "\"sampler\": {\"filter\": \"linear\", \"wrap\": \"clamp\", \"vflip\": \"true\"}}, "
             "{\"id\": 33, \"src\": \"/presets/tex00.jpg\", \"ctype\": \"keyboard\", \"channel\": 3}",
             "{\"id\": 37, \"channel\": 0}"),
        pass("buffer", "Buffer B", "// b\\r\\nvoid mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }",
             "{\"id\": \"257\", \"ctype\": \"buffer\", \"channel\": 1, \"sampler\": {\"filter\": \"mipmap\", "
             "\"wrap\": \"repeat\"}}",
             "{\"id\": 258, \"channel\": 0}"),
        pass("common", "Common", "float twice(float x) { return 2.0 * x; }"),
        // The older export: ids as text, "type" and "filepath" for "ctype" and "src", a buffer known by its id.
        pass("buffer", "Simulation", kImageCode,
             "{\"id\": \"4dXGR8\", \"filepath\": \"/media/previz/buffer00.png\", \"type\": \"buffer\", "
             "\"channel\": 0, \"sampler\": {\"filter\": \"nearest\"}}",
             "{\"id\": 257, \"channel\": 0}"),
    });
    // No --channel settings, so every binding here comes from the export alone.
    const Effect effect = effectFromExport("effect.json", json, {});
    EXPECT_EQ("\"Two buffers\" by someone", effect.title);
    EXPECT_EQ("effect.json[Common]", effect.commonLabel);
    EXPECT_EQ("float twice(float x) { return 2.0 * x; }", effect.common);
    // Traced: Simulation has no letter in its name, but its output 257 makes it Buffer A, labelled
    // as such, reading itself nearest with clamp; Buffer B's input "257", an id given as text,
    // reads A; Image's 258 reads B, and vflip "true" leaves "rows as stored" off; the keyboard on
    // channel 3, given no sampler, gets nearest and clamp.
    EXPECT_EQ((std::vector<std::string>{
                  "Buffer A effect.json[Buffer A]: A,nearest,clamp | none | none | none",
                  "Buffer B effect.json[Buffer B]: none | A,mipmap,repeat | none | none",
                  "Image effect.json[Image]: B,linear,clamp | none | none | keyboard,nearest,clamp",
              }),
              summary(effect));
    // The "\\r\\n" in the C++ literal is the JSON escape for CR LF; the expected code keeps only
    // the "\n".
    EXPECT_EQ("// b\nvoid mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }", effect.passes[1].code);
    // Only the export is listed, as no picture file was bound.
    EXPECT_EQ(std::vector<std::string>{"effect.json"}, effect.files);
}

// The site's pictures are not in the export: the command line gives each a PNG, which keeps the sampling the
// export gives it; a channel can be bound anew, or to nothing.
TEST(Effect, TheCommandLineGivesPicturesTheirFilesAndBindsChannelsAnew) {
    // Buffer A has a site picture on channel 1 that has no file; Image has a music input on
    // channel 2 and a picture on channel 3 marked sRGB with no filter or wrap.
    const std::string json = exported({
        pass("buffer", "Buffer A", kImageCode,
             "{\"id\": 257, \"ctype\": \"buffer\", \"channel\": 0}, "
             "{\"id\": 8, \"src\": \"/media/a/cd4c5.jpg\", \"ctype\": \"texture\", \"channel\": 1, "
             "\"sampler\": {\"filter\": \"linear\", \"wrap\": \"clamp\", \"vflip\": \"false\"}}",
             "{\"id\": 257, \"channel\": 0}"),
        pass("image", "Image", kImageCode,
             "{\"id\": 22, \"src\": \"/media/a/0a40562.mp3\", \"ctype\": \"music\", \"channel\": 2}, "
             "{\"id\": 9, \"src\": \"/media/a/rock.png\", \"ctype\": \"texture\", \"channel\": 3, "
             "\"sampler\": {\"srgb\": \"true\"}}"),
    });
    // Traced: "A.1=noise.png" gives the picture a file and keeps the export's linear, clamp and
    // vflip "false" (rows as stored); "image.2=none" clears the music input;
    // "image.3=rock.png,nearest" replaces the filter, while srgb stays from the export and wrap
    // falls to repeat; "image.0=A" binds a channel the export left empty.
    const Effect effect = effectFromExport(
        "effect.json", json, channels({"A.1=noise.png", "image.2=none", "image.3=rock.png,nearest", "image.0=A"}));
    EXPECT_EQ((std::vector<std::string>{
                  "Buffer A effect.json[Buffer A]: A,linear,clamp | noise.png,linear,clamp,rows as stored | none | "
                  "none",
                  "Image effect.json[Image]: A,linear,clamp | none | none | rock.png,nearest,repeat,srgb",
              }),
              summary(effect));
}

// A site's picture kept at its path on the site, below the export's folder, is found there.
TEST(Effect, ASitesPictureBesideTheExportIsFoundAtItsPath) {
    namespace fs = std::filesystem;
    // The picture is placed at the site path "/media/a/rock.png" taken below this folder, which
    // holds the export.
    const fs::path folder = fs::temp_directory_path() / "kestrano_effect_beside";
    fs::create_directories(folder / "media" / "a");
    // The text written is not a PNG; the expectation below checks only which path the channel is
    // given.
    std::ofstream(folder / "media" / "a" / "rock.png") << "a picture";
    const std::string json = exported({pass("image", "Image", kImageCode,
                                            "{\"id\": 9, \"src\": \"/media/a/rock.png\", \"ctype\": \"texture\", "
                                            "\"channel\": 0, \"sampler\": {\"filter\": \"linear\"}}")});
    // The label is the export's full path, so its parent folder is where the picture is looked
    // for.
    const std::string label = (folder / "effect.json").string();
    const Effect effect = effectFromExport(label, json, {});
    // The input gives only a filter, and the wrap it gets is repeat.
    EXPECT_EQ((std::vector<std::string>{"Image " + label + "[Image]: " + (folder / "media" / "a" / "rock.png").string() +
                                        ",linear,repeat | none | none | none"}),
              summary(effect));
    // Removed only after the expectations, none of which stops the test early, so the folder does
    // not outlive a run that fails an expectation.
    fs::remove_all(folder);
}

// Every case pairs an export, and optionally --channel texts, with the single message it must
// raise; the loop requires a UsageError with that exact text and no line break.
TEST(Effect, EachMistakeOfAnExportIsOneLineThatSaysWhatToDo) {
    const std::string image = pass("image", "Image", kImageCode);
    struct Case {
        // Names the case in the failure output, since all cases share one test.
        const char* what;
        std::string json;
        std::vector<std::string> channels;
        std::string error;
    } cases[] = {
        {"not JSON", "{\"Shader\": {\"renderpass\": [\n{\"type\": image}]}}", {},
         "effect.json: not valid JSON: parse error at line 2, column 10: syntax error while parsing value - invalid "
         "literal; last read: '\"type\": i'"},
        {"no renderpass", "{\"Shader\": {\"info\": {}}}", {},
         "effect.json: not an effect's export: it has no \"renderpass\" list (the site exports {\"Shader\": "
         "{\"info\": {...}, \"renderpass\": [...]}})"},
        {"an unknown pass type", exported({image, pass("volume", "Volume A", kImageCode)}), {},
         "effect.json: renderpass 1 ('Volume A') has type 'volume', which is none of the site's: image, buffer, "
         "common (drawn), sound, cubemap (not drawn)"},
        {"a cube map pass", exported({image, pass("cubemap", "Cube A", kImageCode)}), {},
         "effect.json[Cube A]: a cube map pass, which shadercheck does not draw (it draws buffers A to D and the "
         "Image pass)"},
        {"no image", exported({pass("buffer", "Buffer A", kImageCode)}), {},
         "effect.json: the effect has no pass of type image, the pass it shows"},
        {"two images", exported({image, image}), {}, "effect.json: has two passes that are Image"},
        {"a buffer of no letter", exported({image, pass("buffer", "Fluid", kImageCode, "", "{\"id\": 99}")}), {},
         "effect.json: renderpass 1 ('Fluid') is a buffer, but neither its name (Buffer A to Buffer D) nor its "
         "output's id (257 to 260) says which"},
        {"an input naming a missing buffer",
         exported({pass("image", "Image", kImageCode, "{\"id\": 258, \"ctype\": \"buffer\", \"channel\": 0}"),
                   pass("buffer", "Buffer A", kImageCode, "", "{\"id\": 257, \"channel\": 0}")}),
         {},
         "effect.json[Image] iChannel0: reads output 258, which no buffer of the effect writes (they write 257 "
         "(Buffer A)); bind another source with --channel image.0=SOURCE (A to D, keyboard, a PNG), or none"},
        {"an input naming a buffer by its preview only",
         exported({pass("image", "Image", kImageCode,
                        "{\"id\": 4, \"src\": \"/media/previz/buffer02.png\", \"ctype\": \"buffer\", "
                        "\"channel\": 1}")}),
         {},
         "effect.json[Image] iChannel1: reads Buffer C, which the effect does not have; bind another source with "
         "--channel image.1=SOURCE (A to D, keyboard, a PNG), or none"},
        {"a site picture with no file for it",
         exported({pass("image", "Image", kImageCode,
                        "{\"id\": 17, \"src\": \"/media/a/8979352a.png\", \"ctype\": \"texture\", \"channel\": 2}")}),
         {},
         "effect.json[Image] iChannel2: the site's picture '/media/a/8979352a.png' is not here: give a PNG for it "
         "with --channel image.2=FILE.png"},
        {"a cube map input",
         exported({pass("image", "Image", kImageCode,
                        "{\"id\": 5, \"src\": \"/media/a/sky.png\", \"ctype\": \"cubemap\", \"channel\": 0}")}),
         {},
         "effect.json[Image] iChannel0: a cube map ('/media/a/sky.png'), which shadercheck does not support: it "
         "draws buffers, pictures and the keyboard; bind another source with --channel image.0=SOURCE (A to D, "
         "keyboard, a PNG), or none"},
        {"a video input",
         exported({pass("image", "Image", kImageCode,
                        "{\"id\": 5, \"src\": \"/media/a/clip.webm\", \"ctype\": \"video\", \"channel\": 1}")}),
         {},
         "effect.json[Image] iChannel1: a video ('/media/a/clip.webm'), which shadercheck does not support: it "
         "draws buffers, pictures and the keyboard; bind another source with --channel image.1=SOURCE (A to D, "
         "keyboard, a PNG), or none"},
        {"a channel out of range",
         exported({pass("image", "Image", kImageCode, "{\"id\": 33, \"ctype\": \"keyboard\", \"channel\": 4}")}), {},
         "effect.json[Image]: an input's channel is '4', not 0 to 3"},
        {"a filter of no name",
         exported({pass("image", "Image", kImageCode,
                        "{\"id\": 33, \"ctype\": \"keyboard\", \"channel\": 0, "
                        "\"sampler\": {\"filter\": \"cubic\"}}")}),
         {}, "effect.json[Image] iChannel0: the filter 'cubic' is none of nearest, linear, mipmap"},
        {"a pass without code", "{\"Shader\": {\"renderpass\": [{\"type\": \"image\", \"name\": \"Image\"}]}}", {},
         "effect.json[Image]: the pass has no \"code\" text"},
        {"two effects", "[" + exported({image}) + ", " + exported({image}) + "]", {},
         "effect.json: holds 2 effects; give shadercheck one at a time"},
        {"a --channel of a pass the effect has not", exported({image}), {"B.0=keyboard"},
         "--channel B.0: effect.json has no Buffer B"},
        {"a --channel reading a buffer the effect has not", exported({image}), {"image.0=C"},
         "--channel image.0: reads Buffer C, which effect.json does not have"},
    };
    // A call that returns instead of throwing is recorded as a failure and the loop goes on; an
    // exception of any other type leaves the test, which gtest reports as a failure.
    for (const Case& c : cases) {
        try {
            effectFromExport("effect.json", c.json, channels(c.channels));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const UsageError& e) {
            EXPECT_EQ(c.error, e.what()) << c.what;
            EXPECT_EQ(std::string::npos, std::string(e.what()).find('\n')) << c.what;
        }
    }
}

// Where the export has what shadercheck does not draw and the effect does not need, it says so and goes on.
TEST(Effect, ASoundPassIsLeftOutWithAWarning) {
    // The sound pass comes before Image; the effect is still built, with a warning instead of an
    // error.
    const Effect effect =
        effectFromExport("effect.json", exported({pass("sound", "Sound", "vec2 mainSound(int s, float t) { return "
                                                                         "vec2(0.0); }"),
                                                  pass("image", "Image", kImageCode)}),
                         {});
    EXPECT_EQ((std::vector<std::string>{"effect.json[Sound]: a sound pass, which shadercheck does not play: the "
                                        "effect is drawn without it"}),
              effect.warnings);
    // The sound pass is absent from the passes, and Image, which has no inputs, reads nothing on
    // all four channels.
    EXPECT_EQ(std::vector<std::string>{"Image effect.json[Image]: none | none | none | none"}, summary(effect));
}

// Traced: the first two cases are true because a main that only sits in a comment does not count;
// the third defines main beside mainImage and is false; the last two are false because no
// mainImage is defined, the last only naming it inside a comment.
TEST(Effect, ACodeIsInTheSitesFormWhenItDefinesMainImageAndNoMain) {
    struct Case {
        const char* code;
        bool effect;
    } cases[] = {
        {"void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }", true},
        {"// void main() {}\nvoid mainImage(out vec4 c, in vec2 p) {}", true},
        {"void mainImage(out vec4 c, in vec2 p) {}\nvoid main() { mainImage(gl_FragColor, gl_FragCoord.xy); }", false},
        {"void main() { gl_FragColor = vec4(1.0); }", false},
        {"/* mainImage */ void main() {}", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.effect, isEffectCode(c.code)) << c.code;
}

// The lines of a composed pass: the header, Common, the code, the footer; the compiler's messages at each
// part's own line, and those in the header or the footer named by the pass without a line.
TEST(EffectSource, MessagesStandAtTheirPartsLineNeverInTheWrapper) {
    // Built by hand rather than from an export, so the line counts of Common and the code are
    // known exactly.
    Effect effect;
    effect.commonLabel = "effect.json[Common]";
    effect.common = "float twice(float x) {\n    return 2.0 * x;\n}";
    EffectPass pass;
    pass.label = "effect.json[Buffer B]";
    pass.code = "// B\nvoid mainImage(out vec4 c, in vec2 p) {\n    c = vec4(twice(p.x));\n}\n";
    // composePass lays out header, Common, code and footer as one text, and records for Common and
    // for the code the line where each starts and how many lines it has.
    const ComposedSource source = composePass(effect, pass);
    ASSERT_EQ(2u, source.parts.size());
    // Position 0: the header opens the text, before any part.
    EXPECT_EQ(0, source.text.find("#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                  "precision highp sampler2D;\n#define HW_PERFORMANCE 1\n"));
    // Only offsets from these starts are checked, so the header can change length without changing
    // this test.
    const int common = source.parts[0].firstLine, code = source.parts[1].firstLine;
    // Common has three lines and no final line break.
    EXPECT_EQ(3, source.parts[0].lineCount);
    // The code starts on the line after Common's last, so a line break must come between them
    // although Common lacks one.
    EXPECT_EQ(common + 3, code);
    // The code's last line break ends its fourth line and starts no fifth, so the count is 4.
    EXPECT_EQ(4, source.parts[1].lineCount);
    EXPECT_NE(std::string::npos, source.text.find("float twice(float x) {\n    return 2.0 * x;\n}\n// B\n"));
    // The footer starts straight after the code's closing brace and calls mainImage with a colour
    // set first to opaque black.
    EXPECT_NE(std::string::npos, source.text.find("}\nout vec4 shadercheck_fragColor;\nvoid main() {\n"
                                                  "    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);\n"
                                                  "    mainImage(colour, gl_FragCoord.xy);\n"));

    std::vector<Diagnostic> diagnostics = {
        {"composed", common + 1, 12, "error", "in Common", "    return 2.0 * x;"},
        {"composed", code + 2, 9, "error", "in the code", "    c = vec4(twice(p.x));"},
        {"composed", code + 5, 5, "error", "no function with name 'mainImage'", "    mainImage(colour, ...);"},
        {"composed", 2, 1, "warning", "in the header", "precision highp float;"},
        {"composed", 0, 0, "error", "a message of no known form", ""},
    };
    // Rewrites the diagnostics in place: the file becomes the part's label and the line becomes
    // the part's own.
    placeInParts(diagnostics, source);
    auto place = [](const Diagnostic& d) {
        return d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message;
    };
    EXPECT_EQ("effect.json[Common]:2:12 in Common", place(diagnostics[0]));
    EXPECT_EQ("    return 2.0 * x;", diagnostics[0].sourceLine);
    EXPECT_EQ("effect.json[Buffer B]:3:9 in the code", place(diagnostics[1]));
    // A footer message gets line and column 0, the pass's label and severity in front, and a note
    // on the footer's call to mainImage after it.
    EXPECT_EQ("effect.json[Buffer B]:0:0 effect.json[Buffer B]: error: no function with name 'mainImage' (in the "
              "footer shadercheck puts after the pass's code, whose main calls mainImage(fragColor, "
              "gl_FragCoord.xy): is mainImage defined as void mainImage(out vec4 fragColor, in vec2 fragCoord), and "
              "is every brace and comment of the code closed?)",
              place(diagnostics[2]));
    // The source line is cleared, as it is text of the footer and not of the author.
    EXPECT_EQ("", diagnostics[2].sourceLine);
    // A header message is treated the same way and keeps its severity, here "warning".
    EXPECT_EQ("effect.json[Buffer B]:0:0 effect.json[Buffer B]: warning: in the header (in the header shadercheck "
              "puts before the pass's code, which declares the uniforms and iChannel0 to iChannel3)",
              place(diagnostics[3]));
    // A line that falls in no part leaves file, line, column and message as they were.
    EXPECT_EQ("composed:0:0 a message of no known form", place(diagnostics[4]));
}

}  // namespace
}  // namespace shadercheck

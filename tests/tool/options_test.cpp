// The command line's rules, in-process: what each option takes, and the one clear line a mistake gets.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "options.h"

namespace shadercheck {
namespace {

// Runs parseOptions as a program's main would: the arguments become an argv, and the parsed
// Options is returned by value. A UsageError from the parser passes straight through to the
// caller. A request for help comes back as an empty optional after the help text goes to the
// discarded stream, and is turned into a logic_error so it can never look like a successful parse.
Options parse(std::vector<std::string> arguments) {
    // argv[0] holds the program's name, as in a real command line, so the test's own arguments
    // begin at argv[1].
    arguments.insert(arguments.begin(), "shadercheck");
    std::vector<const char*> argv;
    // The pointers point into the strings of arguments, which stay unchanged until parseOptions
    // returns, so they are valid for the whole call. The insert above has to come first, because
    // inserting could move those strings.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    std::ostringstream help;
    // The help text goes to a local stream that is then thrown away; only the help test reads help
    // text, through its own stream.
    const std::optional<Options> options = parseOptions(static_cast<int>(argv.size()), argv.data(), help);
    // logic_error is not a UsageError, so usageError does not catch it, and a case that asks for
    // help fails with the exception instead of passing as taken.
    if (!options) throw std::logic_error("asked for help");
    return *options;
}

// The usage error the arguments give, or "" when they are taken.
std::string usageError(std::vector<std::string> arguments) {
    // Returns the exception's own text, so the cases below compare whole messages. An empty string
    // means the arguments parsed, and any exception other than UsageError leaves the function.
    try {
        parse(std::move(arguments));
        return "";
    } catch (const UsageError& e) {
        return e.what();
    }
}

// Most of the options that take a value sit on one command line and are checked field by field;
// the short second parse shows what is left when they are absent.
TEST(Options, ReadsFilesSettingsPicturesAndPasses) {
    const Options options = parse({"a.vert", "b.frag", "--set", "tint=0.5,1,2e-1", "--set", "on=true",
                                   "--set", "off=false", "--texture", "picture=p.png", "--pass", "blur=blur.frag",
                                   "--png-pass", "blur=blur.png", "--size", "64x32", "--time", "1.5",
                                   "--frames", "3", "--time-step", "0.25", "--png", "out.png"});
    EXPECT_EQ("a.vert", options.files.vertex);
    EXPECT_EQ("b.frag", options.files.fragment);
    ASSERT_EQ(3u, options.settings.size());
    EXPECT_EQ("tint", options.settings[0].name);
    // Values are kept as doubles in the order given: "0.5,1,2e-1" gives {0.5, 1, 0.2}. 2e-1 and
    // the literal 0.2 are the same nearest double, so exact equality holds.
    EXPECT_EQ((std::vector<double>{0.5, 1, 0.2}), options.settings[0].values);
    // true and false are stored as the single values 1 and 0.
    EXPECT_EQ(std::vector<double>{1}, options.settings[1].values);
    EXPECT_EQ(std::vector<double>{0}, options.settings[2].values);
    ASSERT_EQ(1u, options.textures.size());
    EXPECT_EQ("picture", options.textures[0].sampler);
    EXPECT_EQ("p.png", options.textures[0].file);
    ASSERT_EQ(1u, options.files.passes.size());
    EXPECT_EQ("blur", options.files.passes[0].name);
    EXPECT_EQ("blur.frag", options.files.passes[0].file);
    EXPECT_EQ(64, options.frame.width);
    EXPECT_EQ(32, options.frame.height);
    EXPECT_EQ(1.5, options.frame.time);
    // fixedTime is set because --time was given; the one-file parse below, which has no --time,
    // leaves it false.
    EXPECT_TRUE(options.fixedTime);
    EXPECT_EQ(3, options.frames);
    EXPECT_EQ(0.25, options.timeStep);
    // With no --plugin the field stays empty, and the caller fills in its own default.
    EXPECT_EQ("", options.plugin);  // the caller's default

    const Options alone = parse({"only.frag"});
    // A single file is taken as the fragment shader, and the vertex file stays empty.
    EXPECT_EQ("", alone.files.vertex);
    EXPECT_EQ("only.frag", alone.files.fragment);
    EXPECT_FALSE(alone.fixedTime);
}

// Each case pins the exact text of one mistake's message, so changing an error's wording means
// changing its case here as well.
TEST(Options, MistakesAreUsageErrorsThatSayWhy) {
    // The --size bounds hold at 1 and 8192, so 0x5 and 8193x1 each fail on one side. --time
    // refuses nan, the overflowing 1e999, a decimal comma and an empty string. --set counts values
    // from 1, so "6," fails at value 2. 3.40282347e+38 is the largest finite float.
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{}, "give a fragment shader file, or a vertex and a fragment shader file (--help tells more)"},
        {{"a", "b", "c"}, "give a fragment shader file, or a vertex and a fragment shader file (--help tells more)"},
        {{"a.frag", "--fast"}, "unknown option --fast"},
        {{"a.frag", "--size", "64"}, "--size wants WIDTHxHEIGHT between 1x1 and 8192x8192, got '64'"},
        {{"a.frag", "--size", "0x5"}, "--size wants WIDTHxHEIGHT between 1x1 and 8192x8192, got '0x5'"},
        {{"a.frag", "--size", "8193x1"}, "--size wants WIDTHxHEIGHT between 1x1 and 8192x8192, got '8193x1'"},
        {{"a.frag", "--time", "abc"}, "--time wants a number of seconds, got 'abc'"},
        {{"a.frag", "--time", "nan"}, "--time wants a number of seconds, got 'nan'"},
        {{"a.frag", "--time", "1e999"}, "--time wants a number of seconds, got '1e999'"},
        {{"a.frag", "--time", "2,5"}, "--time wants a number of seconds, got '2,5'"},
        {{"a.frag", "--time", ""}, "--time wants a number of seconds, got ''"},
        {{"a.frag", "--time-step", "inf"}, "--time-step wants a number of seconds, got 'inf'"},
        {{"a.frag", "--frames", "0"}, "--frames wants a whole number of frames, at least 1, got '0'"},
        {{"a.frag", "--frames", "2.5"}, "--frames wants a whole number of frames, at least 1, got '2.5'"},
        {{"a.frag", "--set", "tiles"}, "--set wants name=v0[,v1,...], got 'tiles'"},
        {{"a.frag", "--set", "=1"}, "--set wants name=v0[,v1,...], got '=1'"},
        {{"a.frag", "--set", "tiles="}, "--set wants name=v0[,v1,...], got 'tiles='"},
        {{"a.frag", "--set", "tiles=six"}, "--set tiles: 'six' is not a number (nor true or false)"},
        {{"a.frag", "--set", "tiles=6,"}, "--set tiles: value 2 is missing (an extra comma?)"},
        {{"a.frag", "--set", "tint=1,,3"}, "--set tint: value 2 is missing (an extra comma?)"},
        {{"a.frag", "--set", "tiles=nan"}, "--set tiles: 'nan' is not a number (nor true or false)"},
        {{"a.frag", "--set", "glow=1e40"},
         "--set glow: '1e40' is outside the range of a float (largest: 3.40282347e+38)"},
        {{"a.frag", "--set", "glow=-inf"},
         "--set glow: '-inf' is outside the range of a float (largest: 3.40282347e+38)"},
        {{"a.frag", "--set", "on=yes"}, "--set on: 'yes' is not a number (nor true or false)"},
        {{"a.frag", "--set", "tiles=2", "--set", "tiles=3"}, "--set tiles is given twice"},
        {{"a.frag", "--texture", "picture"}, "--texture wants NAME=FILE.png, got 'picture'"},
        {{"a.frag", "--texture", "p=a.png", "--texture", "p=b.png"}, "--texture p is given twice"},
        {{"a.frag", "--pass", "blur"}, "--pass wants NAME=FILE.frag, got 'blur'"},
        {{"a.frag", "--pass", "2blur=b.frag"},
         "--pass 2blur: a pass is read by a sampler of its name, so the name must be a GLSL identifier (letters, "
         "digits and _, not starting with a digit or gl_)"},
        {{"a.frag", "--pass", "my-blur=b.frag"}, "--pass my-blur: a pass is read by a sampler of its name, so the name "
                                                 "must be a GLSL identifier (letters, digits and _, not starting with a "
                                                 "digit or gl_)"},
        {{"a.frag", "--pass", "gl_blur=b.frag"}, "--pass gl_blur: a pass is read by a sampler of its name, so the name "
                                                 "must be a GLSL identifier (letters, digits and _, not starting with a "
                                                 "digit or gl_)"},
        {{"a.frag", "--pass", "float=b.frag"},
         "--pass float: a pass is read by a sampler of its name, and 'float' is a word GLSL keeps for itself"},
        {{"a.frag", "--pass", "sampler2D=b.frag"},
         "--pass sampler2D: a pass is read by a sampler of its name, and 'sampler2D' is a word GLSL keeps for itself"},
        {{"a.frag", "--pass", "input=b.frag"},
         "--pass input: a pass is read by a sampler of its name, and 'input' is a word GLSL keeps for itself"},
        {{"a.frag", "--texture", "p=a.png", "--pass", "p=b.frag"}, "--pass p: a --texture has that name too"},
        {{"a.frag", "--pass", "a=a.frag", "--pass", "a=b.frag"}, "--pass a is given twice"},
        {{"a.frag", "--pass", "a=a.frag", "--png-pass", "b=b.png"}, "--png-pass b: there is no --pass of that name"},
        {{"a.frag", "--png-pass", "b"}, "--png-pass wants NAME=FILE, got 'b'"},
#if !defined(_WIN32)
        {{"a.frag", "--window"}, "--window opens a Win32 window: it is a feature of shadercheck.exe"},
#endif
    };
    // Each case is parsed on its own, so "given twice" and "has that name too" only ever compare
    // names within one case's arguments.
    for (const Case& c : cases) {
        std::string line;
        // The case's arguments are joined into one line and streamed after a failed expectation,
        // so the report names the case that broke.
        for (const std::string& argument : c.arguments) line += " " + argument;
        EXPECT_EQ(c.error, usageError(c.arguments)) << line;
    }
}

// Every conventional uniform is in the help, with its types, as the table that sets them has it.
TEST(Options, HelpExplainsEveryOptionAndTheConventionalUniforms) {
    // --help alone after the program's name.
    const char* argv[] = {"shadercheck", "--help"};
    std::ostringstream help;
    // A request for help is reported as an empty optional rather than as a UsageError; the help
    // text is written to the help stream.
    EXPECT_FALSE(parseOptions(2, argv, help).has_value());
    // Each entry must appear verbatim, so the uniform table's column spacing and the exit status
    // lines are pinned along with the option names.
    for (const char* text : {"--png FILE", "--size WxH", "--time SECONDS", "--set NAME=V0,V1,...", "--texture NAME=FILE.png",
                             "--pass NAME=FILE.frag", "--window", "--frames N", "--time-step SECONDS", "--png-pass NAME=FILE",
                             "--json", "--verbose", "--keep-alpha", "--plugin LIBRARY",
                             "  resolution, u_resolution, iResolution   vec2 or vec3: the frame's width and height",
                             "  time, u_time, iTime                     float: seconds",
                             "  mouse, u_mouse, iMouse                  vec2, vec3 or vec4: the cursor",
                             "  frame, u_frame, iFrame                  int or float: the frame's number, 0 first",
                             "  NAMEResolution                          vec2 or vec3: the size of the picture",
                             "Exit status", "  1  a shader does not compile"})
        EXPECT_NE(std::string::npos, help.str().find(text)) << text << "\n" << help.str();
}

}  // namespace
}  // namespace shadercheck

/*
 * Turns the command line into Options. CLI11 only collects text: each value-taking option is read
 * into a string or a list of strings, and the tool's own parsers then check and convert them,
 * throwing UsageError in the tool's words. Arguments CLI11 does not know come back as extras. One
 * that starts with '-' is an unknown option, and the rest are shader files. The pass checks run
 * last, as they need the textures and picture requests already read. --help prints the help and
 * returns no Options.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>

#include "conventional_uniforms.h"

namespace shadercheck {
namespace {

constexpr const char* kDescription =
    "Compiles and links a shader pair through the plugin, exactly as a host program does with the plugin's\n"
    "commands, and reports the result: the compiler's messages at their file, line and column, and the\n"
    "program's active uniforms and attributes. It can draw a frame of the program to a PNG, or keep\n"
    "drawing it in a window that follows the files as they are saved.\n"
    "\n"
    "FRAGMENT alone is drawn with a built-in vertex shader that covers the frame and hands the texture\n"
    "coordinate on to the fragment shader's input named uv, vUv, v_uv, texCoord, vTexCoord, v_texcoord\n"
    "or the like.";

// The conventional uniforms' own lines are inserted from conventionalUniformsHelp between the
// fixed paragraphs.
std::string footer() {
    return "--set gives a uniform as many values as its type has, a mat4 column by column. NAME[i] sets an element\n"
           "of an array, through glGetUniformLocation(\"NAME[i]\") as a host program does; an array's NAME with\n"
           "values for every element sets them all. A name the program does not have is an error; one the compiler\n"
           "removed (declared, but not active) a warning. Each uniform is given once, by --set or --texture.\n"
           "\n"
           "Conventional uniforms, set when the program has them (with --png and in the window):\n" +
           conventionalUniformsHelp() +
           "  NAMEResolution                          vec2 or vec3: the size of the picture of --texture NAME\n"
           "A uniform of one of these names but of another type is left alone, with a warning.\n"
           "\n"
           "Passes: each --pass is a program of its own (the vertex shader with the pass's fragment shader), drawn\n"
           "every frame, in the order given, into a texture at the frame's size. Every program reads a pass through\n"
           "a sampler2D named like it: a pass drawn earlier in the frame as this frame's, the pass itself and those\n"
           "drawn after it as the last frame's. In the window, R starts every pass and the frame count again.\n"
           "\n"
           "Exit status:\n"
           "  0  both shaders compile and the program links (with --window: the pair loaded last)\n"
           "  1  a shader does not compile or the program does not link; the messages are printed\n"
           "  2  a usage or file error, or a plugin that cannot be loaded or prepared";
}

void parseSize(const std::string& text, FrameInputs& frame) {
    int width = 0, height = 0;
    char extra = 0;
    // The trailing %c catches anything after the height: "256x256" converts 2 items and passes,
    // while "256x256px" converts 3 and "256x" converts 1, and both are refused, as is any side
    // outside 1..8192.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &extra) != 2 || width < 1 || height < 1 ||
        width > 8192 || height > 8192)
        throw UsageError("--size wants WIDTHxHEIGHT between 1x1 and 8192x8192, got '" + text + "'");
    frame.width = width;
    frame.height = height;
}

double parseSeconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // Empty text is tested apart because strtod then leaves end at the start, already on '\0'. The
    // end test refuses "1s", and isfinite refuses the "inf" and "nan" strtod accepts.
    if (text.empty() || *end != '\0' || !std::isfinite(seconds))
        throw UsageError(option + " wants a number of seconds, got '" + text + "'");
    return seconds;
}

int parseFrames(const std::string& text) {
    char* end = nullptr;
    const long frames = std::strtol(text.c_str(), &end, 10);
    // The same whole-text rule as for seconds; the upper bound also keeps the long within an int
    // for the cast below.
    if (text.empty() || *end != '\0' || frames < 1 || frames > 1000000000)
        throw UsageError("--frames wants a whole number of frames, at least 1, got '" + text + "'");
    return static_cast<int>(frames);
}

// NAME=VALUE, as --set, --texture, --pass and --png-pass take it; throws UsageError naming `option` otherwise.
std::pair<std::string, std::string> nameAndValue(const std::string& option, const std::string& text,
                                                 const char* form) {
    const std::string::size_type equals = text.find('=');
    // Splits at the first '=': "tiles=3" gives tiles and 3, "map=a=b.png" gives map and a=b.png,
    // and "=3", "tiles=" and "tiles" are refused.
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw UsageError(option + " wants " + form + ", got '" + text + "'");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// Each item of an option is given once: "--set tiles is given twice".
void rejectRepeats(const std::string& option, const std::vector<std::string>& names) {
    // Each item is compared with those before it, so for a, b, a the message is "--set a is given
    // twice".
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (names[i] == names[j]) throw UsageError(option + " " + names[i] + " is given twice");
}

// A pass's name is a sampler's name in the programs that read it.
bool isIdentifier(const std::string& name) {
    // rfind from position 0 only tests a prefix: "gl_Color" is refused, "my_gl_x" is not; "_" and
    // "a1" pass, "1a" and "a-b" do not.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || name.rfind("gl_", 0) == 0) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The words GLSL keeps for itself, in any version a pass may be written in: keywords, type names and the
// words reserved for later, none of which can name a sampler.
bool isGlslKeyword(const std::string& name) {
    static const std::set<std::string> kKeywords = {
        "attribute", "const", "uniform", "varying", "buffer", "shared", "coherent", "volatile", "restrict",
        "readonly", "writeonly", "atomic_uint", "layout", "centroid", "flat", "smooth", "noperspective", "patch",
        "sample", "break", "continue", "do", "for", "while", "switch", "case", "default", "if", "else",
        "subroutine", "in", "out", "inout", "float", "double", "int", "void", "bool", "true", "false", "invariant",
        "precise", "discard", "return", "mat2", "mat3", "mat4", "dmat2", "dmat3", "dmat4", "mat2x2", "mat2x3",
        "mat2x4", "mat3x2", "mat3x3", "mat3x4", "mat4x2", "mat4x3", "mat4x4", "vec2", "vec3", "vec4", "ivec2",
        "ivec3", "ivec4", "bvec2", "bvec3", "bvec4", "dvec2", "dvec3", "dvec4", "uint", "uvec2", "uvec3", "uvec4",
        "lowp", "mediump", "highp", "precision", "sampler1D", "sampler2D", "sampler3D", "samplerCube",
        "sampler1DShadow", "sampler2DShadow", "samplerCubeShadow", "sampler1DArray", "sampler2DArray",
        "sampler1DArrayShadow", "sampler2DArrayShadow", "isampler1D", "isampler2D", "isampler3D", "isamplerCube",
        "usampler1D", "usampler2D", "usampler3D", "usamplerCube", "sampler2DRect", "sampler2DRectShadow",
        "samplerBuffer", "sampler2DMS", "struct", "common", "partition", "active", "asm", "class", "union",
        "enum", "typedef", "template", "this", "resource", "goto", "inline", "noinline", "public", "static",
        "extern", "external", "interface", "long", "short", "half", "fixed", "unsigned", "superp", "input",
        "output", "hvec2", "hvec3", "hvec4", "fvec2", "fvec3", "fvec4", "sampler3DRect", "filter", "sizeof",
        "cast", "namespace", "using", "packed", "image1D", "image2D", "image3D", "imageCube"};
    // The lookup is exact and case-sensitive: "Vec2" is not in the set and passes.
    return kKeywords.count(name) > 0;
}

void checkPasses(const Options& options) {
    std::vector<std::string> names;
    for (const PassSetting& pass : options.files.passes) {
        // Checks go from the name itself, to a clash with a --texture sampler, to repeats among
        // passes, and last to --png-pass, which must name a pass already listed.
        if (!isIdentifier(pass.name))
            throw UsageError("--pass " + pass.name + ": a pass is read by a sampler of its name, so the name must be "
                             "a GLSL identifier (letters, digits and _, not starting with a digit or gl_)");
        if (isGlslKeyword(pass.name))
            throw UsageError("--pass " + pass.name + ": a pass is read by a sampler of its name, and '" + pass.name +
                             "' is a word GLSL keeps for itself");
        for (const TextureSetting& texture : options.textures)
            if (texture.sampler == pass.name) throw UsageError("--pass " + pass.name + ": a --texture has that name too");
        names.push_back(pass.name);
    }
    rejectRepeats("--pass", names);
    for (const PassPicture& picture : options.passPictures)
        if (std::find(names.begin(), names.end(), picture.pass) == names.end())
            throw UsageError("--png-pass " + picture.pass + ": there is no --pass of that name");
}

// One value of --set: a number a float holds, or true or false (1 and 0, as GL sets a bool).
double parseValue(const std::string& name, const std::string& item, size_t position) {
    const std::string where = "--set " + name + ": ";
    // position counts from 0 and the message from 1: in "1,,2" the empty item is reported as value
    // 2.
    if (item.empty())
        throw UsageError(where + "value " + std::to_string(position + 1) + " is missing (an extra comma?)");
    // Only the lowercase words are taken; "True" falls through to strtod and is refused as not a
    // number.
    if (item == "true" || item == "false") return item == "true" ? 1.0 : 0.0;
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    // The whole item must be read, so "0.5x" is refused; strtod reads "nan" as NaN, which is
    // refused here as well.
    if (end != item.c_str() + item.size() || std::isnan(value))
        throw UsageError(where + "'" + item + "' is not a number (nor true or false)");
    // The negated comparison also fails an infinity, such as the HUGE_VAL strtod gives for
    // "1e400". "1e39" is finite as a double but beyond a float, and fails as well.
    if (!(std::fabs(value) <= FLT_MAX))
        throw UsageError(where + "'" + item + "' is outside the range of a float (largest: 3.40282347e+38)");
    return value;
}

}  // namespace

UniformSetting parseSetting(const std::string& text) {
    const auto [name, list] = nameAndValue("--set", text, "name=v0[,v1,...]");
    UniformSetting setting{name, {}};
    std::string::size_type start = 0;
    // The loop runs once more than there are commas, the last time with comma at list.size().
    // "1,2" gives "1" and "2", and "1," gives "1" and then an empty item that parseValue refuses.
    // nameAndValue has already refused an empty list.
    while (start <= list.size()) {
        const std::string::size_type comma = std::min(list.find(',', start), list.size());
        setting.values.push_back(parseValue(setting.name, list.substr(start, comma - start), setting.values.size()));
        start = comma + 1;
    }
    return setting;
}

std::optional<Options> parseOptions(int argc, const char* const* argv, std::ostream& help) {
    Options options;
    std::vector<std::string> files, settings, textures, passes, passPictures;
    std::string size, time, timeStep, frames;

    CLI::App app(kDescription, "shadercheck");
    app.footer(footer());
    app.allow_extras();  // reported below, in the tool's own words
    app.allow_windows_style_options(false);  // "/dir/file.frag" is a file, whatever the system
    app.add_option("files", files, "the shaders: VERTEX FRAGMENT, or FRAGMENT alone")->type_name("[VERTEX] FRAGMENT");
    app.add_option("--png", options.png, "draw the frame and write it to FILE (opaque, as a window shows it)")
        ->type_name("FILE");
    app.add_option("--size", size, "the frame's size in pixels (default 256x256), also the window's")
        ->type_name("WxH");
    app.add_option("--time", time, "the time uniforms' value (default 0; in the window, every frame's)")
        ->type_name("SECONDS");
    // Given once an item, with one value each time: --set a=1 --set b=2.
    auto repeatable = [&app](const char* name, std::vector<std::string>& values, const char* form, const char* what) {
        // Each occurrence takes exactly one value, so in "--set a=1 b=2" the b=2 is left over as
        // an extra and then taken as a shader file.
        app.add_option(name, values, what)->type_name(form)->allow_extra_args(false);
    };
    repeatable("--set", settings, "NAME=V0,V1,...", "set a uniform (NAME[i]: an array's element; see below)");
    repeatable("--texture", textures, "NAME=FILE.png", "a PNG for the sampler2D NAME, on a texture unit of its own");
    repeatable("--pass", passes, "NAME=FILE.frag", "a pass: FILE.frag drawn before the main pair into the texture NAME");
    app.add_flag("--window", options.window, "keep the program on screen, reloading what is saved (Windows)");
    app.add_option("--frames", frames, "draw N frames (the window: then close) and write the last one")
        ->type_name("N");
    app.add_option("--time-step", timeStep, "the time between the check's frames (default 1/60 s)")
        ->type_name("SECONDS");
    repeatable("--png-pass", passPictures, "NAME=FILE", "write the pass NAME's last frame to FILE as well");
    app.add_flag("--json", options.json, "print the report as JSON, for scripts");
    app.add_flag("--verbose", options.verbose, "in the window, print the full report on every reload");
    app.add_flag("--keep-alpha", options.keepAlpha, "keep in the PNGs the alpha the shaders wrote");
    app.add_option("--plugin", options.plugin, "the plugin to load (default: the one beside shadercheck)")
        ->type_name("LIBRARY");

    try {
        // CLI11 signals --help with CallForHelp, caught below; every other parse error becomes a
        // UsageError.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        help << app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    for (const std::string& extra : app.remaining()) {
        // A lone "-" has size 1 and is kept as a file name.
        if (extra.size() > 1 && extra[0] == '-') throw UsageError("unknown option " + extra);
        files.push_back(extra);
    }

    if (files.empty() || files.size() > 2)
        throw UsageError("give a fragment shader file, or a vertex and a fragment shader file (--help tells more)");
    // With one file the vertex name stays empty, which the description gives as the built-in
    // vertex shader.
    options.files.vertex = files.size() == 2 ? files[0] : std::string();
    options.files.fragment = files.back();
    // app.count tells whether the option was given, so the Options defaults stay unless it was,
    // and only given strings are parsed.
    if (app.count("--size")) parseSize(size, options.frame);
    if (app.count("--time")) {
        options.frame.time = parseSeconds("--time", time);
        // fixedTime records that --time was given, which the time value alone cannot show.
        options.fixedTime = true;
    }
    if (app.count("--time-step")) options.timeStep = parseSeconds("--time-step", timeStep);
    if (app.count("--frames")) options.frames = parseFrames(frames);

    std::vector<std::string> names;
    // Each setting is parsed before the repeat check, so a bad value is reported ahead of a
    // repeated name.
    for (const std::string& text : settings) {
        options.settings.push_back(parseSetting(text));
        names.push_back(options.settings.back().name);
    }
    rejectRepeats("--set", names);
    names.clear();
    for (const std::string& text : textures) {
        const auto [sampler, file] = nameAndValue("--texture", text, "NAME=FILE.png");
        options.textures.push_back({sampler, file});
        names.push_back(sampler);
    }
    rejectRepeats("--texture", names);
    // Pass names are not checked here; checkPasses does that once textures and pictures are read.
    for (const std::string& text : passes) {
        const auto [name, file] = nameAndValue("--pass", text, "NAME=FILE.frag");
        options.files.passes.push_back({name, file});
    }
    for (const std::string& text : passPictures) {
        const auto [pass, file] = nameAndValue("--png-pass", text, "NAME=FILE");
        options.passPictures.push_back({pass, file});
    }
    checkPasses(options);
#if !defined(_WIN32)
    // This test comes after all other validation, so argument errors are reported first on any
    // system.
    if (options.window) throw UsageError("--window opens a Win32 window: it is a feature of shadercheck.exe");
#endif
    return options;
}

}  // namespace shadercheck

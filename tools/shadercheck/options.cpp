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
           "Effects in the form authors share them on the web: a FRAGMENT that defines mainImage and no main, or\n"
           "the site's JSON export (FILE.json). Each pass is wrapped in the site's header and footer (GLSL ES 3.00,\n"
           "iChannel0..3 and the uniforms above) and drawn as the site draws it: --buffer A=FILE to D, drawn in that\n"
           "order before the Image pass (FRAGMENT), --common FILE before every pass's code, and --channel binds a\n"
           "channel: PASS.N=SOURCE[,FILTER][,WRAP], PASS one of A, B, C, D, image; N 0 to 3; SOURCE a buffer\n"
           "(A to D), keyboard, none or a PNG (then ,srgb too); FILTER nearest, linear or mipmap; WRAP clamp or\n"
           "repeat. With a JSON export, --channel gives the site's pictures their files, or binds a channel anew.\n"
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
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &extra) != 2 || width < 1 || height < 1 ||
        width > 8192 || height > 8192)
        throw UsageError("--size wants WIDTHxHEIGHT between 1x1 and 8192x8192, got '" + text + "'");
    frame.width = width;
    frame.height = height;
}

double parseSeconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds))
        throw UsageError(option + " wants a number of seconds, got '" + text + "'");
    return seconds;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// YYYY-MM-DD, then THH:MM[:SS[.fff]] or nothing: midnight.
CivilTime parseDate(const std::string& text) {
    CivilTime date;
    int hours = 0, minutes = 0, consumed = 0;
    double seconds = 0;
    const char* at = text.c_str();
    bool valid = std::sscanf(at, "%4d-%2d-%2d%n", &date.year, &date.month, &date.day, &consumed) == 3 &&
                 consumed == 10;
    if (valid && text.size() > 10) {
        int rest = 0;
        const char* time = at + 11;
        valid = (text[10] == 'T' || text[10] == ' ') && std::sscanf(time, "%2d:%2d%n", &hours, &minutes, &rest) == 2 &&
                rest == 5;
        if (valid && time[5] != '\0') {
            char* end = nullptr;
            const bool digits = time[5] == ':' && std::isdigit(static_cast<unsigned char>(time[6]));
            seconds = digits ? std::strtod(time + 6, &end) : -1;
            valid = end != nullptr && *end == '\0' && seconds < 60;
        }
    }
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    valid = valid && date.year >= 1 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
            date.day <= kDays[date.month - 1] + (date.month == 2 && isLeapYear(date.year) ? 1 : 0) && hours >= 0 &&
            hours < 24 && minutes >= 0 && minutes < 60 && seconds >= 0;
    if (!valid) throw UsageError("--date wants YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS], got '" + text + "'");
    date.seconds = hours * 3600.0 + minutes * 60.0 + seconds;
    return date;
}

int parseFrames(const std::string& text) {
    char* end = nullptr;
    const long frames = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || frames < 1 || frames > 1000000000)
        throw UsageError("--frames wants a whole number of frames, at least 1, got '" + text + "'");
    return static_cast<int>(frames);
}

// NAME=VALUE, as --set, --texture, --pass and --png-pass take it; throws UsageError naming `option` otherwise.
std::pair<std::string, std::string> nameAndValue(const std::string& option, const std::string& text,
                                                 const char* form) {
    const std::string::size_type equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw UsageError(option + " wants " + form + ", got '" + text + "'");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// Each item of an option is given once: "--set tiles is given twice".
void rejectRepeats(const std::string& option, const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (names[i] == names[j]) throw UsageError(option + " " + names[i] + " is given twice");
}

// A pass's name is a sampler's name in the programs that read it.
bool isIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || name.rfind("gl_", 0) == 0) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "A" to "D" (either case): the buffer's index; -1 for anything else.
int bufferIndex(const std::string& text) {
    const std::string name = lowered(text);
    return name.size() == 1 && name[0] >= 'a' && name[0] < 'a' + kBufferCount ? name[0] - 'a' : -1;
}

std::string bufferLetter(int buffer) {
    return std::string(1, static_cast<char>('A' + buffer));
}

// --channel PASS.N=SOURCE[,FILTER][,WRAP]; a source's sampling is the site's default for its kind unless given.
ChannelSetting parseChannel(const std::string& text) {
    const char* form = "PASS.N=SOURCE[,FILTER][,WRAP]";
    const auto [target, value] = nameAndValue("--channel", text, form);
    ChannelSetting setting;
    const std::string::size_type dot = target.rfind('.');
    const std::string pass = lowered(target.substr(0, dot == std::string::npos ? 0 : dot));
    const std::string channel = dot == std::string::npos ? std::string() : target.substr(dot + 1);
    setting.pass = pass == "image" ? kImagePass : bufferIndex(pass);
    if ((pass != "image" && setting.pass < 0) || channel.size() != 1 || channel[0] < '0' ||
        channel[0] >= '0' + kChannelCount)
        throw UsageError("--channel wants " + std::string(form) + " with PASS one of A, B, C, D, image and N 0 to 3, "
                         "got '" + text + "'");
    setting.channel = channel[0] - '0';
    setting.option = channelOption(setting.pass, setting.channel);

    std::vector<std::string> words;
    std::string::size_type start = 0;
    while (start <= value.size()) {
        const std::string::size_type comma = std::min(value.find(',', start), value.size());
        words.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
    ChannelBinding& binding = setting.binding;
    const std::string& source = words.front();
    if (bufferIndex(source) >= 0) {
        binding.kind = ChannelKind::Buffer;
        binding.buffer = bufferIndex(source);
    } else if (lowered(source) == "keyboard") {
        binding.kind = ChannelKind::Keyboard;
        binding.filter = Filter::Nearest;
    } else if (lowered(source) == "none") {
        binding.kind = ChannelKind::None;
    } else if (!source.empty()) {
        binding.kind = ChannelKind::Picture;
        binding.file = source;
        binding.filter = Filter::Mipmap;
        binding.wrap = Wrap::Repeat;
    }
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string word = lowered(words[i]);
        const bool filter = word == "nearest" || word == "linear" || word == "mipmap";
        const bool wrap = word == "clamp" || word == "repeat";
        if (word == "srgb" && binding.kind == ChannelKind::Picture) {
            binding.srgb = true;
            continue;
        }
        setting.filterGiven = setting.filterGiven || filter;
        setting.wrapGiven = setting.wrapGiven || wrap;
        if (word == "nearest") binding.filter = Filter::Nearest;
        else if (word == "linear") binding.filter = Filter::Linear;
        else if (word == "mipmap") binding.filter = Filter::Mipmap;
        else if (word == "clamp") binding.wrap = Wrap::Clamp;
        else if (word == "repeat") binding.wrap = Wrap::Repeat;
        else
            throw UsageError(setting.option + ": '" + words[i] + "' is no filter (nearest, linear, mipmap), wrap "
                             "(clamp, repeat) or srgb (a picture's)");
    }
    if (source.empty()) throw UsageError(setting.option + ": the source is missing (A to D, keyboard, none or a PNG)");
    return setting;
}

// The effect's own options: a JSON export or the Image pass's file with its buffers, Common and channels.
void checkEffect(const Options& options) {
    const EffectFiles& effect = options.effect;
    const bool json = isEffectExport(options.files.fragment);
    if (!isEffect(options)) return;
    const std::string what = json ? "a JSON export is an effect" : "--buffer, --common and --channel make an effect";
    if (!options.files.vertex.empty())
        throw UsageError(what + ", whose passes need no vertex shader: give the Image pass alone");
    if (!options.files.passes.empty())
        throw UsageError(what + ", whose passes are its buffers: use --buffer, not --pass");
    if (!options.textures.empty())
        throw UsageError(what + ", which reads pictures through its channels: use --channel PASS.N=FILE.png, not "
                         "--texture");
    const bool buffers = std::any_of(effect.buffers.begin(), effect.buffers.end(),
                                     [](const std::string& file) { return !file.empty(); });
    if (json && (!effect.common.empty() || buffers))
        throw UsageError("an effect's JSON export holds its passes: --buffer and --common do not go with it");
    for (size_t i = 0; i < effect.channels.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (effect.channels[i].option == effect.channels[j].option)
                throw UsageError(effect.channels[i].option + " is given twice");
    if (json) return;
    auto noBuffer = [&](int buffer) { return effect.buffers[static_cast<size_t>(buffer)].empty(); };
    for (const ChannelSetting& channel : effect.channels) {
        if (channel.pass != kImagePass && noBuffer(channel.pass))
            throw UsageError(channel.option + ": there is no --buffer " + bufferLetter(channel.pass));
        if (channel.binding.kind == ChannelKind::Buffer && noBuffer(channel.binding.buffer))
            throw UsageError(channel.option + ": reads buffer " + bufferLetter(channel.binding.buffer) +
                             ", and there is no --buffer " + bufferLetter(channel.binding.buffer));
    }
    for (const PassPicture& picture : options.passPictures)
        if (bufferIndex(picture.pass) < 0 || noBuffer(bufferIndex(picture.pass)))
            throw UsageError("--png-pass " + picture.pass + ": there is no --buffer of that name");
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
    return kKeywords.count(name) > 0;
}

void checkPasses(const Options& options) {
    std::vector<std::string> names;
    for (const PassSetting& pass : options.files.passes) {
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
    if (isEffect(options)) return;  // its passes are its buffers
    for (const PassPicture& picture : options.passPictures)
        if (std::find(names.begin(), names.end(), picture.pass) == names.end())
            throw UsageError("--png-pass " + picture.pass + ": there is no --pass of that name");
}

// One value of --set: a number a float holds, or true or false (1 and 0, as GL sets a bool).
double parseValue(const std::string& name, const std::string& item, size_t position) {
    const std::string where = "--set " + name + ": ";
    if (item.empty())
        throw UsageError(where + "value " + std::to_string(position + 1) + " is missing (an extra comma?)");
    if (item == "true" || item == "false") return item == "true" ? 1.0 : 0.0;
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    if (end != item.c_str() + item.size() || std::isnan(value))
        throw UsageError(where + "'" + item + "' is not a number (nor true or false)");
    if (!(std::fabs(value) <= FLT_MAX))
        throw UsageError(where + "'" + item + "' is outside the range of a float (largest: 3.40282347e+38)");
    return value;
}

}  // namespace

std::string channelOption(int pass, int channel) {
    return "--channel " + (pass == kImagePass ? std::string("image") : bufferLetter(pass)) + "." +
           std::to_string(channel);
}

bool isEffectExport(const std::string& file) {
    const std::string suffix = ".json";
    return file.size() > suffix.size() && lowered(file.substr(file.size() - suffix.size())) == suffix;
}

bool isEffect(const Options& options) {
    const EffectFiles& effect = options.effect;
    return isEffectExport(options.files.fragment) || !effect.common.empty() || !effect.channels.empty() ||
           std::any_of(effect.buffers.begin(), effect.buffers.end(), [](const std::string& f) { return !f.empty(); });
}

UniformSetting parseSetting(const std::string& text) {
    const auto [name, list] = nameAndValue("--set", text, "name=v0[,v1,...]");
    UniformSetting setting{name, {}};
    std::string::size_type start = 0;
    while (start <= list.size()) {
        const std::string::size_type comma = std::min(list.find(',', start), list.size());
        setting.values.push_back(parseValue(setting.name, list.substr(start, comma - start), setting.values.size()));
        start = comma + 1;
    }
    return setting;
}

std::optional<Options> parseOptions(int argc, const char* const* argv, std::ostream& help) {
    Options options;
    std::vector<std::string> files, settings, textures, passes, passPictures, buffers, channels;
    std::string size, time, timeStep, frames, date;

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
        app.add_option(name, values, what)->type_name(form)->allow_extra_args(false);
    };
    repeatable("--set", settings, "NAME=V0,V1,...", "set a uniform (NAME[i]: an array's element; see below)");
    repeatable("--texture", textures, "NAME=FILE.png", "a PNG for the sampler2D NAME, on a texture unit of its own");
    repeatable("--pass", passes, "NAME=FILE.frag", "a pass: FILE.frag drawn before the main pair into the texture NAME");
    repeatable("--buffer", buffers, "A=FILE", "an effect's buffer A, B, C or D, in the site's form (see below)");
    app.add_option("--common", options.effect.common, "an effect's Common code, which every pass starts with")
        ->type_name("FILE");
    repeatable("--channel", channels, "PASS.N=SOURCE", "what channel N of an effect's pass reads (see below)");
    app.add_option("--date", date, "an effect's iDate on the first frame (default: the clock's)")
        ->type_name("YYYY-MM-DDTHH:MM:SS");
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
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        help << app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    for (const std::string& extra : app.remaining()) {
        if (extra.size() > 1 && extra[0] == '-') throw UsageError("unknown option " + extra);
        files.push_back(extra);
    }

    if (files.empty() || files.size() > 2)
        throw UsageError("give a fragment shader file, or a vertex and a fragment shader file (--help tells more)");
    options.files.vertex = files.size() == 2 ? files[0] : std::string();
    options.files.fragment = files.back();
    if (app.count("--size")) parseSize(size, options.frame);
    if (app.count("--time")) {
        options.frame.time = parseSeconds("--time", time);
        options.fixedTime = true;
    }
    if (app.count("--time-step")) options.timeStep = parseSeconds("--time-step", timeStep);
    if (app.count("--frames")) options.frames = parseFrames(frames);
    if (app.count("--date")) {
        options.frame.date = parseDate(date);
        options.fixedDate = true;
    }

    std::vector<std::string> names;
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
    for (const std::string& text : passes) {
        const auto [name, file] = nameAndValue("--pass", text, "NAME=FILE.frag");
        options.files.passes.push_back({name, file});
    }
    for (const std::string& text : passPictures) {
        const auto [pass, file] = nameAndValue("--png-pass", text, "NAME=FILE");
        options.passPictures.push_back({pass, file});
    }
    names.clear();
    for (const std::string& text : buffers) {
        const auto [letter, file] = nameAndValue("--buffer", text, "A=FILE (a buffer A, B, C or D)");
        const int buffer = bufferIndex(letter);
        if (buffer < 0) throw UsageError("--buffer wants A=FILE (a buffer A, B, C or D), got '" + text + "'");
        options.effect.buffers[static_cast<size_t>(buffer)] = file;
        names.push_back(bufferLetter(buffer));
    }
    rejectRepeats("--buffer", names);
    for (const std::string& text : channels) options.effect.channels.push_back(parseChannel(text));
    checkEffect(options);
    checkPasses(options);
#if !defined(_WIN32)
    if (options.window) throw UsageError("--window opens a Win32 window: it is a feature of shadercheck.exe");
#endif
    return options;
}

}  // namespace shadercheck

#include "options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "refhost/reference_host.h"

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

constexpr const char* kFooter =
    "Conventional uniforms, set when the program has them (with --png and in the window):\n"
    "  resolution, u_resolution, iResolution   vec2 or vec3: the frame's width and height in pixels (z: 1)\n"
    "  time, u_time, iTime                     float: seconds (--time, or the window's clock)\n"
    "  mouse, u_mouse, iMouse                  vec2, vec3 or vec4: the cursor in pixels from the bottom left\n"
    "  NAMEResolution                          vec2 or vec3: the size of the picture of --texture NAME\n"
    "A uniform of one of these names but of another type is left alone, with a warning.\n"
    "\n"
    "Exit status:\n"
    "  0  both shaders compile and the program links (with --window: the pair loaded last)\n"
    "  1  a shader does not compile or the program does not link; the messages are printed\n"
    "  2  a usage or file error, or a plugin that cannot be loaded or prepared";

void parseSize(const std::string& text, FrameInputs& frame) {
    int width = 0, height = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &extra) != 2 || width < 1 || height < 1 ||
        width > 8192 || height > 8192)
        throw UsageError("--size wants WIDTHxHEIGHT between 1x1 and 8192x8192, got '" + text + "'");
    frame.width = width;
    frame.height = height;
}

double parseTime(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds))
        throw UsageError("--time wants a number of seconds, got '" + text + "'");
    return seconds;
}

int parseFrames(const std::string& text) {
    char* end = nullptr;
    const long frames = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || frames < 1 || frames > 1000000000)
        throw UsageError("--frames wants a whole number of frames, at least 1, got '" + text + "'");
    return static_cast<int>(frames);
}

template <typename Setting, typename Parse>
std::vector<Setting> parseEach(const std::vector<std::string>& texts, Parse parse) {
    std::vector<Setting> settings;
    for (const std::string& text : texts) {
        try {
            settings.push_back(parse(text));
        } catch (const std::invalid_argument& e) {
            throw UsageError(e.what());
        }
    }
    return settings;
}

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> files, settings, textures;
    std::string size, time, frames;

    CLI::App app(kDescription, "shadercheck");
    app.footer(kFooter);
    app.allow_extras();  // reported below, in the tool's own words
    app.allow_windows_style_options(false);  // "/dir/file.frag" is a file, whatever the system
    app.add_option("files", files, "the shaders: VERTEX FRAGMENT, or FRAGMENT alone")->type_name("[VERTEX] FRAGMENT");
    app.add_option("--png", options.png, "draw one frame and write it to FILE (opaque, as the window shows it)")
        ->type_name("FILE");
    app.add_option("--size", size, "the frame's size in pixels (default 256x256), also the window's")
        ->type_name("WxH");
    app.add_option("--time", time, "the value of the time uniforms (default 0; in the window, every frame's)")
        ->type_name("SECONDS");
    app.add_option("--set", settings,
                   "set a uniform, as many values as its type has; NAME[i] sets an element of an array, and an "
                   "array's NAME with values for every element sets them all; a mat4 column by column "
                   "(repeatable, once per uniform)")
        ->type_name("NAME=V0,V1,...")
        ->allow_extra_args(false);
    app.add_option("--texture", textures,
                   "read the PNG into a texture for the sampler2D NAME, on the next texture unit, and give its size "
                   "to NAMEResolution (repeatable, once per sampler)")
        ->type_name("NAME=FILE.png")
        ->allow_extra_args(false);
    app.add_flag("--window", options.window,
                 "keep the program on screen in a window, loading the files again whenever one is saved; Esc "
                 "closes it (Windows)");
    app.add_option("--frames", frames, "close the window after N frames; with --png, write the last one")
        ->type_name("N");
    app.add_flag("--json", options.json, "print the report as JSON, for scripts");
    app.add_flag("--verbose", options.verbose, "in the window, print the full report on every reload");
    app.add_flag("--keep-alpha", options.keepAlpha, "keep in the PNG the alpha the shader wrote");
    app.add_option("--plugin", options.plugin, "the plugin to load (default: the one beside shadercheck)")
        ->type_name("LIBRARY");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    for (const std::string& extra : app.remaining()) {
        if (extra.size() > 1 && extra[0] == '-') throw UsageError("unknown option " + extra);
        files.push_back(extra);
    }

    if (files.empty() || files.size() > 2)
        throw UsageError("give a fragment shader file, or a vertex and a fragment shader file");
    options.vertex = files.size() == 2 ? files[0] : std::string();
    options.fragment = files.back();
    if (app.count("--size")) parseSize(size, options.frame);
    if (app.count("--time")) {
        options.frame.time = parseTime(time);
        options.fixedTime = true;
    }
    if (app.count("--frames")) options.frames = parseFrames(frames);
    options.settings = parseEach<UniformSetting>(settings, parseSetting);
    options.textures = parseEach<TextureSetting>(textures, parseTextureSetting);
    for (size_t i = 0; i < options.textures.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (options.textures[i].sampler == options.textures[j].sampler)
                throw UsageError("--texture " + options.textures[i].sampler + " is given twice");
    for (size_t i = 0; i < options.settings.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (options.settings[i].name == options.settings[j].name)
                throw UsageError("--set " + options.settings[i].name + " is given twice");
#if !defined(_WIN32)
    if (options.window) throw UsageError("--window opens a Win32 window: it is a feature of shadercheck.exe");
#endif
    if (options.frames != 0 && !options.window) throw UsageError("--frames counts the frames of --window");
    if (options.plugin.empty()) options.plugin = refhost::pluginLibraryPath();
    return options;
}

}  // namespace shadercheck

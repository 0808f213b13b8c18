// shadercheck: compiles and links a vertex and a fragment shader through the plugin, exactly as a host
// program would with the plugin's commands, lists the program's active uniforms and attributes, and can
// draw one frame of it to a PNG, or keep drawing it in a window that follows the files as they are saved.
//
// Exit status: 0 when both stages compile and the program links (with --window: the last pair loaded), 1
// when not, 2 for usage and file errors and for a plugin that cannot be loaded or prepared.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "check.h"
#include "frame.h"
#include "options.h"
#include "preview.h"
#include "reference_host.h"
#include "report.h"
#include "texture.h"
#include "uniform_values.h"

namespace shadercheck {
namespace {

constexpr const char* kUsage =
    "usage: shadercheck VERTEX FRAGMENT [--png FILE] [--size WxH] [--time SECONDS] [--set NAME=V0,V1,...]...\n"
    "                   [--texture NAME=FILE.png]... [--window [--frames N]] [--json] [--plugin LIBRARY]\n";

std::string valueOf(int argc, char** argv, int& i) {
    if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
    return argv[++i];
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

int parseFrames(const std::string& text) {
    char* end = nullptr;
    const long frames = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || frames < 1 || frames > 1000000000)
        throw UsageError("--frames wants a whole number of frames, at least 1, got '" + text + "'");
    return static_cast<int>(frames);
}

void addTexture(const std::string& text, Options& options) {
    TextureSetting texture;
    try {
        texture = parseTextureSetting(text);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
    for (const TextureSetting& earlier : options.textures)
        if (earlier.sampler == texture.sampler) throw UsageError("--texture " + texture.sampler + " is given twice");
    options.textures.push_back(texture);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png") options.png = valueOf(argc, argv, i);
        else if (arg == "--size") parseSize(valueOf(argc, argv, i), options.frame);
        else if (arg == "--time") {
            options.frame.time = std::atof(valueOf(argc, argv, i).c_str());
            options.fixedTime = true;
        } else if (arg == "--json") options.json = true;
        else if (arg == "--plugin") options.plugin = valueOf(argc, argv, i);
        else if (arg == "--window") options.window = true;
        else if (arg == "--frames") options.frames = parseFrames(valueOf(argc, argv, i));
        else if (arg == "--texture") addTexture(valueOf(argc, argv, i), options);
        else if (arg == "--set") {
            try {
                options.frame.settings.push_back(parseSetting(valueOf(argc, argv, i)));
            } catch (const std::invalid_argument& e) {
                throw UsageError(e.what());
            }
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) throw UsageError("give a vertex and a fragment shader file");
#if !defined(_WIN32)
    if (options.window) throw UsageError("--window opens a Win32 window: it is a feature of shadercheck.exe");
#endif
    if (options.frames != 0 && !options.window) throw UsageError("--frames counts the frames of --window");
    options.vertex = files[0];
    options.fragment = files[1];
    if (options.plugin.empty()) options.plugin = refhost::pluginLibraryPath();
    return options;
}

std::vector<TexturePicture> readPictures(const std::vector<TextureSetting>& textures) {
    std::vector<TexturePicture> pictures;
    for (const TextureSetting& texture : textures) {
        try {
            pictures.push_back(readTexturePicture(texture));
        } catch (const std::invalid_argument& e) {
            throw UsageError(e.what());
        }
    }
    return pictures;
}

// Sets the program's uniforms and samplers and draws it offscreen; a setting the program cannot take is a
// usage error.
Image drawFrame(Commands& commands, const ProgramReport& report, const Options& options,
                const std::vector<TexturePicture>& pictures) {
    commands.run("glUseProgram", {refhost::Arg::integer(report.program)});
    try {
        applyUniforms(commands, report, options.frame);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
    Textures textures(pictures);
    textures.upload();
    const std::vector<std::string> problems = textures.setSamplers(commands, report);
    if (!problems.empty()) throw UsageError(problems.front());
    return drawOffscreen(options.frame.width, options.frame.height);
}

int run(const Options& options) {
    const std::vector<TexturePicture> pictures = readPictures(options.textures);
    std::string error;
    std::unique_ptr<refhost::Host> host = refhost::Host::load(options.plugin, &error);
    if (!host) throw UsageError("cannot load the plugin '" + options.plugin + "': " + error);
    host->registerCommands();
#if defined(_WIN32)
    if (options.window) return runPreview(*host, options, pictures);
#endif
    std::unique_ptr<refhost::HeadlessGlContext> context = refhost::HeadlessGlContext::create(&error);
    if (!context) throw UsageError("cannot create a GL context: " + error);
    if (!host->prepare()) throw UsageError("the plugin cannot work here: " + pluginErrorText(*host));

    Commands commands(*host);
    const PluginFacts plugin = describePlugin(options.plugin, host->registry());
    ProgramReport report;
    try {
        report = checkProgram(commands, options.vertex, options.fragment);
    } catch (const std::runtime_error& e) {
        throw UsageError(e.what());
    }
    const bool good = programWorks(report);
    if (good && !options.png.empty()) writePng(drawFrame(commands, report, options, pictures), options.png);
    printReport(std::cout, options.json, plugin, report, good ? options.png : std::string());
    return good ? 0 : 1;
}

}  // namespace
}  // namespace shadercheck

int main(int argc, char** argv) {
    try {
        return shadercheck::run(shadercheck::parseOptions(argc, argv));
    } catch (const shadercheck::UsageError& e) {
        std::cerr << "shadercheck: " << e.what() << "\n";
        if (std::strstr(e.what(), "give a vertex") != nullptr) std::cerr << shadercheck::kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "shadercheck: " << e.what() << "\n";
        return 2;
    }
}

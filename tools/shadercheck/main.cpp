// shadercheck: compiles and links a vertex and a fragment shader through the plugin, exactly as a host
// program would with the plugin's commands, lists the program's active uniforms and attributes, and can
// draw one frame of it to a PNG.
//
// Exit status: 0 when both stages compile and the program links, 1 when not, 2 for usage and file errors
// and for a plugin that cannot be loaded or prepared.
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

#include "check.h"
#include "frame.h"
#include "reference_host.h"
#include "report.h"
#include "uniform_values.h"

namespace shadercheck {
namespace {

constexpr const char* kUsage =
    "usage: shadercheck VERTEX FRAGMENT [--png FILE] [--size WxH] [--time SECONDS] [--set NAME=V0,V1,...]...\n"
    "                   [--json] [--plugin LIBRARY]\n";

// A problem with the command line, the files or the plugin: one line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string vertex;
    std::string fragment;
    std::string png;
    std::string plugin;
    bool json = false;
    FrameInputs frame;
};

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

Options parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png") options.png = valueOf(argc, argv, i);
        else if (arg == "--size") parseSize(valueOf(argc, argv, i), options.frame);
        else if (arg == "--time") options.frame.time = std::atof(valueOf(argc, argv, i).c_str());
        else if (arg == "--json") options.json = true;
        else if (arg == "--plugin") options.plugin = valueOf(argc, argv, i);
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
    options.vertex = files[0];
    options.fragment = files[1];
    if (options.plugin.empty()) options.plugin = refhost::pluginLibraryPath();
    return options;
}

PluginFacts describePlugin(const std::string& library, const refhost::Registry& registry) {
    PluginFacts facts;
    facts.library = library;
    std::set<std::string> names;
    for (const refhost::RegistryEvent& event : registry.events()) {
        if (event.op == refhost::RegistryOp::AddStringConstant) ++facts.stringConstants;
        if (event.op == refhost::RegistryOp::AddIntConstant) ++facts.intConstants;
    }
    for (const refhost::CommandSpec& command : registry.commands()) names.insert(command.name);
    facts.commands = static_cast<int>(registry.commands().size());
    facts.commandNames = static_cast<int>(names.size());
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    facts.renderer = std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
    return facts;
}

// The plugin's own error text after a failed Prepare: the host's buffer is filled with zeros first, since
// the plugin writes no terminating zero.
std::string pluginErrorText(refhost::Host& host) {
    char text[1024] = {};
    host.getErrorText(text);
    std::string message(text, strnlen(text, sizeof(text) - 1));
    while (!message.empty() && message.front() == '\n') message.erase(0, 1);
    for (char& c : message)
        if (c == '\n') c = ' ';
    return message;
}

int run(const Options& options) {
    std::string error;
    std::unique_ptr<refhost::Host> host = refhost::Host::load(options.plugin, &error);
    if (!host) throw UsageError("cannot load the plugin '" + options.plugin + "': " + error);
    host->registerCommands();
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
    const bool good = report.vertex.compiled && report.fragment.compiled && report.linked;
    if (good && !options.png.empty()) {
        commands.run("glUseProgram", {refhost::Arg::integer(report.program)});
        try {
            applyUniforms(commands, report, options.frame);
        } catch (const std::invalid_argument& e) {
            throw UsageError(e.what());
        }
        writePng(drawFullScreenQuad(options.frame.width, options.frame.height), options.png);
    }
    const std::string png = good ? options.png : std::string();
    if (options.json) printJson(std::cout, plugin, report, png);
    else printText(std::cout, plugin, report, png);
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

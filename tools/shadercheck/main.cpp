// shadercheck: compiles and links a vertex and a fragment shader through the plugin, exactly as a host
// program would with the plugin's commands, lists the program's active uniforms and attributes, and can
// draw one frame of it to a PNG, or keep drawing it in a window that follows the files as they are saved.
//
// Exit status: 0 when both stages compile and the program links (with --window: the last pair loaded), 1
// when not, 2 for usage and file errors and for a plugin that cannot be loaded or prepared.
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "check.h"
#include "frame.h"
#include "options.h"
#include "preview.h"
#include "refhost/reference_host.h"
#include "report.h"
#include "texture.h"
#include "uniform_values.h"

namespace shadercheck {
namespace {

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

// Sets the program's uniforms and samplers and draws it offscreen.
Image drawFrame(Commands& commands, const ProgramReport& report, const ProgramInputs& inputs, Textures& textures,
                const Options& options) {
    commands.run("glUseProgram", {refhost::Arg::integer(report.program)});
    textures.upload();
    inputs.apply(commands, options.frame);
    Image image = drawOffscreen(options.frame.width, options.frame.height);
    if (!options.keepAlpha) makeOpaque(image);
    return image;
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
    std::vector<std::string> warnings;
    if (good) {
        Textures textures(pictures);
        const ProgramInputs inputs(commands, report, options.settings, textures.feeds());
        if (!inputs.errors().empty()) throw UsageError(inputs.errors().front());
        warnings = inputs.warnings();
        if (!options.png.empty()) writePng(drawFrame(commands, report, inputs, textures, options), options.png);
    }
    printReport(std::cout, options.json, {plugin, report, warnings, good ? options.png : std::string()});
    return good ? 0 : 1;
}

}  // namespace
}  // namespace shadercheck

int main(int argc, char** argv) {
    try {
        const std::optional<shadercheck::Options> options = shadercheck::parseOptions(argc, argv);
        return options ? shadercheck::run(*options) : 0;
    } catch (const std::exception& e) {
        std::cerr << "shadercheck: " << e.what() << "\n";
        return 2;
    }
}

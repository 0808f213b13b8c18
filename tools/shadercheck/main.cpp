// shadercheck: compiles and links a vertex and a fragment shader through the plugin, exactly as a host
// program would with the plugin's commands, lists the program's active uniforms and attributes, and can
// draw frames of it (after the passes that feed it) to a PNG, or keep drawing it in a window that follows
// the files as they are saved.
//
// Exit status: 0 when both stages compile and the program links (with --window: the last pair loaded), 1
// when not, 2 for usage and file errors and for a plugin that cannot be loaded or prepared.
#include <algorithm>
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
#include "scene.h"
#include "texture.h"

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

// Draws the frames offscreen, every pass before the main pair, the time stepping from --time, and writes
// the last one's PNGs.
void drawFrames(Scene& scene, const Options& options, ReportContents& report) {
    OffscreenFrame target(scene.gl(), options.frame.width, options.frame.height);
    const int frames = std::max(options.frames, 1);
    for (int frame = 0; frame < frames; ++frame) {
        FrameInputs inputs = options.frame;
        inputs.time = options.frame.time + frame * options.timeStep;
        inputs.frame = frame;
        scene.draw(inputs, target.framebuffer());
    }
    auto write = [&](Image image, const std::string& file) {
        if (!options.keepAlpha) makeOpaque(image);
        writePng(image, file);
    };
    if (!options.png.empty()) {
        write(target.read(), options.png);
        report.png = options.png;
    }
    for (const PassPicture& picture : options.passPictures) {
        write(scene.readPass(picture.pass), picture.file);
        report.passPngs.push_back(picture);
    }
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
    Scene scene(commands, options, pictures);
    for (size_t program = 0; program < scene.programCount(); ++program) {
        try {
            scene.load(program);
        } catch (const std::runtime_error& e) {
            throw UsageError(e.what());
        }
    }
    ReportContents report = sceneReport(plugin, scene);
    const bool good = scene.allWork();
    if (good) {
        std::vector<std::string> errors;
        scene.inputProblems(errors, report.warnings);
        if (!errors.empty()) throw UsageError(errors.front());
        if (!options.png.empty() || !options.passPictures.empty() || options.frames > 0)
            drawFrames(scene, options, report);
    }
    printReport(std::cout, options.json, report);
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

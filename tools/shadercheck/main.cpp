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
#include <string>

#include <nlohmann/json.hpp>

#include "effect.h"
#include "effect_inputs.h"
#include "options.h"
#include "preview.h"
#include "refhost/reference_host.h"
#include "report.h"
#include "scene.h"
#include "texture.h"

namespace shadercheck {
namespace {

// Draws the frames offscreen, every pass before the main pair, the time stepping from --time; the last frame.
Image drawFrames(Scene& scene, const Options& options) {
    OffscreenFrame target(scene.gl(), options.frame.width, options.frame.height);
    for (int frame = 0; frame < std::max(options.frames, 1); ++frame) {
        FrameInputs inputs = options.frame;
        inputs.time = options.frame.time + frame * options.timeStep;
        inputs.timeDelta = options.timeStep;
        inputs.frame = frame;
        inputs.date = options.fixedDate ? civilTimeAfter(options.frame.date, frame * options.timeStep) : clockDate();
        scene.draw(inputs, target.framebuffer());
    }
    return target.read();
}

// The check: every program loaded once on a hidden context, frames drawn when the options ask for them,
// one report.
int check(refhost::Host& host, const Options& options, const std::optional<Effect>& effect,
          std::vector<TexturePicture> pictures) {
    std::string error;
    std::unique_ptr<refhost::HeadlessGlContext> context = refhost::HeadlessGlContext::create(&error);
    if (!context) throw UsageError("cannot create a GL context: " + error);
    preparePlugin(host);
    Commands commands(host);
    const std::unique_ptr<Scene> made = makeScene(commands, options, effect, std::move(pictures));
    Scene& scene = *made;
    for (size_t program = 0; program < scene.programCount(); ++program) {
        try {
            scene.load(program);
        } catch (const std::runtime_error& e) {
            throw UsageError(e.what());
        }
    }
    const PluginFacts plugin = describePlugin(options.plugin, host.registry());
    ReportContents report = sceneReport(plugin, scene);
    if (effect) report.warnings = effect->warnings;
    std::vector<std::string> errors;
    scene.inputProblems(errors, report.warnings);
    const bool good = scene.allWork();
    if (good) {
        if (!errors.empty()) throw UsageError(errors.front());
        const bool drawing = !options.png.empty() || !options.passPictures.empty() || options.frames > 0;
        if (drawing) report.pictures = writePictures(scene, drawFrames(scene, options), options);
    }
    report.pluginMessages = commands.pluginMessages();
    printReport(std::cout, options.json, report);
    return good ? 0 : 1;
}

int run(Options options) {
    if (options.plugin.empty()) options.plugin = refhost::pluginLibraryPath();
    const std::optional<Effect> effect = readEffect(options);
    std::vector<TexturePicture> pictures = readTexturePictures(options.textures);
    std::string error;
    std::unique_ptr<refhost::Host> host = refhost::Host::load(options.plugin, &error);
    if (!host) throw UsageError("cannot load the plugin '" + options.plugin + "': " + error);
    host->registerCommands();
#if defined(_WIN32)
    if (options.window) {
        std::unique_ptr<PreviewWindow> window = openPreviewWindow(options.frame.width, options.frame.height);
        return runPreview(*host, options, std::move(pictures), *window);
    }
#endif
    return check(*host, options, effect, std::move(pictures));
}

}  // namespace
}  // namespace shadercheck

int main(int argc, char** argv) {
    try {
        const std::optional<shadercheck::Options> options = shadercheck::parseOptions(argc, argv, std::cout);
        return options ? shadercheck::run(*options) : 0;
    } catch (const std::exception& e) {
        std::cerr << "shadercheck: " << e.what() << "\n";
        // A script that asked for JSON reads the error as JSON too, whatever the error was.
        if (std::find(argv + 1, argv + argc, std::string("--json")) != argv + argc)
            std::cout << nlohmann::json{{"error", e.what()}, {"exit_status", 2}}.dump(2, ' ', false,
                                                                                   nlohmann::json::error_handler_t::replace)
                      << "\n";
        return 2;
    }
}

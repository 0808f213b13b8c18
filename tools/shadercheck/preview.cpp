#include "preview.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace shadercheck {
namespace {

namespace fs = std::filesystem;

std::string clockTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long long milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char text[32] = {};
    std::strftime(text, sizeof(text), "%H:%M:%S", std::localtime(&seconds));
    char withMilliseconds[48];
    std::snprintf(withMilliseconds, sizeof(withMilliseconds), "%s.%03lld", text, milliseconds);
    return withMilliseconds;
}

const char* statusOf(const ProgramReport& report) {
    if (!report.vertex.compiled || !report.fragment.compiled) return "compile error";
    return report.linked ? "ok" : "link error";
}

// The worst status among the scene's programs, each as its last load left it: a compile error before a link
// error, the first in the frame's order before the others; "ok" only when every program works.
std::string sceneStatus(const Scene& scene) {
    const auto rank = [](const ProgramReport& report) {
        return std::string(statusOf(report)) == "compile error" ? 2 : programWorks(report) ? 0 : 1;
    };
    size_t worst = 0;
    for (size_t program = 1; program < scene.programCount(); ++program)
        if (rank(*scene.lastLoad(program)) > rank(*scene.lastLoad(worst))) worst = program;
    const ProgramReport& report = *scene.lastLoad(worst);
    const std::string& pass = scene.passName(worst);
    return std::string(statusOf(report)) + (pass.empty() || programWorks(report) ? "" : " in pass " + pass);
}

// The names, types and sizes of a program's active uniforms and attributes: what a host program sees of it.
bool sameInterface(const ProgramReport& a, const ProgramReport& b) {
    auto same = [](const std::vector<ActiveVariable>& x, const std::vector<ActiveVariable>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const ActiveVariable& v, const ActiveVariable& w) {
            return v.name == w.name && v.type == w.type && v.size == w.size;
        });
    };
    return same(a.uniforms, b.uniforms) && same(a.attributes, b.attributes);
}

double secondsBetween(Preview::Clock::time_point from, Preview::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

Preview::Preview(refhost::Host& host, const Options& options, std::vector<TexturePicture> pictures,
                 PreviewWindow& window, std::ostream& out, std::ostream& notes, Clock::time_point now)
    : options_(options), window_(window), out_(out), notes_(notes), commands_(host), start_(now), second_(now) {
    preparePlugin(host);
    plugin_ = describePlugin(options_.plugin, host.registry());
    // A driver without the extension leaves the command without effect; the preview runs unsynchronised.
    commands_.run("wglSwapIntervalEXT", {refhost::Arg::integer(1)});
    const std::optional<Effect> effect = readEffect(options_);
    scene_ = makeScene(commands_, options_, effect, std::move(pictures));
    // Each watch takes its file as it is now, before the first load reads it.
    if (effect) {
        for (const std::string& file : effect->files) effectWatches_.emplace_back(file, now);
    } else {
        if (!options_.files.vertex.empty()) vertexWatch_.emplace(options_.files.vertex, now);
        for (size_t program = 0; program < scene_->programCount(); ++program)
            watches_.emplace_back(scene_->fragmentFile(program), now);
    }
    loadAll();
}

Preview::~Preview() = default;

// At the start a file that cannot be read, or a setting the programs cannot take, is a usage error, as in
// the check; later it is a warning, since the author may be in the middle of renaming it.
void Preview::loadAll() {
    for (size_t program = 0; program < scene_->programCount(); ++program) {
        try {
            scene_->load(program);
        } catch (const std::runtime_error& e) {
            throw UsageError(e.what());
        }
    }
    updateTitle();
    note("loaded");
    ReportContents contents = sceneReport(plugin_, *scene_);
    if (scene_->effect()) contents.warnings = scene_->effect()->warnings;
    std::vector<std::string> errors;
    scene_->inputProblems(errors, contents.warnings);
    if (!errors.empty()) throw UsageError(errors.front());
    contents.pluginMessages = commands_.pluginMessages();
    printReport(out_, options_.json, contents);
    out_.flush();
}

// Loads one program through the plugin and reports it. One that works replaces the one on screen; one that
// does not leaves it there. A reload prints its status and the compiler's messages, and the full report only
// when what a host program sees of the program (its uniforms and attributes) has changed, or with --verbose.
void Preview::load(size_t program) {
    const ProgramReport* before = scene_->shown(program);
    const std::optional<ProgramReport> shownBefore = before ? std::optional<ProgramReport>(*before) : std::nullopt;
    const ProgramReport* report = nullptr;
    try {
        report = &scene_->load(program);
    } catch (const std::runtime_error& e) {
        note(std::string(e.what()) + "; waiting for the next save");
        return;
    }
    const std::string pass = scene_->passName(program);
    updateTitle();
    note("reloaded" + (pass.empty() ? std::string() : " pass " + pass) + ": " + statusOf(*report));
    ReportContents contents = sceneReport(plugin_, *scene_);
    std::vector<std::string> errors;
    scene_->inputProblems(errors, contents.warnings);
    for (const std::string& error : errors) contents.warnings.push_back("not set: " + error);
    contents.pluginMessages = commands_.pluginMessages();
    const bool full = options_.verbose || options_.json ||
                      (programWorks(*report) && shownBefore && !sameInterface(*report, *shownBefore));
    if (full) {
        printReport(out_, options_.json, contents);
    } else {
        if (pass.empty()) printDiagnostics(out_, *report);
        else printPassStatus(out_, {pass, report});
        printWarnings(out_, contents.warnings);
        printPluginMessages(out_, contents.pluginMessages);
    }
    out_.flush();
}

// An effect's file saved: the effect read again, and the passes whose text changed loaded again; channels bound
// anew take effect at once. When its passes are others than before, the scene is made anew.
void Preview::reloadEffect() {
    std::optional<Effect> effect;
    std::vector<size_t> changed;
    try {
        effect = readEffectAgain(options_);
        if (!scene_->takeEffect(*effect, changed)) {
            remakeScene(*effect);
            return;
        }
    } catch (const std::runtime_error& e) {
        note(std::string(e.what()) + "; waiting for the next save");
        return;
    }
    for (size_t program : changed) load(program);
    if (changed.empty()) note("reloaded: the passes' code is as it was");
    for (const std::string& warning : effect->warnings) out_ << "warning  " << warning << "\n";
    out_.flush();
}

// An effect whose passes are others than before: a scene of its own, every pass and the frame counter from the
// start, and the full report. Throws UsageError, leaving the scene as it was, for a picture it cannot read.
void Preview::remakeScene(const Effect& effect) {
    scene_ = makeScene(commands_, options_, effect, {});
    frameNumber_ = 0;
    for (size_t program = 0; program < scene_->programCount(); ++program) scene_->load(program);
    updateTitle();
    note("the effect's passes changed: every pass starts again: " + sceneStatus(*scene_));
    ReportContents contents = sceneReport(plugin_, *scene_);
    contents.warnings = effect.warnings;
    std::vector<std::string> errors;
    scene_->inputProblems(errors, contents.warnings);
    for (const std::string& error : errors) contents.warnings.push_back("not set: " + error);
    contents.pluginMessages = commands_.pluginMessages();
    printReport(out_, options_.json, contents);
    out_.flush();
}

void Preview::restart() {
    scene_->restart();
    frameNumber_ = 0;
    note("restarted");
}

bool Preview::step(Clock::time_point now) {
    if (!window_.handleEvents() || (options_.frames > 0 && frames_ >= options_.frames)) return false;
    for (const InputEvent& event : window_.takeInputEvents()) effectInputs_.take(event);
    bool effectChanged = false;
    for (FileWatch& watch : effectWatches_) effectChanged = watch.changed(now) || effectChanged;
    if (effectChanged) {
        reloadEffect();
    } else if (vertexWatch_ && vertexWatch_->changed(now)) {
        for (size_t program = 0; program < scene_->programCount(); ++program) load(program);
    } else {
        for (size_t program = 0; program < watches_.size(); ++program)
            if (watches_[program].changed(now)) load(program);
    }
    if (window_.restartAsked()) restart();
    const double seconds = options_.fixedTime ? options_.frame.time : secondsBetween(start_, now);
    const CivilTime date =
        options_.fixedDate ? civilTimeAfter(options_.frame.date, secondsBetween(start_, now)) : clockDate();
    if (!drawFrame(seconds, frames_ == 0 ? options_.frame.timeDelta : secondsBetween(lastFrame_, now), date)) {
        window_.idle();
        return true;
    }
    lastFrame_ = now;
    // What a checked plugin says of the frame's commands, as it says it (once, then at growing counts); with
    // --json standard output holds only the reports.
    printPluginMessages(options_.json ? notes_ : out_, commands_.pluginMessages());
    ++frames_;
    ++frameNumber_;
    ++framesThisSecond_;
    const double elapsed = secondsBetween(second_, now);
    if (elapsed >= 1.0) {
        framesPerSecond_ = framesThisSecond_ / elapsed;
        framesThisSecond_ = 0;
        second_ = now;
        updateTitle();
    }
    return true;
}

// False when the window has no area to draw in.
bool Preview::drawFrame(double seconds, double timeDelta, const CivilTime& date) {
    FrameInputs inputs = options_.frame;
    window_.clientSize(&inputs.width, &inputs.height);
    if (inputs.width < 1 || inputs.height < 1) return false;
    inputs.time = seconds;
    inputs.timeDelta = timeDelta;
    inputs.frame = frameNumber_;
    inputs.date = date;
    window_.cursor(inputs.height, &inputs.mouseX, &inputs.mouseY);
    // An effect sees the mouse as the site shows it: where its button is held, and where it was clicked.
    if (scene_->effect()) {
        effectInputs_.mouse(inputs);
        scene_->setKeyboard(effectInputs_.keyboard());
    }
    scene_->draw(inputs, window_.framebuffer());
    effectInputs_.endFrame();
    if (!options_.png.empty()) lastImage_ = readFrame(inputs.width, inputs.height);
    window_.present();
    return true;
}

// "fullscreen.vert + plasma.frag + 1 pass", "effect.json + 2 buffers": what the title names.
std::string Preview::titleFiles() const {
    auto count = [](size_t number, const char* one, const char* more) {
        return number == 0 ? std::string() : " + " + std::to_string(number) + (number == 1 ? one : more);
    };
    if (const Effect* effect = scene_->effect())
        return fs::path(effect->source).filename().string() + count(effect->passes.size() - 1, " buffer", " buffers");
    const ProgramFiles& files = options_.files;
    const std::string vertex = files.vertex.empty() ? kBuiltInVertexName : fs::path(files.vertex).filename().string();
    return vertex + " + " + fs::path(files.fragment).filename().string() +
           count(files.passes.size(), " pass", " passes");
}

void Preview::updateTitle() {
    title_ = "shadercheck - " + titleFiles() + " - " + sceneStatus(*scene_);
    if (framesPerSecond_ > 0) {
        char rate[32];
        std::snprintf(rate, sizeof(rate), " - %.1f fps", framesPerSecond_);
        title_ += rate;
    }
    window_.setTitle(title_);
}

// A time-stamped line between the reports.
void Preview::note(const std::string& text) {
    notes_ << "== " << clockTime() << " " << text << "\n" << std::flush;
}

int Preview::finish() {
    const std::vector<WrittenPicture> pictures = writePictures(*scene_, lastImage_, options_);
    if (!options_.json) printPictures(out_, pictures);
    note("closed after " + std::to_string(frames_) + " frames");
    return scene_->allWork() ? 0 : 1;
}

int runPreview(refhost::Host& host, const Options& options, std::vector<TexturePicture> pictures,
               PreviewWindow& window) {
    // With --json the notes go to the error stream, so that standard output holds only the reports' documents.
    Preview preview(host, options, std::move(pictures), window, std::cout, options.json ? std::cerr : std::cout);
    while (preview.step()) {
    }
    return preview.finish();
}

std::vector<WrittenPicture> writePictures(Scene& scene, const Image& frame, const Options& options) {
    std::vector<WrittenPicture> written;
    if (!options.png.empty()) {
        if (frame.width == 0) throw UsageError("the window drew no frame: '" + options.png + "' not written");
        writePng(frame, options.png, options.keepAlpha);
        written.push_back({options.png, std::string()});
    }
    for (const PassPicture& picture : options.passPictures) {
        writePng(scene.readPass(picture.pass), picture.file, options.keepAlpha);
        written.push_back({picture.file, picture.pass});
    }
    return written;
}

}  // namespace shadercheck

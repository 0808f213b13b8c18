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
    scene_ = std::make_unique<Scene>(commands_, options_.files, options_.settings, std::move(pictures));
    // Each watch takes its file as it is now, before the first load reads it.
    if (!options_.files.vertex.empty()) vertexWatch_.emplace(options_.files.vertex, now);
    for (size_t program = 0; program < scene_->programCount(); ++program)
        watches_.emplace_back(scene_->fragmentFile(program), now);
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
    std::vector<std::string> errors;
    scene_->inputProblems(errors, contents.warnings);
    if (!errors.empty()) throw UsageError(errors.front());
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
    const bool full = options_.verbose || options_.json ||
                      (programWorks(*report) && shownBefore && !sameInterface(*report, *shownBefore));
    if (full) {
        printReport(out_, options_.json, contents);
    } else {
        if (pass.empty()) printDiagnostics(out_, *report);
        else printPassStatus(out_, {pass, report});
        printWarnings(out_, contents.warnings);
    }
    out_.flush();
}

void Preview::restart() {
    scene_->restart();
    frameNumber_ = 0;
    note("restarted");
}

bool Preview::step(Clock::time_point now) {
    if (!window_.handleEvents() || (options_.frames > 0 && frames_ >= options_.frames)) return false;
    if (vertexWatch_ && vertexWatch_->changed(now)) {
        for (size_t program = 0; program < scene_->programCount(); ++program) load(program);
    } else {
        for (size_t program = 0; program < watches_.size(); ++program)
            if (watches_[program].changed(now)) load(program);
    }
    if (window_.restartAsked()) restart();
    const double seconds = options_.fixedTime ? options_.frame.time : secondsBetween(start_, now);
    if (!drawFrame(seconds, frames_ == 0 ? options_.frame.timeDelta : secondsBetween(lastFrame_, now))) {
        window_.idle();
        return true;
    }
    lastFrame_ = now;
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
bool Preview::drawFrame(double seconds, double timeDelta) {
    FrameInputs inputs = options_.frame;
    window_.clientSize(&inputs.width, &inputs.height);
    if (inputs.width < 1 || inputs.height < 1) return false;
    inputs.time = seconds;
    inputs.timeDelta = timeDelta;
    inputs.frame = frameNumber_;
    window_.cursor(inputs.height, &inputs.mouseX, &inputs.mouseY);
    scene_->draw(inputs, window_.framebuffer());
    if (!options_.png.empty()) lastImage_ = readFrame(inputs.width, inputs.height);
    window_.present();
    return true;
}

void Preview::updateTitle() {
    const ProgramFiles& files = options_.files;
    const std::string vertex = files.vertex.empty() ? kBuiltInVertexName : fs::path(files.vertex).filename().string();
    title_ = "shadercheck - " + vertex + " + " + fs::path(files.fragment).filename().string();
    const size_t passes = files.passes.size();
    if (passes > 0) title_ += " + " + std::to_string(passes) + (passes == 1 ? " pass" : " passes");
    title_ += " - " + sceneStatus(*scene_);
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

/*
 * Keeps one frame's programs, each pass first and the main pair last, together with their reports,
 * uniform plans and pass textures, and draws them in that order. Pictures take texture units 0 to
 * N-1 and pass K takes unit N+K in every program; feeds() and units() derive these units and
 * bindPassTextures() binds them. draw() uses only a program that load() has given a working build.
 * Until then a pass is skipped and the main pair's place is cleared. Only shown programs add
 * uniform plans to inputProblems().
 */
#include "scene.h"

#include <algorithm>
#include <stdexcept>

#include "apply.h"

namespace shadercheck {

Scene::Scene(Commands& commands, const ProgramFiles& files, const std::vector<UniformSetting>& settings,
             std::vector<TexturePicture> pictures)
    : commands_(commands), vertex_(files.vertex), settings_(settings), gl_(fetchContextFunctions()),
      pictures_(std::move(pictures)) {
    // The count passed covers the pictures' units and the passes' units that follow them.
    pictures_.upload(gl_, pictures_.pictures().size() + files.passes.size());
    // Without passes no format is queried, so passFormat() stays empty.
    if (!files.passes.empty()) passFormat_ = passTextureFormat(gl_);
    for (const PassSetting& pass : files.passes)
        programs_.push_back(Program{pass.name, pass.file, {}, {}, {}, std::make_unique<PassTextures>(gl_, passFormat_)});
    // The main pair goes last, with no textures and an empty pass name; mainProgram() and every
    // loop that stops before the last index rely on that place.
    programs_.push_back(Program{std::string(), files.fragment, {}, {}, {}, nullptr});
}

// Each picture's sampler, unit and size, and each pass's sampler and unit.
std::vector<SamplerFeed> Scene::feeds() const {
    std::vector<SamplerFeed> feeds;
    for (size_t unit = 0; unit < pictures_.pictures().size(); ++unit) {
        const TexturePicture& picture = pictures_.pictures()[unit];
        feeds.push_back({"--texture " + picture.setting.sampler, picture.setting.sampler, static_cast<int32_t>(unit),
                         picture.width, picture.height});
    }
    // The last program is the main pair, which has no texture to feed. With 2 pictures, passes
    // blur and glow get units 2 and 3.
    for (size_t pass = 0; pass + 1 < programs_.size(); ++pass) {
        SamplerFeed feed;
        feed.option = "--pass " + programs_[pass].pass;
        feed.sampler = programs_[pass].pass;
        feed.unit = static_cast<int32_t>(pictures_.pictures().size() + pass);
        // units() tells passes from pictures by this flag.
        feed.optional = true;
        feeds.push_back(feed);
    }
    return feeds;
}

const ProgramReport& Scene::load(size_t index) {
    Program& program = programs_[index];
    // It is assigned before the check so that lastLoad() reports a failed build as well; when
    // checkProgram throws, last keeps the earlier report.
    program.last = checkProgram(commands_, vertex_, program.fragment);
    if (!programWorks(*program.last)) {
        // A failed build is released at once, and shown, with its plan, stays the previous working
        // one, so draw() keeps drawing that one.
        releaseProgram(commands_, *program.last);
        return *program.last;
    }
    // The previously shown program is released only now that a working one replaces it.
    if (program.shown) releaseProgram(commands_, *program.shown);
    program.shown = program.last;
    const int32_t name = program.shown->program;
    const LocationLookup location = [this, name](const std::string& uniform) {
        return commands_.runInt("glGetUniformLocation", {refhost::Arg::integer(name), refhost::Arg::text(uniform)});
    };
    // The plan is worked out against the current feeds, so picture and pass samplers get their
    // units.
    program.plan = planUniforms(program.shown->uniforms, program.shown->declaredUniforms, settings_, feeds(), location);
    return *program.last;
}

const ProgramReport* Scene::lastLoad(size_t program) const {
    return programs_[program].last ? &*programs_[program].last : nullptr;
}

const ProgramReport* Scene::shown(size_t program) const {
    return programs_[program].shown ? &*programs_[program].shown : nullptr;
}

bool Scene::works(size_t program) const {
    return programs_[program].last && programWorks(*programs_[program].last);
}

bool Scene::allWork() const {
    for (size_t program = 0; program < programs_.size(); ++program)
        if (!works(program)) return false;
    return true;
}

std::string Scene::problemPrefix(const Program& program) const {
    return program.pass.empty() ? std::string() : "pass " + program.pass + ": ";
}

void Scene::inputProblems(std::vector<std::string>& errors, std::vector<std::string>& warnings) const {
    std::vector<const UniformPlan*> shown;
    for (const Program& program : programs_) {
        if (program.last)
            for (const std::string& warning : program.last->warnings) warnings.push_back(problemPrefix(program) + warning);
        if (!program.shown) continue;
        shown.push_back(&program.plan);
        for (const std::string& error : program.plan.errors) errors.push_back(problemPrefix(program) + error);
        for (const std::string& warning : program.plan.warnings)
            warnings.push_back(problemPrefix(program) + warning);
    }
    reportUnmatched(shown, errors, warnings);
    // Past this point every program has a shown report, which the dereference of program.shown
    // below depends on.
    if (shown.size() < programs_.size()) return;  // a program that does not work may be the one that reads it
    for (const Program& pass : programs_) {
        if (!pass.textures) continue;
        const bool read = std::any_of(programs_.begin(), programs_.end(), [&](const Program& program) {
            const std::vector<ActiveVariable>& uniforms = program.shown->uniforms;
            return std::any_of(uniforms.begin(), uniforms.end(), [&](const ActiveVariable& u) { return u.name == pass.pass; });
        });
        if (!read)
            warnings.push_back("pass " + pass.pass + ": no program reads it: none has an active sampler2D '" + pass.pass +
                               "'");
    }
}

void Scene::bindPassTextures() {
    // A single program is the main pair alone, so there are no pass textures to bind.
    if (programs_.size() == 1) return;
    for (size_t pass = 0; pass + 1 < programs_.size(); ++pass) {
        gl_.glActiveTexture(kTexture0 + static_cast<GLenum>(pictures_.pictures().size() + pass));
        // front() is the texture a pass last finished. Passes already drawn this frame have
        // swapped, so their front is this frame's.
        glBindTexture(GL_TEXTURE_2D, programs_[pass].textures->front());
    }
    // Unit 0 is left active for the code that follows.
    gl_.glActiveTexture(kTexture0);
}

void Scene::draw(const FrameInputs& frame, GLuint target) {
    for (Program& program : programs_)
        if (program.textures) program.textures->fit(frame.width, frame.height);
    // A pass drawn earlier in the frame is read as this frame's, the pass itself and those after it as the
    // last frame's: each reads the texture its pass does not draw into.
    for (Program& program : programs_) {
        // The main pair has no textures and is skipped here. A pass without a working build is
        // skipped too, and its textures keep what they hold.
        if (!program.textures || !program.shown) continue;
        program.textures->bindAsTarget();
        bindPassTextures();
        commands_.run("glUseProgram", {refhost::Arg::integer(program.shown->program)});
        applyPlan(commands_, program.plan, frame);
        drawFullScreenQuad(frame.width, frame.height);
        // The swap makes what was just drawn the front that later passes and the main pair read.
        program.textures->swap();
    }
    // Without passes or an offscreen frame the window's framebuffer is bound all along, which a context
    // without framebuffer objects can draw into as well.
    if (target != 0 || programs_.size() > 1) gl_.glBindFramebuffer(kFramebuffer, target);
    bindPassTextures();
    const Program& main = programs_.back();
    // With no working main program, the frame is cleared instead.
    if (!main.shown) {
        clearFrame(frame.width, frame.height);
        return;
    }
    commands_.run("glUseProgram", {refhost::Arg::integer(main.shown->program)});
    applyPlan(commands_, main.plan, frame);
    drawFullScreenQuad(frame.width, frame.height);
}

void Scene::restart() {
    for (Program& program : programs_)
        if (program.textures) program.textures->clear();
}

Image Scene::readPass(const std::string& name) {
    for (Program& program : programs_)
        if (program.textures && program.pass == name) return program.textures->readFront();
    throw std::runtime_error("there is no pass '" + name + "'");
}

std::vector<TextureUnit> Scene::units() const {
    std::vector<TextureUnit> units;
    for (const SamplerFeed& feed : feeds()) {
        TextureUnit unit{feed.unit, feed.sampler, std::string()};
        if (feed.optional) {
            unit.source = "pass " + feed.sampler + ", " + passFormat() + " at the frame's size";
        } else {
            // Picture feeds carry units 0 to N-1, so the unit indexes the pictures directly.
            const TexturePicture& picture = pictures_.pictures()[static_cast<size_t>(feed.unit)];
            unit.source = picture.setting.file + ", " + std::to_string(picture.width) + "x" +
                          std::to_string(picture.height);
        }
        units.push_back(unit);
    }
    return units;
}

}  // namespace shadercheck

#include "scene.h"

#include <algorithm>
#include <stdexcept>

#include "apply.h"
#include "effect_inputs.h"
#include "options.h"

namespace shadercheck {
namespace {

const char* const kFilterNames[] = {"nearest", "linear", "mipmap"};

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

Scene::Scene(Commands& commands, const ProgramFiles& files, const std::vector<UniformSetting>& settings,
             std::vector<TexturePicture> pictures)
    : commands_(commands), vertex_(files.vertex), settings_(settings), gl_(fetchContextFunctions()),
      pictures_(std::move(pictures)) {
    pictures_.upload(gl_, pictures_.pictures().size() + files.passes.size());
    if (!files.passes.empty()) passFormat_ = passTextureFormat(gl_);
    for (const PassSetting& pass : files.passes)
        programs_.push_back(Program{pass.name, {pass.file, std::nullopt}, {}, {}, {},
                                    std::make_unique<PassTextures>(gl_, passFormat_), {}});
    programs_.push_back(Program{std::string(), {files.fragment, std::nullopt}, {}, {}, {}, nullptr, {}});
}

Scene::Scene(Commands& commands, const Effect& effect, const std::vector<UniformSetting>& settings)
    : commands_(commands), settings_(settings), gl_(fetchContextFunctions()), pictures_({}), effect_(effect) {
    pictures_.upload(gl_, kChannelCount);  // no --texture pictures; the context must have the channels' units
    channelTextures_ = std::make_unique<ChannelTextures>(gl_);
    if (effect.passes.size() > 1) passFormat_ = passTextureFormat(gl_);
    for (const EffectPass& pass : effect.passes) {
        const bool image = pass.buffer == kImagePass;
        programs_.push_back(Program{image ? std::string() : pass.name, {pass.label, composePass(effect, pass)}, {},
                                    {}, {}, image ? nullptr : std::make_unique<PassTextures>(gl_, passFormat_), {}});
    }
    readChannelPictures(effect);
    takeChannels(effect);
}

const std::string& Scene::fragmentFile(size_t program) const {
    return programs_[program].fragment.file;
}

// Each picture is read once, before anything of the scene changes, so that one that cannot be read changes nothing.
void Scene::readChannelPictures(const Effect& effect) {
    for (const EffectPass& pass : effect.passes)
        for (int channel = 0; channel < kChannelCount; ++channel) {
            const ChannelBinding& binding = pass.channels[static_cast<size_t>(channel)];
            if (binding.kind == ChannelKind::Picture)
                channelTextures_->picture(channelOption(pass.buffer, channel), binding);
        }
}

// The channels of each pass, and the buffers read through mipmaps given their levels.
void Scene::takeChannels(const Effect& effect) {
    std::array<bool, kBufferCount> mipmapped{};
    for (size_t program = 0; program < programs_.size(); ++program) {
        programs_[program].channels = effect.passes[program].channels;
        for (const ChannelBinding& binding : programs_[program].channels)
            if (binding.kind == ChannelKind::Buffer && binding.filter == Filter::Mipmap)
                mipmapped[static_cast<size_t>(binding.buffer)] = true;
    }
    for (int buffer = 0; buffer < kBufferCount; ++buffer) {
        const size_t program = bufferProgram(buffer);
        if (program < programs_.size()) programs_[program].textures->useMipmaps(mipmapped[static_cast<size_t>(buffer)]);
    }
}

bool Scene::takeEffect(const Effect& effect, std::vector<size_t>& changed) {
    if (!effect_ || effect.passes.size() != programs_.size()) return false;
    for (size_t program = 0; program < programs_.size(); ++program)
        if (effect.passes[program].name != effect_->passes[program].name) return false;
    readChannelPictures(effect);
    for (size_t program = 0; program < programs_.size(); ++program) {
        FragmentSource& fragment = programs_[program].fragment;
        ComposedSource composed = composePass(effect, effect.passes[program]);
        if (composed.text != fragment.composed->text || composed.parts.size() != fragment.composed->parts.size())
            changed.push_back(program);
        fragment.composed = std::move(composed);
    }
    takeChannels(effect);
    effect_ = effect;
    return true;
}

void Scene::setKeyboard(const std::vector<uint8_t>& rows) {
    if (channelTextures_) channelTextures_->updateKeyboard(rows);
}

// The program that draws an effect's buffer; programCount() when there is none.
size_t Scene::bufferProgram(int buffer) const {
    if (!effect_) return programs_.size();
    for (size_t program = 0; program + 1 < programs_.size(); ++program)
        if (effect_->passes[program].buffer == buffer) return program;
    return programs_.size();
}

// Each picture's sampler, unit and size, and each pass's sampler and unit; an effect's four channels on the
// first four units.
std::vector<SamplerFeed> Scene::feeds() const {
    std::vector<SamplerFeed> feeds;
    if (effect_) {
        for (int channel = 0; channel < kChannelCount; ++channel)
            feeds.push_back({channelName(channel), channelName(channel), channel, 0, 0, true});
        return feeds;
    }
    for (size_t unit = 0; unit < pictures_.pictures().size(); ++unit) {
        const TexturePicture& picture = pictures_.pictures()[unit];
        feeds.push_back({"--texture " + picture.setting.sampler, picture.setting.sampler, static_cast<int32_t>(unit),
                         picture.width, picture.height});
    }
    for (size_t pass = 0; pass + 1 < programs_.size(); ++pass) {
        SamplerFeed feed;
        feed.option = "--pass " + programs_[pass].pass;
        feed.sampler = programs_[pass].pass;
        feed.unit = static_cast<int32_t>(pictures_.pictures().size() + pass);
        feed.optional = true;
        feeds.push_back(feed);
    }
    return feeds;
}

const ProgramReport& Scene::load(size_t index) {
    Program& program = programs_[index];
    program.last = checkProgram(commands_, vertex_, program.fragment);
    if (!programWorks(*program.last)) {
        releaseProgram(commands_, *program.last);
        return *program.last;
    }
    if (program.shown) releaseProgram(commands_, *program.shown);
    program.shown = program.last;
    const int32_t name = program.shown->program;
    const LocationLookup location = [this, name](const std::string& uniform) {
        return commands_.runInt("glGetUniformLocation", {refhost::Arg::integer(name), refhost::Arg::text(uniform)});
    };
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
    if (shown.size() < programs_.size()) return;  // a program that does not work may be the one that reads it
    if (effect_) {
        for (const EffectPass& buffer : effect_->passes) {
            const bool read = std::any_of(programs_.begin(), programs_.end(), [&](const Program& program) {
                return std::any_of(program.channels.begin(), program.channels.end(), [&](const ChannelBinding& c) {
                    return c.kind == ChannelKind::Buffer && c.buffer == buffer.buffer;
                });
            });
            if (buffer.buffer != kImagePass && !read)
                warnings.push_back(buffer.name + ": no pass reads it: no channel is bound to it");
        }
        return;
    }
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
    if (programs_.size() == 1) return;
    for (size_t pass = 0; pass + 1 < programs_.size(); ++pass) {
        gl_.glActiveTexture(kTexture0 + static_cast<GLenum>(pictures_.pictures().size() + pass));
        glBindTexture(GL_TEXTURE_2D, programs_[pass].textures->front());
    }
    gl_.glActiveTexture(kTexture0);
}

// An effect's pass binds its own channels, each on its unit with the sampling it asks for.
void Scene::bindChannels(const Program& program) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const ChannelBinding& binding = program.channels[static_cast<size_t>(channel)];
        GLuint texture = channelTextures_->nothing();
        if (binding.kind == ChannelKind::Buffer) texture = programs_[bufferProgram(binding.buffer)].textures->front();
        if (binding.kind == ChannelKind::Keyboard) texture = channelTextures_->keyboard();
        if (binding.kind == ChannelKind::Picture)
            texture = channelTextures_->made(binding)->texture;
        gl_.glActiveTexture(kTexture0 + static_cast<GLenum>(channel));
        glBindTexture(GL_TEXTURE_2D, texture);
        gl_.glBindSampler(static_cast<GLuint>(channel), channelTextures_->sampler(binding.filter, binding.wrap));
    }
    gl_.glActiveTexture(kTexture0);
}

// The frame as an effect's pass sees it: the size of what each of its channels reads.
FrameInputs Scene::channelFrame(const Program& program, const FrameInputs& frame) const {
    FrameInputs seen = frame;
    for (size_t channel = 0; channel < program.channels.size(); ++channel) {
        const ChannelBinding& binding = program.channels[channel];
        std::array<double, 3>& size = seen.channelResolution[channel];
        size = {0, 0, 0};
        if (binding.kind == ChannelKind::Buffer) size = {double(frame.width), double(frame.height), 1};
        if (binding.kind == ChannelKind::Keyboard) size = {double(kKeyboardWidth), double(kKeyboardHeight), 1};
        if (const PictureTexture* picture = binding.kind == ChannelKind::Picture
                                                ? channelTextures_->made(binding)
                                                : nullptr)
            size = {double(picture->width), double(picture->height), 1};
    }
    return seen;
}

void Scene::draw(const FrameInputs& frame, GLuint target) {
    for (Program& program : programs_)
        if (program.textures) program.textures->fit(frame.width, frame.height);
    // A pass drawn earlier in the frame is read as this frame's, the pass itself and those after it as the
    // last frame's: each reads the texture its pass does not draw into. An effect's pass draws over what the
    // texture holds, as the site's do, so that a pixel it discards keeps it.
    for (Program& program : programs_) {
        if (!program.textures || !program.shown) continue;
        program.textures->bindAsTarget();
        if (effect_) bindChannels(program);
        else bindPassTextures();
        commands_.run("glUseProgram", {refhost::Arg::integer(program.shown->program)});
        if (effect_) {
            applyPlan(commands_, program.plan, channelFrame(program, frame));
            drawQuad(frame.width, frame.height);
        } else {
            applyPlan(commands_, program.plan, frame);
            drawFullScreenQuad(frame.width, frame.height);
        }
        program.textures->swap();
    }
    // Without passes or an offscreen frame the window's framebuffer is bound all along, which a context
    // without framebuffer objects can draw into as well.
    if (target != 0 || programs_.size() > 1) gl_.glBindFramebuffer(kFramebuffer, target);
    const Program& main = programs_.back();
    if (effect_) bindChannels(main);
    else bindPassTextures();
    if (!main.shown) {
        clearFrame(frame.width, frame.height);
    } else if (effect_) {
        commands_.run("glUseProgram", {refhost::Arg::integer(main.shown->program)});
        applyPlan(commands_, main.plan, channelFrame(main, frame));
        drawQuad(frame.width, frame.height);
    } else {
        commands_.run("glUseProgram", {refhost::Arg::integer(main.shown->program)});
        applyPlan(commands_, main.plan, frame);
        drawFullScreenQuad(frame.width, frame.height);
    }
    // What is drawn next samples as its textures say, not as the effect's last channels did.
    if (effect_)
        for (int channel = 0; channel < kChannelCount; ++channel) gl_.glBindSampler(static_cast<GLuint>(channel), 0);
}

void Scene::restart() {
    for (Program& program : programs_)
        if (program.textures) program.textures->clear();
}

Image Scene::readPass(const std::string& name) {
    for (Program& program : programs_)
        if (program.textures && program.pass == name) return program.textures->readFront();
    const EffectPass* buffer = effect_ ? bufferPass(*effect_, name) : nullptr;
    if (buffer != nullptr) return programs_[bufferProgram(buffer->buffer)].textures->readFront();
    throw std::runtime_error("there is no pass '" + name + "'");
}

// "Buffer A (this frame), nearest, clamp": what a channel of the program reads, and how.
std::string Scene::channelSource(size_t program, const ChannelBinding& binding) const {
    const std::string sampling = std::string(", ") + kFilterNames[static_cast<int>(binding.filter)] +
                                 (binding.wrap == Wrap::Clamp ? ", clamp" : ", repeat");
    switch (binding.kind) {
    case ChannelKind::Buffer:
        return shadercheck::passName(binding.buffer) +
               (bufferProgram(binding.buffer) < program ? " (this frame), " : " (its last frame), ") + passFormat() +
               sampling;
    case ChannelKind::Keyboard:
        return "the keyboard, " + sizeText(kKeyboardWidth, kKeyboardHeight) + sampling;
    case ChannelKind::Picture: {
        const PictureTexture* picture = channelTextures_->made(binding);
        return binding.file + ", " + sizeText(picture->width, picture->height) +
               (binding.upright ? "" : ", its rows as stored") + (binding.srgb ? ", sRGB" : "") + sampling;
    }
    case ChannelKind::None:
        break;
    }
    return "nothing: 1x1 of (0, 0, 0, 1)";
}

std::vector<TextureUnit> Scene::units() const {
    std::vector<TextureUnit> units;
    if (effect_) {
        for (size_t program = 0; program < programs_.size(); ++program)
            for (int channel = 0; channel < kChannelCount; ++channel) {
                const ChannelBinding& binding = programs_[program].channels[static_cast<size_t>(channel)];
                if (binding.kind == ChannelKind::None) continue;
                units.push_back({channel, channelName(channel), channelSource(program, binding),
                                 effect_->passes[program].name});
            }
        return units;
    }
    for (const SamplerFeed& feed : feeds()) {
        TextureUnit unit{feed.unit, feed.sampler, std::string()};
        if (feed.optional) {
            unit.source = "pass " + feed.sampler + ", " + passFormat() + " at the frame's size";
        } else {
            const TexturePicture& picture = pictures_.pictures()[static_cast<size_t>(feed.unit)];
            unit.source = picture.setting.file + ", " + std::to_string(picture.width) + "x" +
                          std::to_string(picture.height);
        }
        units.push_back(unit);
    }
    return units;
}

std::unique_ptr<Scene> makeScene(Commands& commands, const Options& options, const std::optional<Effect>& effect,
                                 std::vector<TexturePicture> pictures) {
    if (effect) return std::make_unique<Scene>(commands, *effect, options.settings);
    return std::make_unique<Scene>(commands, options.files, options.settings, std::move(pictures));
}

}  // namespace shadercheck

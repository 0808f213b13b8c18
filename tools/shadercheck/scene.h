// The programs of one frame and what they draw with. Every pass, in the order given, is its own program
// (the pair's vertex shader with the pass's fragment shader) drawn into textures of its own at the frame's
// size; then the main pair is drawn into the window or the check's frame. The pictures of --texture and
// the passes' textures sit on texture units of their own, the same in every program, so that no two
// samplers of a program collide; each program reads a pass through a sampler2D named like it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "context_functions.h"
#include "frame.h"
#include "settings.h"
#include "texture.h"
#include "uniform_plan.h"

namespace shadercheck {

// A texture unit and what the programs find there.
struct TextureUnit {
    int unit = 0;
    std::string sampler;
    std::string source;  // "examples/picture.png, 256x256" or "pass blur, GL_RGBA32F at the frame's size"
};

class Scene {
public:
    // On the current context, with the plugin prepared: uploads the pictures and makes the passes' textures.
    // Every program's uniforms are given `settings`.
    Scene(Commands& commands, const ProgramFiles& files, const std::vector<UniformSetting>& settings,
          std::vector<TexturePicture> pictures);

    // The programs: the passes in their order, then the main pair.
    size_t programCount() const { return programs_.size(); }
    size_t mainProgram() const { return programs_.size() - 1; }
    // The pass's name; empty for the main pair.
    const std::string& passName(size_t program) const { return programs_[program].pass; }
    const std::string& fragmentFile(size_t program) const { return programs_[program].fragment; }

    // Compiles and links the program through the plugin. One that works takes the place of the last (a pass
    // keeps what its textures hold) and has its uniforms' plan worked out; one that does not leaves the last
    // that did.
    // Throws std::runtime_error, leaving the last in place, when a file cannot be read.
    const ProgramReport& load(size_t program);
    // The report of the program's last load, if any.
    const ProgramReport* lastLoad(size_t program) const;
    // The report of the program drawn: its last load that worked, if any.
    const ProgramReport* shown(size_t program) const;
    bool works(size_t program) const;
    bool allWork() const;

    // What the programs in place cannot take: usage errors, and warnings; a pass's own are named by it.
    void inputProblems(std::vector<std::string>& errors, std::vector<std::string>& warnings) const;

    // Draws every pass into its textures, then the main program into the framebuffer `target` (0: the
    // window's), width x height.
    void draw(const FrameInputs& frame, GLuint target);
    // Every pass back to zero.
    void restart();
    // The pass's last frame; throws std::runtime_error for a name that is no pass.
    Image readPass(const std::string& name);

    const ContextFunctions& gl() const { return gl_; }
    std::vector<TextureUnit> units() const;
    // The passes' texture format, empty without passes.
    std::string passFormat() const { return passFormat_.name ? passFormat_.name : ""; }

private:
    struct Program {
        std::string pass;
        std::string fragment;
        std::optional<ProgramReport> last;    // the last load
        std::optional<ProgramReport> shown;   // the last load that worked: the one drawn
        UniformPlan plan;                      // of `shown`
        std::unique_ptr<PassTextures> textures;  // a pass's
    };

    std::vector<SamplerFeed> feeds() const;
    void bindPassTextures();
    std::string problemPrefix(const Program& program) const;

    Commands& commands_;
    std::string vertex_;  // every program's vertex shader; empty: the built-in one
    std::vector<UniformSetting> settings_;
    ContextFunctions gl_;
    Textures pictures_;
    TextureFormat passFormat_{0, nullptr};
    std::vector<Program> programs_;
};

}  // namespace shadercheck

// What a program's uniforms receive before each frame: the values named on the command line, the texture
// units and sizes of its pictures, and the conventional uniforms that many fragment shaders read (the
// frame's resolution, the time, the mouse). Worked out once after each link, given again every frame,
// always through the plugin's commands, as a host program does.
#pragma once

#include <string>
#include <vector>

#include "check.h"

namespace shadercheck {

// --set NAME=V0,V1,...: NAME as a host program passes it to "glGetUniformLocation" ("palette",
// "palette[2]", "lights[1].colour"); matrices column by column.
struct UniformSetting {
    std::string name;
    std::vector<double> values;
};

// "name=v0,v1,..." -> a setting; throws std::invalid_argument with a one-line reason otherwise.
UniformSetting parseSetting(const std::string& text);

// The values of one frame that the conventional uniforms carry.
struct FrameInputs {
    int width = 256;
    int height = 256;
    double time = 0;
    double mouseX = 0;  // pixels from the left
    double mouseY = 0;  // pixels from the bottom
    int frame = 0;      // 0 on the first frame
};

// A sampler that shadercheck gives a texture unit, and the size of what is bound there when it has one
// to give the sampler's NAMEResolution uniform.
struct SamplerFeed {
    std::string option;  // what the command line said, for messages: "--texture picture"
    std::string sampler;
    int32_t unit = 0;
    int width = 0;       // 0: no size to give
    int height = 0;
    bool optional = false;  // a program without the sampler is no problem (a pass's texture)
};

// A setting that one program does not take, having no active uniform of its name.
struct Unmatched {
    std::string option;  // "--set glow"
    std::string name;    // "glow"
    bool declared = false;  // the program's source declares it: the compiler removed it
    std::string detail;     // more on why, or nothing
};

// How a uniform of one type is set: "glUniformNf", "glUniformNi", or "glUniformMatrix4fv" for 'm'; kind 0
// for a type none of the plugin's commands sets.
struct Setter {
    char kind = 0;
    int components = 0;
};

class ProgramInputs {
public:
    ProgramInputs() = default;
    // Resolves the settings and samplers against the linked program (looking up array elements through
    // "glGetUniformLocation") and looks for the conventional uniforms.
    ProgramInputs(Commands& commands, const ProgramReport& report, const std::vector<UniformSetting>& settings,
                  const std::vector<SamplerFeed>& samplers);

    // What the program cannot take, one line each: usage errors.
    const std::vector<std::string>& errors() const { return errors_; }
    // What it takes without effect, or what it reads and is not given: the run goes on.
    const std::vector<std::string>& warnings() const { return warnings_; }
    // The settings it has no uniform for: whether that is a problem depends on the frame's other programs.
    const std::vector<Unmatched>& unmatched() const { return unmatched_; }
    // Its uniforms a host program can set, as they are named on the command line.
    const std::vector<std::string>& settableNames() const { return settableNames_; }

    // Sets every uniform of the program in use.
    void apply(Commands& commands, const FrameInputs& frame) const;

private:
    enum class Role { Resolution, Time, Mouse, Frame };

    struct Write {
        int32_t location = -1;
        Setter setter;
        std::vector<double> values;
    };
    struct FrameWrite {
        int32_t location = -1;
        Setter setter;
        Role role;
    };

    void addSampler(const ProgramReport& report, const SamplerFeed& feed);
    void addSetting(Commands& commands, const ProgramReport& report, const UniformSetting& setting);
    void addElements(const std::string& option, const ActiveVariable& uniform, const std::vector<int32_t>& locations,
                     const std::vector<double>& values);
    void addConventional(const ProgramReport& report, const std::vector<UniformSetting>& settings);
    void warnOfSamplersWithoutTexture(const ProgramReport& report);
    // True when no earlier setting sets the location; an error naming `option` otherwise.
    bool claim(const std::string& option, int32_t location);
    void notActive(const ProgramReport& report, const std::string& option, const std::string& name,
                   const std::string& detail = std::string());

    std::vector<Write> writes_;
    std::vector<FrameWrite> frameWrites_;
    std::vector<int32_t> claimed_;
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
    std::vector<Unmatched> unmatched_;
    std::vector<std::string> settableNames_;
};

// What the programs of one frame leave unmatched together: a setting that none of them has is a usage error
// that lists the uniforms they have; one that the compiler removed from every program that declares it is a
// warning.
void reportUnmatched(const std::vector<const ProgramInputs*>& programs, std::vector<std::string>& errors,
                     std::vector<std::string>& warnings);

}  // namespace shadercheck

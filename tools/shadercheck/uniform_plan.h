// What each uniform of a linked program receives before every frame, worked out once after the link as
// plain data: the values named on the command line, the texture units of the samplers and the sizes of
// their pictures, and the conventional uniforms. Computed from what GL lists of the program and what its
// source declares, looking locations up through a function (the plugin's "glGetUniformLocation" in the
// tool, a table in the tests); apply.h carries the plan out through the plugin.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "active_variable.h"
#include "conventional_uniforms.h"
#include "settings.h"
#include "shader_text.h"

namespace shadercheck {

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

struct UniformWrite {
    int32_t location = -1;
    Setter setter;
    std::vector<double> values;  // as many as the setter takes
};

// A conventional uniform: its values change every frame.
struct FrameWrite {
    int32_t location = -1;
    Setter setter;
    const ConventionalUniform* uniform = nullptr;
};

struct UniformPlan {
    std::vector<FrameWrite> frameWrites;
    std::vector<UniformWrite> writes;
    // What the program cannot take, one line each: usage errors.
    std::vector<std::string> errors;
    // What it takes without effect, or what it reads and is not given: the run goes on.
    std::vector<std::string> warnings;
    // The settings it has no uniform for: whether that is a problem depends on the frame's other programs.
    std::vector<Unmatched> unmatched;
    // Its uniforms a host program can set, as they are named on the command line.
    std::vector<std::string> settableNames;
};

// The location of a uniform by the name a host program passes, -1 when there is none.
using LocationLookup = std::function<int32_t(const std::string& name)>;

UniformPlan planUniforms(const std::vector<ActiveVariable>& uniforms, const std::vector<Declaration>& declared,
                         const std::vector<UniformSetting>& settings, const std::vector<SamplerFeed>& samplers,
                         const LocationLookup& location);

// What the programs of one frame leave unmatched together: a setting that none of them has is a usage error
// that lists the uniforms they have; one that the compiler removed from every program that declares it is a
// warning.
void reportUnmatched(const std::vector<const UniformPlan*>& plans, std::vector<std::string>& errors,
                     std::vector<std::string>& warnings);

}  // namespace shadercheck

// Values given to a program's uniforms before a frame is drawn: those named on the command line and the
// conventional resolution and time uniforms that many fragment shaders read.
#pragma once

#include <string>
#include <vector>

#include "check.h"

namespace shadercheck {

struct UniformSetting {
    std::string name;
    std::vector<double> values;
};

// "name=v0,v1,..." -> a setting; throws std::invalid_argument with a one-line reason otherwise.
UniformSetting parseSetting(const std::string& text);

struct FrameInputs {
    int width = 256;
    int height = 256;
    double time = 0;
    std::vector<UniformSetting> settings;
};

// Sets the uniforms of the program in use through the plugin's setters. Throws std::invalid_argument
// for a setting that names no active uniform or gives the wrong number of values.
void applyUniforms(Commands& commands, const ProgramReport& report, const FrameInputs& inputs);

}  // namespace shadercheck

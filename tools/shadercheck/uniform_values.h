// Values given to a program's uniforms before a frame is drawn: those named on the command line and the
// conventional resolution, time and mouse uniforms that many fragment shaders read.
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
    double mouseX = 0;  // pixels from the left
    double mouseY = 0;  // pixels from the bottom
    std::vector<UniformSetting> settings;
};

// The active uniform of that name ("lights" also finds the array "lights[0]"), or null.
const ActiveVariable* findUniform(const ProgramReport& report, const std::string& name);

// Why the setting cannot be given to this program (no active uniform of that name, a type that cannot be
// set here, the wrong number of values), in one line; empty when it can.
std::string settingProblem(const ProgramReport& report, const UniformSetting& setting);

// Sets the uniforms of the program in use through the plugin's setters. Throws std::invalid_argument with
// the setting's problem when one of them has one.
void applyUniforms(Commands& commands, const ProgramReport& report, const FrameInputs& inputs);

}  // namespace shadercheck

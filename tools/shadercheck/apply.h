// A program's uniform plan carried out through the plugin's setters, before each frame the program draws:
// the one part of the tool that gives uniforms their values.
#pragma once

#include "plugin_commands.h"
#include "settings.h"
#include "uniform_plan.h"

namespace shadercheck {

// Sets every uniform of the plan on the program in use: the conventional ones with this frame's values, then
// the settings and the samplers' units.
void applyPlan(Commands& commands, const UniformPlan& plan, const FrameInputs& frame);

}  // namespace shadercheck

// The uniforms that many fragment shaders read by convention (the frame's resolution, the time, the mouse,
// the frame's number), which shadercheck sets whenever a program has them. One table holds each: its
// names, the types it is given as, what it means (the help text) and its values in a frame.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "settings.h"

namespace shadercheck {

struct ConventionalUniform {
    std::vector<std::string> names;
    std::vector<std::string> types;  // the GLSL types it is given as: "vec2", "float", "int"
    std::string meaning;
    // The frame's values, as many as the largest of its types takes (the others take the first ones).
    std::array<double, 4> (*values)(const FrameInputs& frame);
};

const std::vector<ConventionalUniform>& conventionalUniforms();

// "vec2 or vec3", "vec2, vec3 or vec4": the types as the help and the warnings name them.
std::string typesText(const ConventionalUniform& uniform);

// The help's lines on the conventional uniforms, one a row of the table.
std::string conventionalUniformsHelp();

}  // namespace shadercheck

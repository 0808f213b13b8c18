/*
 * Holds the conventional uniforms in one table, built once on first use, and turns it into text.
 * Types are joined as English, and each help line has the row's names padded to a column.
 */
#include "conventional_uniforms.h"

#include <algorithm>

namespace shadercheck {

const std::vector<ConventionalUniform>& conventionalUniforms() {
    // Each row's function returns four numbers; a smaller type takes the leading ones, so
    // resolution as vec2 gets width and height only.
    static const std::vector<ConventionalUniform> kTable = {
        {{"resolution", "u_resolution", "iResolution"}, {"vec2", "vec3"},
         "the frame's width and height in pixels (z: 1)",
         [](const FrameInputs& f) { return std::array<double, 4>{double(f.width), double(f.height), 1.0, 0.0}; }},
        {{"time", "u_time", "iTime"}, {"float"}, "seconds (--time, or the window's clock)",
         [](const FrameInputs& f) { return std::array<double, 4>{f.time, 0.0, 0.0, 0.0}; }},
        {{"mouse", "u_mouse", "iMouse"}, {"vec2", "vec3", "vec4"}, "the cursor in pixels from the bottom left",
         [](const FrameInputs& f) { return std::array<double, 4>{f.mouseX, f.mouseY, 0.0, 0.0}; }},
        {{"frame", "u_frame", "iFrame"}, {"int", "float"}, "the frame's number, 0 first",
         [](const FrameInputs& f) { return std::array<double, 4>{double(f.frame), 0.0, 0.0, 0.0}; }},
    };
    return kTable;
}

std::string typesText(const ConventionalUniform& uniform) {
    std::string text;
    // Separator by position: none before the first, " or " before the last, ", " between, so vec2,
    // vec3, vec4 gives "vec2, vec3 or vec4".
    for (size_t i = 0; i < uniform.types.size(); ++i)
        text += (i == 0 ? "" : i + 1 == uniform.types.size() ? " or " : ", ") + uniform.types[i];
    return text;
}

std::string conventionalUniformsHelp() {
    std::string help;
    for (const ConventionalUniform& uniform : conventionalUniforms()) {
        std::string names;
        for (const std::string& name : uniform.names) names += (names.empty() ? "" : ", ") + name;
        // Pads the names to 40 characters, and always at least one space, so the types line up.
        names.resize(std::max<size_t>(names.size() + 1, 40), ' ');
        help += "  " + names + typesText(uniform) + ": " + uniform.meaning + "\n";
    }
    return help;
}

}  // namespace shadercheck

#include "conventional_uniforms.h"

#include <algorithm>

namespace shadercheck {

namespace {

using Values = std::array<double, 4>;

// The sound the effects' audio would play at; shadercheck plays none.
constexpr double kSampleRate = 44100;

}  // namespace

const std::vector<ConventionalUniform>& conventionalUniforms() {
    static const std::vector<ConventionalUniform> kTable = {
        {{"resolution", "u_resolution", "iResolution"}, {"vec2", "vec3"},
         "the frame's width and height in pixels (z: 1)",
         [](const FrameInputs& f, int) { return Values{double(f.width), double(f.height), 1.0, 0.0}; }},
        {{"time", "u_time", "iTime"}, {"float"}, "seconds (--time, or the window's clock)",
         [](const FrameInputs& f, int) { return Values{f.time, 0.0, 0.0, 0.0}; }},
        {{"mouse", "u_mouse", "iMouse"}, {"vec2", "vec3", "vec4"},
         "the cursor in pixels from the bottom left (an effect's: the site's)",
         [](const FrameInputs& f, int) { return Values{f.mouseX, f.mouseY, f.mouseZ, f.mouseW}; }},
        {{"frame", "u_frame", "iFrame"}, {"int", "float"}, "the frame's number, 0 first",
         [](const FrameInputs& f, int) { return Values{double(f.frame), 0.0, 0.0, 0.0}; }},
        {{"iTimeDelta"}, {"float"}, "seconds since the frame before (--time-step, or the clock)",
         [](const FrameInputs& f, int) { return Values{f.timeDelta, 0.0, 0.0, 0.0}; }},
        {{"iFrameRate"}, {"float"}, "frames a second: 1 / iTimeDelta",
         [](const FrameInputs& f, int) { return Values{f.timeDelta > 0 ? 1.0 / f.timeDelta : 0.0, 0.0, 0.0, 0.0}; }},
        {{"iDate"}, {"vec4"}, "year, month from 0, day, seconds of the day (--date, or the clock)",
         [](const FrameInputs& f, int) {
             return Values{double(f.date.year), double(f.date.month - 1), double(f.date.day), f.date.seconds};
         }},
        {{"iChannelResolution"}, {"vec3"}, "the size in pixels of what each channel reads (0 for none)",
         [](const FrameInputs& f, int element) {
             const std::array<double, 3>& size = f.channelResolution[static_cast<size_t>(element)];
             return Values{size[0], size[1], size[2], 0.0};
         },
         kChannelCount},
        {{"iSampleRate"}, {"float"}, "44100, for an effect's sound (none is played)",
         [](const FrameInputs&, int) { return Values{kSampleRate, 0.0, 0.0, 0.0}; }},
    };
    return kTable;
}

std::string typesText(const ConventionalUniform& uniform) {
    std::string text;
    for (size_t i = 0; i < uniform.types.size(); ++i)
        text += (i == 0 ? "" : i + 1 == uniform.types.size() ? " or " : ", ") + uniform.types[i];
    return text;
}

std::string conventionalUniformsHelp() {
    std::string help;
    for (const ConventionalUniform& uniform : conventionalUniforms()) {
        std::string names;
        for (const std::string& name : uniform.names) names += (names.empty() ? "" : ", ") + name;
        if (uniform.elements > 0) names += "[" + std::to_string(uniform.elements) + "]";
        names.resize(std::max<size_t>(names.size() + 1, 40), ' ');
        help += "  " + names + typesText(uniform) + ": " + uniform.meaning + "\n";
    }
    return help;
}

}  // namespace shadercheck

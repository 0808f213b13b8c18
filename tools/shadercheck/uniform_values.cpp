#include "uniform_values.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace shadercheck {

using refhost::Arg;

namespace {

// How a uniform of this type is set: "glUniformNf" or "glUniformNi" with N components, or a matrix.
struct Setter {
    char kind;  // 'f', 'i' or 'm'
    int components;
};

// The settable types, by the name of the plugin's constant for each, as a host program compares them.
const std::pair<const char*, Setter> kSetters[] = {
    {"GL_FLOAT", {'f', 1}},      {"GL_FLOAT_VEC2", {'f', 2}}, {"GL_FLOAT_VEC3", {'f', 3}}, {"GL_FLOAT_VEC4", {'f', 4}},
    {"GL_INT", {'i', 1}},        {"GL_INT_VEC2", {'i', 2}},   {"GL_INT_VEC3", {'i', 3}},   {"GL_INT_VEC4", {'i', 4}},
    {"GL_BOOL", {'i', 1}},       {"GL_BOOL_VEC2", {'i', 2}},  {"GL_BOOL_VEC3", {'i', 3}},  {"GL_BOOL_VEC4", {'i', 4}},
    {"GL_FLOAT_MAT4", {'m', 16}},
};

bool setterFor(const std::string& typeName, Setter* setter) {
    for (const auto& [name, how] : kSetters) {
        if (typeName != name) continue;
        *setter = how;
        return true;
    }
    // A sampler is set to a texture unit.
    if (typeName.rfind("GL_SAMPLER_", 0) != 0) return false;
    *setter = {'i', 1};
    return true;
}

// The float components of a float or float vector uniform; 0 for any other type.
int floatComponents(const ActiveVariable& uniform) {
    Setter setter{};
    return setterFor(uniform.typeName, &setter) && setter.kind == 'f' ? setter.components : 0;
}

// Array uniforms are listed as "name[0]"; a setting may name them either way.
bool sameUniform(const std::string& active, const std::string& wanted) {
    if (active == wanted) return true;
    const std::string::size_type bracket = active.find('[');
    return bracket != std::string::npos && active.compare(0, bracket, wanted) == 0 && active.substr(bracket) == "[0]";
}

std::string setterProblem(const ActiveVariable& uniform, size_t valueCount, Setter* setter) {
    if (!setterFor(uniform.typeName, setter))
        return "uniform '" + uniform.name + "' has a type (" + uniform.typeName + ") that cannot be set here";
    if (static_cast<int>(valueCount) != setter->components)
        return "uniform '" + uniform.name + "' (" + uniform.typeName + ") takes " +
               std::to_string(setter->components) + " value(s), not " + std::to_string(valueCount);
    return std::string();
}

void setUniform(Commands& commands, const ActiveVariable& uniform, const std::vector<double>& values) {
    Setter setter;
    const std::string problem = setterProblem(uniform, values.size(), &setter);
    if (!problem.empty()) throw std::invalid_argument(problem);
    if (setter.kind == 'm') {
        std::vector<float> matrix(values.begin(), values.end());
        commands.run("glUniformMatrix4fv", {Arg::integer(uniform.location), Arg::integer(1), Arg::integer(0),
                                            Arg::floatArray(matrix, {4, 4})});
        return;
    }
    std::vector<Arg> args{Arg::integer(uniform.location)};
    for (double value : values)
        args.push_back(setter.kind == 'f' ? Arg::real(value) : Arg::integer(static_cast<int32_t>(value)));
    commands.run("glUniform" + std::to_string(setter.components) + setter.kind, std::move(args));
}

// Shaders written for other tools name these differently; whichever the program has is set.
void applyConventional(Commands& commands, const ProgramReport& report, const FrameInputs& inputs) {
    for (const char* name : {"resolution", "u_resolution", "iResolution"})
        if (const ActiveVariable* uniform = findUniform(report, name)) {
            const int components = floatComponents(*uniform);
            std::vector<double> values{double(inputs.width), double(inputs.height), 1.0};
            values.resize(static_cast<std::size_t>(components));
            if (components == 2 || components == 3) setUniform(commands, *uniform, values);
        }
    for (const char* name : {"time", "u_time", "iTime"})
        if (const ActiveVariable* uniform = findUniform(report, name))
            if (floatComponents(*uniform) == 1) setUniform(commands, *uniform, {inputs.time});
    for (const char* name : {"mouse", "u_mouse", "iMouse"})
        if (const ActiveVariable* uniform = findUniform(report, name)) {
            const int components = floatComponents(*uniform);
            std::vector<double> values{inputs.mouseX, inputs.mouseY, 0.0, 0.0};
            values.resize(static_cast<std::size_t>(components));
            if (components >= 2) setUniform(commands, *uniform, values);
        }
}

}  // namespace

UniformSetting parseSetting(const std::string& text) {
    const std::string::size_type equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw std::invalid_argument("--set wants name=v0[,v1,...], got '" + text + "'");
    UniformSetting setting{text.substr(0, equals), {}};
    std::string::size_type start = equals + 1;
    while (start <= text.size()) {
        const std::string::size_type comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        char* end = nullptr;
        const double value = std::strtod(item.c_str(), &end);
        if (item.empty() || end != item.c_str() + item.size())
            throw std::invalid_argument("--set " + setting.name + ": '" + item + "' is not a number");
        setting.values.push_back(value);
        start = comma + 1;
    }
    return setting;
}

const ActiveVariable* findUniform(const ProgramReport& report, const std::string& name) {
    for (const ActiveVariable& uniform : report.uniforms)
        if (sameUniform(uniform.name, name)) return &uniform;
    return nullptr;
}

std::string settingProblem(const ProgramReport& report, const UniformSetting& setting) {
    const ActiveVariable* uniform = findUniform(report, setting.name);
    if (uniform == nullptr) return "--set " + setting.name + ": the program has no active uniform of that name";
    Setter setter;
    return setterProblem(*uniform, setting.values.size(), &setter);
}

void applyUniforms(Commands& commands, const ProgramReport& report, const FrameInputs& inputs) {
    applyConventional(commands, report, inputs);
    for (const UniformSetting& setting : inputs.settings) {
        const std::string problem = settingProblem(report, setting);
        if (!problem.empty()) throw std::invalid_argument(problem);
        setUniform(commands, *findUniform(report, setting.name), setting.values);
    }
}

}  // namespace shadercheck

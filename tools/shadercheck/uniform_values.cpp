/*
 * Turns command-line settings, texture bindings and conventional per-frame uniforms into a list of
 * uniform writes for one linked program, checking each against the active uniforms and source
 * declarations in a ProgramReport and collecting errors, warnings and unmatched settings as it
 * goes. The constructor fills that list in a fixed order: samplers, then settings, then
 * conventional uniforms, then warnings for samplers left without a texture. The shared list of
 * claimed locations is what makes that order matter: a later write to a location an earlier one
 * took is refused. apply replays the list through the plugin's commands each frame, filling
 * conventional values from FrameInputs. reportUnmatched then weighs the unmatched settings of all
 * of a frame's programs together.
 */
#include "uniform_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace shadercheck {

using refhost::Arg;

namespace {

// The uniform types GL reports, by the plugin's constant for each (as a host program compares them), with
// their GLSL names and their setter.
struct UniformType {
    const char* constant;
    const char* glsl;
    Setter setter;
};

// Searched linearly by GL's type constant; mat2 and mat3 have kind 0, so they are listed only to
// be named in messages and are never set.
const UniformType kUniformTypes[] = {
    {"GL_FLOAT", "float", {'f', 1}},          {"GL_FLOAT_VEC2", "vec2", {'f', 2}},
    {"GL_FLOAT_VEC3", "vec3", {'f', 3}},      {"GL_FLOAT_VEC4", "vec4", {'f', 4}},
    {"GL_INT", "int", {'i', 1}},              {"GL_INT_VEC2", "ivec2", {'i', 2}},
    {"GL_INT_VEC3", "ivec3", {'i', 3}},       {"GL_INT_VEC4", "ivec4", {'i', 4}},
    {"GL_BOOL", "bool", {'i', 1}},            {"GL_BOOL_VEC2", "bvec2", {'i', 2}},
    {"GL_BOOL_VEC3", "bvec3", {'i', 3}},      {"GL_BOOL_VEC4", "bvec4", {'i', 4}},
    {"GL_FLOAT_MAT2", "mat2", {0, 4}},        {"GL_FLOAT_MAT3", "mat3", {0, 9}},
    {"GL_FLOAT_MAT4", "mat4", {'m', 16}},     {"GL_SAMPLER_1D", "sampler1D", {'i', 1}},
    {"GL_SAMPLER_2D", "sampler2D", {'i', 1}}, {"GL_SAMPLER_3D", "sampler3D", {'i', 1}},
    {"GL_SAMPLER_CUBE", "samplerCube", {'i', 1}}, {"GL_SAMPLER_1D_SHADOW", "sampler1DShadow", {'i', 1}},
    {"GL_SAMPLER_2D_SHADOW", "sampler2DShadow", {'i', 1}},
};

// Null for any constant not in the table, which setterOf turns into a kind-0 Setter.
const UniformType* typeOf(const ActiveVariable& uniform) {
    for (const UniformType& type : kUniformTypes)
        if (uniform.typeName == type.constant) return &type;
    return nullptr;
}

Setter setterOf(const ActiveVariable& uniform) {
    const UniformType* type = typeOf(uniform);
    return type ? type->setter : Setter{};
}

// "a vec3 (GL_FLOAT_VEC3)", or the constant alone for a type without a GLSL name here.
std::string describeType(const ActiveVariable& uniform) {
    const UniformType* type = typeOf(uniform);
    // An unlisted type gives e.g. "a GL_DOUBLE", without a GLSL name.
    if (type == nullptr) return "a " + uniform.typeName;
    const std::string glsl = type->glsl;
    // Picks the article from the GLSL name's first letter: "int" gives "an int", "vec3" gives "a
    // vec3".
    const bool vowel = std::string("aeiou").find(glsl[0]) != std::string::npos;
    return std::string(vowel ? "an " : "a ") + glsl + " (" + uniform.typeName + ")";
}

bool isSampler(const ActiveVariable& uniform) {
    // Prefix test, so every GL_SAMPLER_... constant counts, listed in the table or not.
    return uniform.typeName.rfind("GL_SAMPLER", 0) == 0;
}

bool isFloats(const Setter& setter, int fewest, int most) {
    return setter.kind == 'f' && setter.components >= fewest && setter.components <= most;
}

// GL lists an array of a basic type once, as "name[0]" with its size.
bool isArray(const ActiveVariable& uniform) {
    const std::string suffix = "[0]";
    // The name must be longer than "[0]", so a bare "[0]" is not taken for an array.
    return uniform.name.size() > suffix.size() &&
           uniform.name.compare(uniform.name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string arrayName(const ActiveVariable& uniform) {
    return isArray(uniform) ? uniform.name.substr(0, uniform.name.size() - 3) : uniform.name;
}

const ActiveVariable* activeUniform(const ProgramReport& report, const std::string& name) {
    for (const ActiveVariable& uniform : report.uniforms)
        if (uniform.name == name) return &uniform;
    return nullptr;
}

// "palette[2]" -> "palette" and 2; false for a name that does not end in an element's index.
bool splitElement(const std::string& name, std::string* array, int* index) {
    const std::string::size_type open = name.rfind('[');
    // Rejects a name with no '[', one starting with '[', one not ending in ']', and an empty index
    // such as "a[]".
    if (open == std::string::npos || open == 0 || name.back() != ']' || open + 2 >= name.size()) return false;
    const std::string digits = name.substr(open + 1, name.size() - open - 2);
    // At most nine digits, so atoi cannot overflow an int; "palette[2]" gives digits "2".
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return false;
    *array = name.substr(0, open);
    *index = std::atoi(digits.c_str());
    return true;
}

// The names a host program can set (GL's own state, gl_..., has no location), arrays with their size.
std::vector<std::string> namesToSet(const ProgramReport& report) {
    std::vector<std::string> names;
    for (const ActiveVariable& uniform : report.uniforms) {
        if (uniform.name.rfind("gl_", 0) == 0) continue;
        // "palette[0]" with size 4 is listed as "palette (4 elements)"; other names are listed as
        // GL gives them.
        names.push_back(arrayName(uniform) +
                        (isArray(uniform) ? " (" + std::to_string(uniform.size) + " elements)" : std::string()));
    }
    return names;
}

// The declaration of the variable a uniform name starts with ("lights" of "lights[1].colour"), if any.
const Declaration* declaration(const ProgramReport& report, const std::string& name) {
    // With no '[' or '.', find_first_of gives npos and the whole name is kept.
    const std::string variable = name.substr(0, name.find_first_of("[."));
    for (const Declaration& declared : report.declaredUniforms)
        if (declared.name == variable) return &declared;
    return nullptr;
}

std::string number(double value) {
    char text[32];
    // Nine significant digits are enough to show the value a user typed, e.g. 2.5 or 0.1, in an
    // error message.
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

const char kRemoved[] = "declared but not active: the compiler removed it because it does not affect the output";

int32_t uniformLocation(Commands& commands, int32_t program, const std::string& name) {
    return commands.runInt("glGetUniformLocation", {Arg::integer(program), Arg::text(name)});
}

void runSetter(Commands& commands, int32_t location, const Setter& setter, const std::vector<double>& values) {
    // mat4 values are narrowed to floats and sent as one matrix (count 1) with transpose 0.
    if (setter.kind == 'm') {
        std::vector<float> matrix(values.begin(), values.end());
        commands.run("glUniformMatrix4fv", {Arg::integer(location), Arg::integer(1), Arg::integer(0),
                                            Arg::floatArray(matrix, {4, 4})});
        return;
    }
    std::vector<Arg> args{Arg::integer(location)};
    for (double value : values)
        args.push_back(setter.kind == 'f' ? Arg::real(value) : Arg::integer(static_cast<int32_t>(value)));
    // The command name is built from the setter, e.g. {'f', 3} calls "glUniform3f" with three
    // reals.
    commands.run("glUniform" + std::to_string(setter.components) + setter.kind, std::move(args));
}

}  // namespace

UniformSetting parseSetting(const std::string& text) {
    const std::string::size_type equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw std::invalid_argument("--set wants name=v0[,v1,...], got '" + text + "'");
    UniformSetting setting{text.substr(0, equals), {}};
    std::string::size_type start = equals + 1;
    // Uses <= so that a trailing comma yields one more, empty item, which the check below rejects:
    // "glow=1," fails, "glow=0.5,1" gives {0.5, 1}.
    while (start <= text.size()) {
        const std::string::size_type comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        char* end = nullptr;
        const double value = std::strtod(item.c_str(), &end);
        // The whole item must be consumed by strtod, and infinities and NaN are refused even
        // though strtod reads them.
        if (item.empty() || end != item.c_str() + item.size() || !std::isfinite(value))
            throw std::invalid_argument("--set " + setting.name + ": '" + item + "' is not a number");
        setting.values.push_back(value);
        start = comma + 1;
    }
    return setting;
}

ProgramInputs::ProgramInputs(Commands& commands, const ProgramReport& report,
                             const std::vector<UniformSetting>& settings, const std::vector<SamplerFeed>& samplers) {
    settableNames_ = namesToSet(report);
    // Samplers are claimed before settings, so a --set on a sampler's location is reported as set
    // twice.
    for (const SamplerFeed& feed : samplers) addSampler(report, feed);
    for (const UniformSetting& setting : settings) addSetting(commands, report, setting);
    // Conventional uniforms are not claimed; they are skipped by name when a --set gives the same
    // name.
    addConventional(report, settings);
    // Must run last: it warns only of samplers whose location no earlier step claimed.
    warnOfSamplersWithoutTexture(report);
}

void ProgramInputs::apply(Commands& commands, const FrameInputs& frame) const {
    for (const FrameWrite& write : frameWrites_) {
        std::vector<double> values;
        switch (write.role) {
            case Role::Resolution: values = {double(frame.width), double(frame.height), 1.0}; break;
            case Role::Time: values = {frame.time}; break;
            case Role::Mouse: values = {frame.mouseX, frame.mouseY, 0.0, 0.0}; break;
            case Role::Frame: values = {double(frame.frame)}; break;
        }
        // Trims or pads the values to the uniform's width: resolution as a vec2 drops the 1.0,
        // mouse as a vec2 keeps x and y.
        values.resize(static_cast<size_t>(write.setter.components));
        runSetter(commands, write.location, write.setter, values);
    }
    // Fixed writes run after the per-frame ones each time apply is called.
    for (const Write& write : writes_) runSetter(commands, write.location, write.setter, write.values);
}

bool ProgramInputs::claim(const std::string& option, int32_t location) {
    // Linear search of the locations taken so far in this program; the first option to take a
    // location keeps it.
    if (std::find(claimed_.begin(), claimed_.end(), location) != claimed_.end()) {
        errors_.push_back(option + ": sets a uniform that an earlier --set or --texture sets: give each one once");
        return false;
    }
    claimed_.push_back(location);
    return true;
}

void ProgramInputs::notActive(const ProgramReport& report, const std::string& option, const std::string& name,
                              const std::string& detail) {
    // Records whether the source declares the variable the name starts with, so reportUnmatched
    // can tell a removed uniform from a misspelt one.
    unmatched_.push_back({option, name, declaration(report, name) != nullptr, detail});
}

void ProgramInputs::addSampler(const ProgramReport& report, const SamplerFeed& feed) {
    const ActiveVariable* uniform = activeUniform(report, feed.sampler);
    if (uniform == nullptr) {
        // An optional sampler the program lacks is dropped silently; a required one waits for
        // reportUnmatched.
        if (!feed.optional) notActive(report, feed.option, feed.sampler);
        return;
    }
    // Only 2D samplers take a picture; other sampler types are refused with a usage error.
    if (uniform->typeName != "GL_SAMPLER_2D") {
        errors_.push_back(feed.option + ": uniform '" + uniform->name + "' is a " + uniform->typeName +
                          ", not a GL_SAMPLER_2D");
        return;
    }
    if (!claim(feed.option, uniform->location)) return;
    writes_.push_back({uniform->location, setterOf(*uniform), {double(feed.unit)}});
    // A width of 0 means there is no picture size to give.
    if (feed.width == 0) return;
    // Shaders that draw part of a picture (a sprite sheet) read its size beside it.
    const ActiveVariable* size = activeUniform(report, feed.sampler + "Resolution");
    if (size == nullptr) return;
    const Setter setter = setterOf(*size);
    if (!isFloats(setter, 2, 3)) {
        warnings_.push_back(feed.option + ": uniform '" + size->name + "' is " + describeType(*size) +
                            ": shadercheck gives a picture's size as a vec2 or vec3, so it is not set");
        return;
    }
    // A 256x128 picture gives {256, 128} to a vec2 and {256, 128, 1} to a vec3.
    std::vector<double> values{double(feed.width), double(feed.height), 1.0};
    values.resize(static_cast<size_t>(setter.components));
    if (claim(feed.option, size->location)) writes_.push_back({size->location, setter, values});
}

void ProgramInputs::addSetting(Commands& commands, const ProgramReport& report, const UniformSetting& setting) {
    const std::string option = "--set " + setting.name;
    const std::string& name = setting.name;
    std::string array;
    int index = 0;
    // Names are tried in order: GL's own state, an exact active name (including "palette[0]"), an
    // array by its bare name, then one element of an array.
    if (name.rfind("gl_", 0) == 0) {
        errors_.push_back(option + ": '" + name + "' is GL's own state, which no program sets as a uniform");
    } else if (const ActiveVariable* uniform = activeUniform(report, name)) {
        addElements(option, *uniform, {uniform->location}, setting.values);
    } else if (const ActiveVariable* whole = activeUniform(report, name + "[0]")) {
        // The array by its name: its first element, or every element.
        const Setter setter = setterOf(*whole);
        const size_t count = setting.values.size();
        // A kind-0 type goes to addElements only so that it reports the type as unsettable.
        if (setter.kind == 0 || count == static_cast<size_t>(setter.components)) {
            addElements(option, *whole, {whole->location}, setting.values);
            return;
        }
        // For a vec3 array of 4, only 3 values (first element) or 12 (every element) are accepted.
        if (count != static_cast<size_t>(setter.components) * static_cast<size_t>(whole->size)) {
            errors_.push_back(option + ": uniform '" + name + "' is an array of " + std::to_string(whole->size) + " " +
                              typeOf(*whole)->glsl + " (" + whole->typeName + "): give " +
                              std::to_string(setter.components) + " values for its first element or " +
                              std::to_string(setter.components * whole->size) + " for all of them, not " +
                              std::to_string(count));
            return;
        }
        // Each element's location is looked up by name, in element order, so addElements can pair
        // them with consecutive values.
        std::vector<int32_t> locations;
        for (int element = 0; element < whole->size; ++element)
            locations.push_back(uniformLocation(commands, report.program, name + "[" + std::to_string(element) + "]"));
        addElements(option, *whole, locations, setting.values);
    } else if (splitElement(name, &array, &index) && activeUniform(report, array + "[0]")) {
        const ActiveVariable& whole = *activeUniform(report, array + "[0]");
        const Declaration* declared = declaration(report, array);
        // whole.size is the count GL reports, so an index below it is an active element.
        if (index < whole.size) {
            addElements(option, whole, {uniformLocation(commands, report.program, name)}, setting.values);
        } else if (declared && declared->arraySize > 0 && index >= declared->arraySize) {
            errors_.push_back(option + ": '" + array + "' has " + std::to_string(declared->arraySize) +
                              " elements, [0] to [" + std::to_string(declared->arraySize - 1) + "]");
        } else {
            // GL counts an array's elements up to the last one the shader uses.
            notActive(report, option, name, "GL reports " + std::to_string(whole.size) + " elements of '" + array + "'");
        }
    } else {
        notActive(report, option, name);
    }
}

// Gives `values` to consecutive elements of `uniform` at `locations`, as many values each as its type has.
void ProgramInputs::addElements(const std::string& option, const ActiveVariable& uniform,
                                const std::vector<int32_t>& locations, const std::vector<double>& values) {
    // All checks come before any write, so a setting with a wrong type, count or value adds
    // nothing.
    const Setter setter = setterOf(uniform);
    if (setter.kind == 0) {
        errors_.push_back(option + ": uniform '" + arrayName(uniform) + "' is " + describeType(uniform) +
                          ", which none of the plugin's commands sets (they set float, int and bool scalars and "
                          "vectors, samplers and mat4)");
        return;
    }
    const size_t components = static_cast<size_t>(setter.components);
    // values must cover every location with exactly `components` each.
    if (values.size() != components * locations.size()) {
        errors_.push_back(option + ": uniform '" + arrayName(uniform) + "' (" + uniform.typeName + ") takes " +
                          std::to_string(components) + " value(s), not " + std::to_string(values.size()));
        return;
    }
    // Integer uniforms (int, bool and samplers) need whole values in int32 range, since runSetter
    // casts them.
    if (setter.kind == 'i')
        for (double value : values)
            if (value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0) {
                errors_.push_back(option + ": uniform '" + arrayName(uniform) + "' (" + uniform.typeName +
                                  ") takes whole numbers, not " + number(value));
                return;
            }
    for (size_t element = 0; element < locations.size(); ++element) {
        if (!claim(option, locations[element])) return;
        // Element n gets values [n*components, (n+1)*components).
        writes_.push_back({locations[element], setter,
                           std::vector<double>(values.begin() + static_cast<std::ptrdiff_t>(element * components),
                                               values.begin() + static_cast<std::ptrdiff_t>((element + 1) * components))});
    }
}

void ProgramInputs::addConventional(const ProgramReport& report, const std::vector<UniformSetting>& settings) {
    struct Conventional {
        const char* name;
        Role role;
    };
    // Three spellings for each of four roles; every active one that is not set by hand gets its
    // own per-frame write.
    static const Conventional kConventional[] = {
        {"resolution", Role::Resolution}, {"u_resolution", Role::Resolution}, {"iResolution", Role::Resolution},
        {"time", Role::Time},             {"u_time", Role::Time},             {"iTime", Role::Time},
        {"mouse", Role::Mouse},           {"u_mouse", Role::Mouse},           {"iMouse", Role::Mouse},
        {"frame", Role::Frame},           {"u_frame", Role::Frame},           {"iFrame", Role::Frame},
    };
    for (const Conventional& conventional : kConventional) {
        const ActiveVariable* uniform = activeUniform(report, conventional.name);
        if (uniform == nullptr) continue;
        const bool setByHand = std::any_of(settings.begin(), settings.end(),
                                           [&](const UniformSetting& s) { return s.name == conventional.name; });
        if (setByHand) continue;
        const Setter setter = setterOf(*uniform);
        const char* wanted = "";
        bool fits = false;
        switch (conventional.role) {
            case Role::Resolution: wanted = "a vec2 or vec3"; fits = isFloats(setter, 2, 3); break;
            case Role::Time: wanted = "a float"; fits = isFloats(setter, 1, 1); break;
            case Role::Mouse: wanted = "a vec2, vec3 or vec4"; fits = isFloats(setter, 2, 4); break;
            case Role::Frame:
                wanted = "an int or a float";
                // Frame accepts only a scalar int or float, whichever the shader declares;
                // runSetter casts the count for an int.
                fits = uniform->typeName == "GL_INT" || uniform->typeName == "GL_FLOAT";
                break;
        }
        if (!fits) {
            warnings_.push_back("uniform '" + uniform->name + "' is " + describeType(*uniform) + ": shadercheck gives " +
                                conventional.name + " as " + wanted + ", so it is not set");
            continue;
        }
        frameWrites_.push_back({uniform->location, setter, conventional.role});
    }
}

void ProgramInputs::warnOfSamplersWithoutTexture(const ProgramReport& report) {
    for (const ActiveVariable& uniform : report.uniforms) {
        // Any sampler type counts, whether a --texture or a --set claimed it.
        if (!isSampler(uniform) || std::find(claimed_.begin(), claimed_.end(), uniform.location) != claimed_.end())
            continue;
        warnings_.push_back("uniform '" + uniform.name + "' (" + uniform.typeName +
                            ") is given no texture: it samples texture unit 0" +
                            (uniform.typeName == "GL_SAMPLER_2D"
                                 ? "; give it a picture with --texture " + uniform.name + "=FILE.png"
                                 : std::string("; shadercheck gives pictures to GL_SAMPLER_2D uniforms only")));
    }
}

void reportUnmatched(const std::vector<const ProgramInputs*>& programs, std::vector<std::string>& errors,
                     std::vector<std::string>& warnings) {
    std::vector<std::string> done;
    for (const ProgramInputs* program : programs)
        for (const Unmatched& first : program->unmatched()) {
            // Each option is judged once, at its first appearance among the programs.
            if (std::find(done.begin(), done.end(), first.option) != done.end()) continue;
            done.push_back(first.option);
            size_t missing = 0;
            bool declared = false;
            // Counts the programs' unmatched entries with this option; fewer than the number of
            // programs means some program took it.
            for (const ProgramInputs* other : programs)
                for (const Unmatched& u : other->unmatched())
                    if (u.option == first.option) {
                        ++missing;
                        // One program that declares it is enough to call it removed by the
                        // compiler rather than unknown.
                        declared = declared || u.declared;
                    }
            if (missing < programs.size()) continue;  // another program takes it
            if (declared) {
                // Only the first entry's detail is shown.
                warnings.push_back(first.option + ": " + kRemoved + (first.detail.empty() ? "" : " (" + first.detail + ")"));
                continue;
            }
            std::vector<std::string> names;
            // The union of all programs' settable names, in order of first appearance, with no
            // repeats.
            for (const ProgramInputs* other : programs)
                for (const std::string& name : other->settableNames())
                    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            std::string list;
            for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
            const bool one = programs.size() == 1;
            // The wording follows the program count: "the program has no uniform" for one, "no
            // program has a uniform" for several.
            errors.push_back(first.option + (one ? ": the program has no uniform '" : ": no program has a uniform '") +
                             first.name + "'; " +
                             (names.empty() ? (one ? "it has no active uniforms" : "they have no active uniforms")
                                            : (one ? "its active uniforms: " : "their active uniforms: ") + list));
        }
}

}  // namespace shadercheck

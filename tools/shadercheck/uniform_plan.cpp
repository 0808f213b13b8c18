/*
 * Works out, for one linked program, which uniforms to write and with what values, from sampler
 * feeds, --set settings and conventional per-frame uniforms, checked against the uniforms GL
 * reports active and the declarations read from the source. Planner::plan runs in a fixed order:
 * settable names, then sampler feeds, then --set settings, then conventional uniforms, then
 * warnings for samplers nothing feeds. Every write to a location first goes through claim, which
 * keeps one write per location and refuses repeats. reportUnmatched then weighs the plans of
 * several programs together, so that a setting is reported only when no program has its uniform.
 */
#include "uniform_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace shadercheck {
namespace {

// The uniform types GL reports, by the plugin's constant for each (as a host program compares them), with
// their GLSL names and their setter.
struct UniformType {
    // Compared as a string with ActiveVariable::typeName.
    const char* constant;
    const char* glsl;
    // A kind of 0 means no command sets the type, as for mat2 and mat3; 'f', 'i' and 'm' pick
    // float, int and mat4 setters, with the count of values each takes.
    Setter setter;
};

// Bools and samplers are set through the int setter; a sampler takes the number of its texture
// unit.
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

// A linear search by constant; a type missing from the table gives nullptr, which setterOf turns
// into a default Setter.
const UniformType* typeOf(const ActiveVariable& uniform) {
    for (const UniformType& type : kUniformTypes)
        if (uniform.typeName == type.constant) return &type;
    return nullptr;
}

Setter setterOf(const ActiveVariable& uniform) {
    const UniformType* type = typeOf(uniform);
    return type ? type->setter : Setter{};
}

std::string withArticle(const std::string& words) {
    // Only lowercase vowels count, so "ivec2" gets "an" and "vec3" gets "a".
    return std::string(std::string("aeiou").find(words[0]) != std::string::npos ? "an " : "a ") + words;
}

// "a vec3 (GL_FLOAT_VEC3)", or the constant alone for a type without a GLSL name here.
std::string describeType(const ActiveVariable& uniform) {
    const UniformType* type = typeOf(uniform);
    if (type == nullptr) return "a " + uniform.typeName;
    return withArticle(type->glsl) + " (" + uniform.typeName + ")";
}

bool isSampler(const ActiveVariable& uniform) {
    // An rfind starting at 0 is a prefix test.
    return uniform.typeName.rfind("GL_SAMPLER", 0) == 0;
}

bool isFloats(const Setter& setter, int fewest, int most) {
    return setter.kind == 'f' && setter.components >= fewest && setter.components <= most;
}

// GL lists an array of a basic type once, as "name[0]" with its size.
bool isArray(const ActiveVariable& uniform) {
    const std::string suffix = "[0]";
    // The name must be longer than "[0]", so a bare "[0]" is not an array.
    return uniform.name.size() > suffix.size() &&
           uniform.name.compare(uniform.name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string arrayName(const ActiveVariable& uniform) {
    // Drops the three characters of "[0]".
    return isArray(uniform) ? uniform.name.substr(0, uniform.name.size() - 3) : uniform.name;
}

// A name that ends in an element's index, "palette[2]": the array's name and the index as written.
struct ElementName {
    std::string array;
    std::string index;
};

std::optional<ElementName> splitElement(const std::string& name) {
    const std::string::size_type open = name.rfind('[');
    // "[2]" (open at 0) and names not ending in ']' are refused: "lights[1].colour" gives nullopt,
    // while "m[1][2]" splits into "m[1]" and "2".
    if (open == std::string::npos || open == 0 || name.back() != ']') return std::nullopt;
    // For "palette[2]": size 10, open 7, so the index is substr(8, 1), which is "2".
    return ElementName{name.substr(0, open), name.substr(open + 1, name.size() - open - 2)};
}

// A whole number from 0, written with digits alone; -1 for anything else.
int indexValue(const std::string& text) {
    // At most 9 digits, so atoi stays within int (999999999 at most); signs, blanks and an empty
    // index give -1.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(text.c_str());
}

std::string number(double value) {
    char text[32];
    // 0.5 prints as "0.5", 3.0 as "3", and 1e20 as "1e+20".
    std::snprintf(text, sizeof(text), "%.10g", value);
    return text;
}

// How many characters to insert, remove or change to turn one name into the other.
size_t editDistance(const std::string& a, const std::string& b) {
    // Levenshtein distance kept in one row: row[j] is the distance between the first i characters
    // of a and the first j of b, and `diagonal` keeps the previous row's row[j-1]. "pic" and
    // "pics" are 1 apart.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "the pass 'ghosts'", "the picture of --texture detail".
std::string whatFeeds(const SamplerFeed& feed) {
    // An optional feed is a pass; any other is a --texture picture.
    return feed.optional ? "the pass '" + feed.sampler + "'" : "the picture of " + feed.option;
}

const char kRemoved[] = "declared but not active: the compiler removed it because it does not affect the output";

// Works one program's plan out, setting by setting.
class Planner {
public:
    Planner(const std::vector<ActiveVariable>& uniforms, const std::vector<Declaration>& declared,
            const LocationLookup& location)
        : uniforms_(uniforms), declared_(declared), location_(location) {}

    // Feeds claim their locations before any --set, so a --set of a fed sampler is refused as a
    // repeat; conventional uniforms come after the settings so they can skip names set by hand,
    // and the sampler warnings come last so they see every claim.
    UniformPlan plan(const std::vector<UniformSetting>& settings, const std::vector<SamplerFeed>& samplers) {
        plan_.settableNames = namesToSet();
        for (const SamplerFeed& feed : samplers) addSampler(feed);
        for (const UniformSetting& setting : settings) addSetting(setting);
        addConventional(settings);
        warnOfSamplersWithoutTexture(samplers);
        return std::move(plan_);
    }

private:
    const ActiveVariable* active(const std::string& name) const {
        for (const ActiveVariable& uniform : uniforms_)
            if (uniform.name == name) return &uniform;
        return nullptr;
    }

    // The declaration of the variable a uniform name starts with ("lights" of "lights[1].colour"), if any.
    const Declaration* declaration(const std::string& name) const {
        // With neither '[' nor '.', find_first_of gives npos and the whole name is used.
        const std::string variable = name.substr(0, name.find_first_of("[."));
        for (const Declaration& declared : declared_)
            if (declared.name == variable) return &declared;
        return nullptr;
    }

    // The names a host program can set (GL's own state, gl_..., has no location), arrays with their size.
    std::vector<std::string> namesToSet() const {
        std::vector<std::string> names;
        for (const ActiveVariable& uniform : uniforms_) {
            // GL's own built-in state starts with "gl_" and has no location to set.
            if (uniform.name.rfind("gl_", 0) == 0) continue;
            names.push_back(arrayName(uniform) +
                            (isArray(uniform) ? " (" + std::to_string(uniform.size) + " elements)" : std::string()));
        }
        return names;
    }

    // Whether a write of `option` may set the location: when no earlier setting sets it, or when an element
    // follows a whole array that set it (the element's value then replaces the array's). Any other repeat is
    // an error naming `option`.
    enum class Claimed { Fresh, Replaced, Refused };
    Claimed claim(const std::string& option, int32_t location, const std::vector<double>& values, bool wholeArray) {
        // A linear search through every claim made so far for this program.
        const auto earlier =
            std::find_if(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.location == location; });
        if (earlier == claims_.end()) {
            claims_.push_back({location, option, wholeArray});
            return Claimed::Fresh;
        }
        // --set palette with every element, then --set palette[2], replaces the write for element
        // 2. The claim then stops being a whole-array one, so a later setting of that element is
        // refused. A repeat under the same option is refused as well.
        if (earlier->wholeArray && !wholeArray && earlier->option != option) {
            // The existing write is changed in place, so each location keeps a single write.
            for (UniformWrite& write : plan_.writes)
                if (write.location == location) write.values = values;
            *earlier = {location, option, false};
            return Claimed::Replaced;
        }
        plan_.errors.push_back(option + ": sets a uniform that an earlier --set or --texture sets: give each one once");
        return Claimed::Refused;
    }

    bool claimed(int32_t location) const {
        return std::any_of(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.location == location; });
    }

    // "uniform vec3 palette[4]": the uniform as its source declares it, or as GL lists it.
    std::string shape(const std::string& array) const {
        if (const Declaration* declared = declaration(array))
            return "uniform " + declared->type + " " + declared->name +
                   (declared->arraySize > 0 ? "[" + std::to_string(declared->arraySize) + "]" : "");
        // Tries the name as given, then as GL lists an array, "name[0]".
        const ActiveVariable* uniform = active(array) ? active(array) : active(array + "[0]");
        const UniformType* type = uniform ? typeOf(*uniform) : nullptr;
        return "uniform " + std::string(type ? type->glsl : uniform->typeName.c_str()) + " " + array +
               (uniform->size > 1 ? "[" + std::to_string(uniform->size) + "]" : "");
    }

    void notActive(const std::string& option, const std::string& name, const std::string& detail = std::string()) {
        plan_.unmatched.push_back({option, name, declaration(name) != nullptr, detail});
    }

    void addSampler(const SamplerFeed& feed) {
        const ActiveVariable* uniform = active(feed.sampler);
        if (uniform == nullptr) {
            // A missing optional feed (a pass) is passed over without a word; a missing picture
            // goes to `unmatched`, for reportUnmatched to judge across programs.
            if (!feed.optional) notActive(feed.option, feed.sampler);
            return;
        }
        // Only GL_SAMPLER_2D is fed, since upload makes only 2D textures.
        if (uniform->typeName != "GL_SAMPLER_2D") {
            plan_.errors.push_back(feed.option + ": uniform '" + uniform->name + "' is a " + uniform->typeName +
                                   ", not a GL_SAMPLER_2D");
            return;
        }
        if (claim(feed.option, uniform->location, {double(feed.unit)}, false) != Claimed::Fresh) return;
        plan_.writes.push_back({uniform->location, setterOf(*uniform), {double(feed.unit)}});
        // A width of 0 gives no size to write.
        if (feed.width == 0) return;
        // Shaders that draw part of a picture (a sprite sheet) read its size beside it.
        const ActiveVariable* size = active(feed.sampler + "Resolution");
        if (size == nullptr) return;
        const Setter setter = setterOf(*size);
        if (!isFloats(setter, 2, 3)) {
            plan_.warnings.push_back(feed.option + ": uniform '" + size->name + "' is " + describeType(*size) +
                                     ": shadercheck gives a picture's size as a vec2 or vec3, so it is not set");
            return;
        }
        // A 256×128 picture gives (256, 128, 1); the resize keeps (256, 128) for a vec2.
        std::vector<double> values{double(feed.width), double(feed.height), 1.0};
        values.resize(static_cast<size_t>(setter.components));
        if (claim(feed.option, size->location, values, false) == Claimed::Fresh)
            plan_.writes.push_back({size->location, setter, values});
    }

    void addSetting(const UniformSetting& setting) {
        const std::string option = "--set " + setting.name;
        const std::string& name = setting.name;
        const std::optional<ElementName> element = splitElement(name);
        // The checks run in order: GL state first, then a name GL lists as it stands, then an
        // array named without an index, then an element of an array that is active or only
        // declared, and anything else is unmatched.
        if (name.rfind("gl_", 0) == 0) {
            plan_.errors.push_back(option + ": '" + name + "' is GL's own state, which no program sets as a uniform");
        } else if (const ActiveVariable* uniform = active(name)) {
            // One location, the uniform's own.
            addElements(option, *uniform, {uniform->location}, setting.values, false);
        } else if (const ActiveVariable* whole = active(name + "[0]")) {
            addWholeArray(option, *whole, setting);
        } else if (element && (active(element->array) || active(element->array + "[0]") || declaration(element->array))) {
            addElement(option, setting, *element);
        } else {
            notActive(option, name);
        }
    }

    // "palette[2]" of an array the program has or declares.
    void addElement(const std::string& option, const UniformSetting& setting, const ElementName& element) {
        const std::string& array = element.array;
        const ActiveVariable* whole = active(array + "[0]");
        const Declaration* declared = declaration(array);
        // An array either by GL's listing or by a sized declaration in the source.
        const bool isArrayUniform = whole != nullptr || (declared != nullptr && declared->arraySize > 0);
        if (!isArrayUniform) {
            plan_.errors.push_back(option + ": '" + array + "' is no array (" + shape(array) + ")");
            return;
        }
        // The declared size comes first, since GL may report fewer elements; when the declaration
        // gives none, `whole` is known to be non-null here.
        const int size = declared && declared->arraySize > 0 ? declared->arraySize : whole->size;
        const int index = indexValue(element.index);
        if (index < 0) {
            plan_.errors.push_back(option + ": '" + element.index + "' is no index: an element's index is a whole "
                                   "number, [0] to [" + std::to_string(size - 1) + "] (" + shape(array) + ")");
        } else if (declared && declared->arraySize > 0 && index >= declared->arraySize) {
            plan_.errors.push_back(option + ": '" + array + "' has " + std::to_string(declared->arraySize) +
                                   " elements, [0] to [" + std::to_string(declared->arraySize - 1) + "]");
        } else if (whole == nullptr) {
            // A declared array that GL does not list: unmatched, and later reported as removed by
            // the compiler.
            notActive(option, setting.name);
        } else if (index < whole->size) {
            // The element's location comes from location_ by its full name, such as "palette[2]".
            addElements(option, *whole, {location_(array + "[" + std::to_string(index) + "]")}, setting.values, false);
        } else {
            // GL counts an array's elements up to the last one the shader uses.
            notActive(option, setting.name, "GL reports " + std::to_string(whole->size) + " elements of '" + array + "'");
        }
    }

    // The array by its name: its first element, or every element.
    void addWholeArray(const std::string& option, const ActiveVariable& whole, const UniformSetting& setting) {
        const Setter setter = setterOf(whole);
        const size_t count = setting.values.size();
        // As many values as one element takes sets the first element; a type with no setter goes
        // on to addElements, which reports it.
        if (setter.kind == 0 || count == static_cast<size_t>(setter.components)) {
            addElements(option, whole, {whole.location}, setting.values, false);
            return;
        }
        // For vec3 palette[4]: 3 values set element 0, 12 set all of them, and 6 is an error.
        if (count != static_cast<size_t>(setter.components) * static_cast<size_t>(whole.size)) {
            plan_.errors.push_back(option + ": uniform '" + setting.name + "' is an array of " +
                                   std::to_string(whole.size) + " " + typeOf(whole)->glsl + " (" + whole.typeName +
                                   "): give " + std::to_string(setter.components) + " values for its first element or " +
                                   std::to_string(setter.components * whole.size) + " for all of them, not " +
                                   std::to_string(count));
            return;
        }
        std::vector<int32_t> locations;
        for (int element = 0; element < whole.size; ++element)
            locations.push_back(location_(setting.name + "[" + std::to_string(element) + "]"));
        // Marked as a whole array, so a later --set of one element may replace its value.
        addElements(option, whole, locations, setting.values, true);
    }

    // Gives `values` to consecutive elements of `uniform` at `locations`, as many values each as its type has;
    // `wholeArray` when they are every element of an array.
    void addElements(const std::string& option, const ActiveVariable& uniform, const std::vector<int32_t>& locations,
                     const std::vector<double>& values, bool wholeArray) {
        const Setter setter = setterOf(uniform);
        if (setter.kind == 0) {
            plan_.errors.push_back(option + ": uniform '" + arrayName(uniform) + "' is " + describeType(uniform) +
                                   ", which none of the plugin's commands sets (they set float, int and bool scalars "
                                   "and vectors, samplers and mat4)");
            return;
        }
        const size_t components = static_cast<size_t>(setter.components);
        // Every location must get exactly `components` values.
        if (values.size() != components * locations.size()) {
            plan_.errors.push_back(option + ": uniform '" + arrayName(uniform) + "' (" + uniform.typeName + ") takes " +
                                   std::to_string(components) + " value(s), not " + std::to_string(values.size()));
            return;
        }
        // Every value is checked before anything is claimed, so a bad value leaves no writes
        // behind.
        if (setter.kind == 'i')
            for (double value : values) {
                const std::string takes = option + ": uniform '" + arrayName(uniform) + "' (" + uniform.typeName + ") ";
                if (value != std::floor(value)) {
                    plan_.errors.push_back(takes + "takes whole numbers, not " + number(value));
                    return;
                }
                // Both bounds are exact in a double, so the comparison decides at the ends of
                // int's range too.
                if (value < -2147483648.0 || value > 2147483647.0) {
                    plan_.errors.push_back(takes + "takes an int: " + number(value) +
                                           " is outside its range, -2147483648 to 2147483647");
                    return;
                }
            }
        for (size_t element = 0; element < locations.size(); ++element) {
            // Element k takes values k·components onward: for vec3, element 1 takes values 3 to 5.
            const auto first = values.begin() + static_cast<std::ptrdiff_t>(element * components);
            const std::vector<double> elementValues(first, first + static_cast<std::ptrdiff_t>(components));
            const Claimed claimed = claim(option, locations[element], elementValues, wholeArray);
            // A refusal stops the rest, but elements claimed before it keep their writes.
            if (claimed == Claimed::Refused) return;
            // On Replaced, claim has already put the values into the existing write.
            if (claimed == Claimed::Fresh) plan_.writes.push_back({locations[element], setter, elementValues});
        }
    }

    void addConventional(const std::vector<UniformSetting>& settings) {
        for (const ConventionalUniform& conventional : conventionalUniforms())
            for (const std::string& name : conventional.names) {
                const ActiveVariable* uniform = active(name);
                if (uniform == nullptr) continue;
                // Only a setting with exactly this name counts; "name[0]" or an element does not.
                const bool setByHand = std::any_of(settings.begin(), settings.end(),
                                                   [&](const UniformSetting& s) { return s.name == name; });
                if (setByHand) continue;
                const UniformType* type = typeOf(*uniform);
                // The uniform must have a GLSL type that the conventional entry lists.
                const bool fits = type != nullptr && std::find(conventional.types.begin(), conventional.types.end(),
                                                               type->glsl) != conventional.types.end();
                if (!fits) {
                    plan_.warnings.push_back("uniform '" + uniform->name + "' is " + describeType(*uniform) +
                                             ": shadercheck gives " + name + " as " +
                                             withArticle(typesText(conventional)) + ", so it is not set");
                    continue;
                }
                // These writes bypass claim; they are set per frame from the entry they point to.
                plan_.frameWrites.push_back({uniform->location, type->setter, &conventional});
            }
    }

    // A sampler that nothing feeds samples unit 0, whatever sits there: say what that is, and which pass or
    // picture it may have meant.
    void warnOfSamplersWithoutTexture(const std::vector<SamplerFeed>& samplers) {
        for (const ActiveVariable& uniform : uniforms_) {
            // A claimed sampler is one that a feed or a --set has given a value.
            if (!isSampler(uniform) || claimed(uniform.location)) continue;
            std::string warning = "uniform '" + uniform.name + "' (" + uniform.typeName +
                                  ") is given no texture: it samples texture unit 0";
            for (const SamplerFeed& feed : samplers)
                if (feed.unit == 0) warning += ", which holds " + whatFeeds(feed);
            const SamplerFeed* nearest = nullptr;
            size_t distance = 0;
            for (const SamplerFeed& feed : samplers) {
                const size_t d = editDistance(uniform.name, feed.sampler);
                // The distance may be at most a third of the name's length, and at least 1: "tex"
                // allows 1 and "noiseTex" allows 2. On a tie the first feed stays, as the test is
                // strict.
                if (d <= std::max<size_t>(1, uniform.name.size() / 3) && (nearest == nullptr || d < distance)) {
                    nearest = &feed;
                    distance = d;
                }
            }
            // After a suggestion the advice follows on as "Otherwise give…", with no semicolon.
            if (nearest != nullptr) warning += "; did you mean " + whatFeeds(*nearest) + "? Otherwise";
            warning += uniform.typeName == "GL_SAMPLER_2D"
                           ? (nearest ? " give" : "; give") + std::string(" it a picture with --texture ") +
                                 uniform.name + "=FILE.png"
                           : "; shadercheck gives pictures to GL_SAMPLER_2D uniforms only";
            plan_.warnings.push_back(warning);
        }
    }

    const std::vector<ActiveVariable>& uniforms_;
    const std::vector<Declaration>& declared_;
    // Which setting set each location, and whether it set a whole array.
    struct Claim {
        int32_t location;
        std::string option;
        bool wholeArray;
    };

    const LocationLookup& location_;
    std::vector<Claim> claims_;
    UniformPlan plan_;
};

}  // namespace

UniformPlan planUniforms(const std::vector<ActiveVariable>& uniforms, const std::vector<Declaration>& declared,
                         const std::vector<UniformSetting>& settings, const std::vector<SamplerFeed>& samplers,
                         const LocationLookup& location) {
    // One Planner per program; it holds references to its arguments only for the length of this
    // call.
    return Planner(uniforms, declared, location).plan(settings, samplers);
}

void reportUnmatched(const std::vector<const UniformPlan*>& plans, std::vector<std::string>& errors,
                     std::vector<std::string>& warnings) {
    // Options already reported, so that each option is reported once across all plans.
    std::vector<std::string> done;
    for (const UniformPlan* plan : plans)
        for (const Unmatched& first : plan->unmatched) {
            if (std::find(done.begin(), done.end(), first.option) != done.end()) continue;
            done.push_back(first.option);
            size_t missing = 0;
            bool declared = false;
            for (const UniformPlan* other : plans)
                for (const Unmatched& u : other->unmatched)
                    if (u.option == first.option) {
                        ++missing;
                        declared = declared || u.declared;
                    }
            // Counts entries for this option across all plans; when fewer than the number of
            // plans, at least one program matched it.
            if (missing < plans.size()) continue;  // another program takes it
            // Declared in any program's source, so the compiler dropped it: a warning, not an
            // error.
            if (declared) {
                warnings.push_back(first.option + ": " + kRemoved + (first.detail.empty() ? "" : " (" + first.detail + ")"));
                continue;
            }
            std::vector<std::string> names;
            // Every program's settable names, each listed once in the order first seen.
            for (const UniformPlan* other : plans)
                for (const std::string& name : other->settableNames)
                    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            std::string list;
            for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
            // The wording speaks of "the program" for one plan and "no program" for several.
            const bool one = plans.size() == 1;
            errors.push_back(first.option + (one ? ": the program has no uniform '" : ": no program has a uniform '") +
                             first.name + "'; " +
                             (names.empty() ? (one ? "it has no active uniforms" : "they have no active uniforms")
                                            : (one ? "its active uniforms: " : "their active uniforms: ") + list));
        }
}

}  // namespace shadercheck

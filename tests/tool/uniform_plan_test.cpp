// The plan of what each uniform receives, in-process: a program's uniforms as GL lists them, its
// declarations, and locations looked up in a table, as "glGetUniformLocation" answers them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "uniform_plan.h"

namespace shadercheck {
namespace {

// A program of the tests: its active uniforms, what its source declares, and every element's location.
struct Program {
    std::vector<ActiveVariable> uniforms;
    std::vector<Declaration> declared;
    // Only the array elements of tiles() are entered here, so any other name looks up as -1.
    std::map<std::string, int32_t> locations;

    UniformPlan plan(const std::vector<UniformSetting>& settings, const std::vector<SamplerFeed>& samplers = {}) const {
        const LocationLookup lookup = [this](const std::string& name) {
            const auto found = locations.find(name);
            // -1 is the answer glGetUniformLocation gives for a name it does not know.
            return found == locations.end() ? -1 : found->second;
        };
        // samplers defaults to empty, so most tests pass settings alone.
        return planUniforms(uniforms, declared, settings, samplers, lookup);
    }
};

// uniform vec3 tint; uniform int tiles; uniform bool invert; uniform vec3 palette[4] (GL keeps all four);
// uniform mat4 xform; uniform mat3 turn; uniform float weights[8] (GL keeps three); uniform float glow,
// which the compiler removed; uniform sampler2D picture.
Program tiles() {
    Program program;
    // The fourth field is the element count GL reports (4 for palette, 3 for weights), and the
    // last is the location the expected writes use, such as 1 for tint or 6 for picture; arrays
    // appear under their first element's name, "palette[0]".
    program.uniforms = {
        {"tint", 0, "GL_FLOAT_VEC3", 1, 1},   {"tiles", 0, "GL_INT", 1, 2},
        {"invert", 0, "GL_BOOL", 1, 3},       {"palette[0]", 0, "GL_FLOAT_VEC3", 4, 10},
        {"xform", 0, "GL_FLOAT_MAT4", 1, 4},  {"turn", 0, "GL_FLOAT_MAT3", 1, 5},
        {"weights[0]", 0, "GL_FLOAT", 3, 20}, {"picture", 0, "GL_SAMPLER_2D", 1, 6},
        {"pictureResolution", 0, "GL_FLOAT_VEC3", 1, 7},
    };
    // The last field is the declared array size, 0 for a plain uniform; glow is declared but
    // absent from uniforms, and weights is declared with 8 elements though GL keeps only 3.
    program.declared = {{"vec3", "tint", 0},   {"int", "tiles", 0},    {"bool", "invert", 0},
                        {"vec3", "palette", 4}, {"mat4", "xform", 0},   {"mat3", "turn", 0},
                        {"float", "weights", 8}, {"float", "glow", 0}, {"sampler2D", "picture", 0},
                        {"vec3", "pictureResolution", 0}};
    // With palette[i] at 10+i, a whole-array setting of 12 values splits into writes at 10, 11, 12
    // and 13.
    for (int i = 0; i < 4; ++i) program.locations["palette[" + std::to_string(i) + "]"] = 10 + i;
    // Only weights[0] to weights[2] get locations, so weights[5] is declared but inactive, which
    // is the case that gives a warning rather than an error below.
    for (int i = 0; i < 3; ++i) program.locations["weights[" + std::to_string(i) + "]"] = 20 + i;
    return program;
}

std::string text(double value) {
    char number[32];
    // %g drops trailing zeros, so 1.0 prints as "1" and 0.5 as "0.5", matching the expected
    // strings such as "1:f3=1,0.5,0".
    std::snprintf(number, sizeof(number), "%g", value);
    return number;
}

// "10:f3=1,0,0": a write's location, setter and values.
std::vector<std::string> writes(const UniformPlan& plan) {
    std::vector<std::string> lines;
    for (const UniformWrite& write : plan.writes) {
        // Kind and component count are joined with no separator, so a mat4 write reads "m16" and a
        // float "f1".
        std::string line = std::to_string(write.location) + ":" + write.setter.kind +
                           std::to_string(write.setter.components) + "=";
        for (size_t i = 0; i < write.values.size(); ++i) line += (i ? "," : "") + text(write.values[i]);
        lines.push_back(line);
    }
    return lines;
}

std::vector<UniformSetting> set(const std::vector<std::pair<std::string, std::vector<double>>>& settings) {
    std::vector<UniformSetting> list;
    // Settings keep their order, which matters because an element set after its whole array
    // overrides that element, while the reverse order is an error.
    for (const auto& [name, values] : settings) list.push_back({name, values});
    return list;
}

TEST(UniformPlan, EachSettingReachesItsUniformOrElements) {
    const Program program = tiles();
    struct Case {
        const char* what;
        std::vector<UniformSetting> settings;
        std::vector<std::string> writes;
    } cases[] = {
        {"a vector", set({{"tint", {1, 0.5, 0}}}), {"1:f3=1,0.5,0"}},
        {"an int", set({{"tiles", {6}}}), {"2:i1=6"}},
        {"a bool", set({{"invert", {1}}}), {"3:i1=1"}},
        {"one element", set({{"palette[2]", {0, 1, 0}}}), {"12:f3=0,1,0"}},
        {"the first element by the array's name", set({{"palette", {1, 1, 0}}}), {"10:f3=1,1,0"}},
        {"every element", set({{"palette", {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}}}),
         {"10:f3=1,0,0", "11:f3=0,1,0", "12:f3=0,0,1", "13:f3=1,1,1"}},
        {"an element after the whole array replaces its value",
         set({{"palette", {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}}, {"palette[2]", {0.5, 0.5, 0.5}}}),
         {"10:f3=1,0,0", "11:f3=0,1,0", "12:f3=0.5,0.5,0.5", "13:f3=1,1,1"}},
        {"a mat4, column by column", set({{"xform", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1}}}),
         {"4:m16=1,0,0,0,0,1,0,0,0,0,1,0,2,3,4,1"}},
        {"an element GL keeps", set({{"weights[2]", {0.25}}}), {"22:f1=0.25"}},
    };
    // Every case is planned on its own against the same program, and its writes are compared in
    // order, with no error allowed.
    for (const Case& c : cases) {
        const UniformPlan plan = program.plan(c.settings);
        EXPECT_EQ(std::vector<std::string>{}, plan.errors) << c.what;
        EXPECT_EQ(c.writes, writes(plan)) << c.what;
    }
}

TEST(UniformPlan, SettingsAProgramCannotTakeAreErrorsThatSayWhy) {
    const Program program = tiles();
    // The cases cover value checks (1.5 is not whole, 3e9 is beyond 2147483647, a vec3 given 2
    // values, an array given 6 values where it needs 3 or 12), a mat3 that no setter handles, GL's
    // own state, and index text that is quoted exactly as given, even when empty or padded with
    // spaces.
    struct Case {
        UniformSetting setting;
        std::string error;
    } cases[] = {
        {{"tiles", {1.5}}, "--set tiles: uniform 'tiles' (GL_INT) takes whole numbers, not 1.5"},
        {{"tiles", {3e9}}, "--set tiles: uniform 'tiles' (GL_INT) takes an int: 3000000000 is outside its range, "
                           "-2147483648 to 2147483647"},
        {{"tint", {1, 2}}, "--set tint: uniform 'tint' (GL_FLOAT_VEC3) takes 3 value(s), not 2"},
        {{"turn", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
         "--set turn: uniform 'turn' is a mat3 (GL_FLOAT_MAT3), which none of the plugin's commands sets (they set "
         "float, int and bool scalars and vectors, samplers and mat4)"},
        {{"palette", {1, 2, 3, 4, 5, 6}},
         "--set palette: uniform 'palette' is an array of 4 vec3 (GL_FLOAT_VEC3): give 3 values for its first "
         "element or 12 for all of them, not 6"},
        {{"gl_FragCoord", {1}}, "--set gl_FragCoord: 'gl_FragCoord' is GL's own state, which no program sets as a "
                                "uniform"},
        {{"palette[4]", {1, 2, 3}}, "--set palette[4]: 'palette' has 4 elements, [0] to [3]"},
        {{"palette[]", {1, 2, 3}}, "--set palette[]: '' is no index: an element's index is a whole number, [0] to "
                                   "[3] (uniform vec3 palette[4])"},
        {{"weights[-1]", {3}}, "--set weights[-1]: '-1' is no index: an element's index is a whole number, [0] to "
                               "[7] (uniform float weights[8])"},
        {{"palette[ 1 ]", {1, 2, 3}}, "--set palette[ 1 ]: ' 1 ' is no index: an element's index is a whole number, "
                                      "[0] to [3] (uniform vec3 palette[4])"},
        {{"palette[one]", {1, 2, 3}}, "--set palette[one]: 'one' is no index: an element's index is a whole number, "
                                      "[0] to [3] (uniform vec3 palette[4])"},
        {{"xform[0]", {1, 0, 0, 0}}, "--set xform[0]: 'xform' is no array (uniform mat4 xform)"},
        {{"glow[0]", {1}}, "--set glow[0]: 'glow' is no array (uniform float glow)"},
    };
    for (const Case& c : cases) {
        // A rejected setting must yield exactly its one error and no write at all, so nothing
        // half-checked reaches GL.
        const UniformPlan plan = program.plan({c.setting});
        EXPECT_EQ(std::vector<std::string>{c.error}, plan.errors) << c.setting.name;
        EXPECT_EQ(std::vector<std::string>{}, writes(plan)) << c.setting.name;
    }
}

// Two settings of one uniform, however spelt, are a mistake; the one exception is an element after its
// whole array.
TEST(UniformPlan, AUniformIsSetOnce) {
    const Program program = tiles();
    // Both cases end in this shared suffix and differ only in which --set it names.
    const std::string once = ": sets a uniform that an earlier --set or --texture sets: give each one once";
    struct Case {
        std::vector<UniformSetting> settings;
        std::string error;
    } cases[] = {
        {set({{"palette[2]", {0, 1, 0}}, {"palette", {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}}}), "--set palette" + once},
        {set({{"palette", {1, 1, 0}}, {"palette[0]", {0, 1, 0}}}), "--set palette[0]" + once},
    };
    // The array name with 3 values sets element 0, so a later palette[0] is a second setting of
    // that element, unlike the 12-value case followed by palette[2] in the first test.
    for (const Case& c : cases)
        EXPECT_EQ(std::vector<std::string>{c.error}, program.plan(c.settings).errors) << c.error;
    // The feed sets sampler picture on unit 3, is not a pass, and has no size; a --set of the same
    // name is then a repeat and is reported against the --set.
    SamplerFeed picture{"--texture picture", "picture", 3, 0, 0, false};
    EXPECT_EQ(std::vector<std::string>{"--set picture" + once},
              program.plan(set({{"picture", {1}}}), {picture}).errors);
}

TEST(UniformPlan, NamesNoProgramTakesAreErrorsOrWarningsAcrossTheFramesPrograms) {
    const Program first = tiles();
    Program second;
    second.uniforms = {{"shade", 0, "GL_FLOAT", 1, 0}};
    // shade is active in the second program, and fog is declared there but not active.
    second.declared = {{"float", "shade", 0}, {"float", "fog", 0}};
    const char removed[] = "declared but not active: the compiler removed it because it does not affect the output";
    struct Case {
        std::vector<const Program*> programs;
        std::string setting;
        std::vector<std::string> errors, warnings;
    } cases[] = {
        {{&first}, "nothing",
         {"--set nothing: the program has no uniform 'nothing'; its active uniforms: tint, tiles, invert, palette "
          "(4 elements), xform, turn, weights (3 elements), picture, pictureResolution"},
         {}},
        {{&first}, "glow", {}, {std::string("--set glow: ") + removed}},
        {{&first}, "weights[5]", {}, {std::string("--set weights[5]: ") + removed +
                                      " (GL reports 3 elements of 'weights')"}},
        {{&first, &second}, "shade", {}, {}},
        {{&first, &second}, "fog", {}, {std::string("--set fog: ") + removed}},
        {{&first, &second}, "nothing",
         {"--set nothing: no program has a uniform 'nothing'; their active uniforms: tint, tiles, invert, palette "
          "(4 elements), xform, turn, weights (3 elements), picture, pictureResolution, shade"},
         {}},
    };
    for (const Case& c : cases) {
        std::vector<UniformPlan> plans;
        // Each program plans the same setting separately; reportUnmatched then looks across all of
        // the plans, so a name active in any one program (shade) gives neither error nor warning,
        // and a name unknown to every program lists the active uniforms of all of them.
        for (const Program* program : c.programs) plans.push_back(program->plan(set({{c.setting, {1}}})));
        std::vector<const UniformPlan*> pointers;
        // The pointers are taken only after plans is complete; any later push_back could
        // reallocate and leave them dangling.
        for (const UniformPlan& plan : plans) pointers.push_back(&plan);
        std::vector<std::string> errors, warnings;
        reportUnmatched(pointers, errors, warnings);
        EXPECT_EQ(c.errors, errors) << c.setting;
        EXPECT_EQ(c.warnings, warnings) << c.setting;
    }
}

// The conventional uniforms get the frame's values through the setter of their type; a uniform of one of
// their names but of another type is left alone, with a warning; one set by hand is the hand's.
TEST(UniformPlan, ConventionalUniformsTakeTheFramesValues) {
    Program program;
    program.uniforms = {{"iResolution", 0, "GL_FLOAT_VEC3", 1, 1}, {"u_time", 0, "GL_FLOAT", 1, 2},
                        {"frame", 0, "GL_INT", 1, 3},             {"mouse", 0, "GL_FLOAT_VEC4", 1, 4},
                        {"time", 0, "GL_INT", 1, 5},              {"resolution", 0, "GL_FLOAT_VEC2", 1, 6}};
    FrameInputs frame;
    frame.width = 320;
    frame.height = 200;
    frame.time = 2.5;
    frame.frame = 7;
    frame.mouseX = 10;
    frame.mouseY = 20;
    // resolution is set by hand, so it appears as an ordinary write "6:f2=1,2" and not among the
    // frame writes.
    const UniformPlan plan = program.plan(set({{"resolution", {1, 2}}}));
    std::vector<std::string> frameWrites;
    for (const FrameWrite& write : plan.frameWrites) {
        // values always returns four doubles; only as many as the setter's component count are
        // printed.
        const std::array<double, 4> values = write.uniform->values(frame);
        std::string line = std::to_string(write.location) + ":" + write.setter.kind + std::to_string(write.setter.components) + "=";
        for (int i = 0; i < write.setter.components; ++i) line += (i ? "," : "") + text(values[static_cast<size_t>(i)]);
        frameWrites.push_back(line);
    }
    // iResolution takes width, height and 1, u_time 2.5, mouse 10,20,0,0 and frame the int 7; time
    // is GL_INT and is skipped with a warning; the expected order puts location 4 before 3, and
    // the comparison checks the plan's order exactly.
    EXPECT_EQ((std::vector<std::string>{"1:f3=320,200,1", "2:f1=2.5", "4:f4=10,20,0,0", "3:i1=7"}), frameWrites);
    EXPECT_EQ(std::vector<std::string>{"6:f2=1,2"}, writes(plan));
    EXPECT_EQ(std::vector<std::string>{"uniform 'time' is an int (GL_INT): shadercheck gives time as a float, so it is "
                                       "not set"},
              plan.warnings);
}

// A picture's sampler gets its unit, and the picture's size the sampler's NAMEResolution uniform.
TEST(UniformPlan, SamplersGetTheirUnitsAndPicturesTheirSizes) {
    const Program program = tiles();
    const SamplerFeed picture{"--texture picture", "picture", 3, 64, 32, false};
    // A feed on unit 3 sized 64x32 gives the sampler at location 6 the int 3 and pictureResolution
    // the vec3 64,32,1.
    const UniformPlan plan = program.plan({}, {picture});
    EXPECT_EQ(std::vector<std::string>{}, plan.errors);
    EXPECT_EQ((std::vector<std::string>{"6:i1=3", "7:f3=64,32,1"}), writes(plan));

    Program other;
    other.uniforms = {{"detail", 0, "GL_SAMPLER_2D", 1, 1}, {"heightmap", 0, "GL_SAMPLER_3D", 1, 2},
                      {"time", 0, "GL_FLOAT", 1, 3}, {"sheet", 0, "GL_SAMPLER_2D", 1, 4},
                      {"sheetResolution", 0, "GL_FLOAT", 1, 5}};
    // time is a float, so feeding it is an error; sheet is fed, but its float sheetResolution only
    // draws a warning; detail and heightmap are unfed and read unit 0, which the time feed holds,
    // and heightmap, being 3D, gets different advice.
    const UniformPlan unfed = other.plan({}, {{"--texture time", "time", 0, 1, 1, false},
                                              {"--texture sheet", "sheet", 1, 8, 8, false}});
    EXPECT_EQ(std::vector<std::string>{"--texture time: uniform 'time' is a GL_FLOAT, not a GL_SAMPLER_2D"}, unfed.errors);
    EXPECT_EQ((std::vector<std::string>{
                  "--texture sheet: uniform 'sheetResolution' is a float (GL_FLOAT): shadercheck gives a picture's "
                  "size as a vec2 or vec3, so it is not set",
                  "uniform 'detail' (GL_SAMPLER_2D) is given no texture: it samples texture unit 0, which holds the "
                  "picture of --texture time; give it a picture with --texture detail=FILE.png",
                  "uniform 'heightmap' (GL_SAMPLER_3D) is given no texture: it samples texture unit 0, which holds the "
                  "picture of --texture time; shadercheck gives pictures to GL_SAMPLER_2D uniforms only"}),
              unfed.warnings);
}

// A sampler nothing feeds reads unit 0: the warning says what sits there, and which feed it may have meant.
TEST(UniformPlan, ASamplerNothingFeedsIsToldWhatItReadsInstead) {
    Program program;
    program.uniforms = {{"ghost", 0, "GL_SAMPLER_2D", 1, 1}, {"Detail", 0, "GL_SAMPLER_2D", 1, 2},
                        {"noise", 0, "GL_SAMPLER_2D", 1, 3}};
    // The expectations show a suggestion for a name one letter short of a feed (ghost and the pass
    // ghosts) or one differing only in case (Detail and detail), and none for noise; unit 0
    // belongs to the detail feed, so every warning names it.
    const std::vector<SamplerFeed> feeds = {{"--texture detail", "detail", 0, 4, 4, false},
                                            {"--pass ghosts", "ghosts", 1, 0, 0, true}};
    EXPECT_EQ((std::vector<std::string>{
                  "uniform 'ghost' (GL_SAMPLER_2D) is given no texture: it samples texture unit 0, which holds the "
                  "picture of --texture detail; did you mean the pass 'ghosts'? Otherwise give it a picture with "
                  "--texture ghost=FILE.png",
                  "uniform 'Detail' (GL_SAMPLER_2D) is given no texture: it samples texture unit 0, which holds the "
                  "picture of --texture detail; did you mean the picture of --texture detail? Otherwise give it a "
                  "picture with --texture Detail=FILE.png",
                  "uniform 'noise' (GL_SAMPLER_2D) is given no texture: it samples texture unit 0, which holds the "
                  "picture of --texture detail; give it a picture with --texture noise=FILE.png"}),
              program.plan({}, feeds).warnings);
}

}  // namespace
}  // namespace shadercheck

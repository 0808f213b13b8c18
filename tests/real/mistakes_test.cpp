// The mistakes host programs make most, each made through the built library on Mesa as a host program makes
// it. With the plugin, GL records its error for the host to read and nothing is said; with the checked plugin
// (real_tests --checked), the flag is read and a message names the command, its arguments, GL's error and
// the cause. Each case runs on a copy of the library loaded afresh, as a host program starting, so that
// what earlier tests made it say (it writes a repeated fault once) cannot hide a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "real/real_gl.h"
#include "shared/call_values.h"
#include "shared/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace callvalues;
using refhost::Arg;
using refhost::CallOutcome;
using realgl::GLenum;

// One active attribute, position, so glGetActiveAttrib has only index 0 on any program built with
// it; ActiveAttributePastTheCount expects exactly that count.
constexpr char kVertex[] = "#version 110\nattribute vec4 position;\nvoid main() { gl_Position = position; }\n";
// Active uniforms of every kind a setter can miss, one declared that does not affect the output, and names in
// comments, which declare nothing: colr, tint.
constexpr char kFragment[] = R"(#version 110
uniform vec3 colour;  // not colr
uniform float shade;
uniform sampler2D picture;
uniform mat4 model;
uniform int steps;
uniform bool lit;
uniform mat3 turn;
uniform vec2 offsets[3];
uniform float unused;
/* a tint would go here */
void main() {
    vec2 at = offsets[0] + offsets[1] + offsets[2];
    vec3 shaded = turn * colour * shade * float(steps);
    if (!lit) shaded *= 0.5;
    gl_FragColor = vec4(shaded, 1.0) * texture2D(picture, at) * model[0];
}
)";
// No uniform at all, so a program built with it has no active uniforms; LocationOfAnotherProgram
// and UniformOfAProgramWithoutUniforms depend on that.
constexpr char kNoUniforms[] = "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }\n";
// Six float uniforms: more locations than kFragment's program has.
constexpr char kSixUniforms[] = R"(#version 110
uniform float u0, u1, u2, u3, u4, u5;
void main() { gl_FragColor = vec4(u0 + u1 + u2 + u3 + u4 + u5); }
)";
// Reads colour without declaring it, so it never compiles; the cases that expect "did not compile"
// take the compiler's wording from the info log instead of spelling it out.
constexpr char kBrokenFragment[] = "#version 110\nvoid main() {\n    gl_FragColor = colour;\n}\n";
// A vertex shader without main: a program built from it does not link, which
// UseOfAProgramThatDidNotLink needs.
constexpr char kVertexWithoutMain[] = "#version 110\nvec4 place() { return gl_Vertex; }\n";

// FreshPlugin sets this to its own log file before loading the library and empties it when it
// ends; messages() reads that file back.
constexpr char kLogVariable[] = "KESTRANO_GLSL_LOG";

// The last argument of setenv, 1, replaces a value already set, so each FreshPlugin's log path
// wins over the one before; on Windows the Win32 call sets the process environment instead.
void setEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
    // The checked plugin reads the process's environment, as SetEnvironmentVariable leaves it.
    SetEnvironmentVariableA(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// The library the program runs (the plugin, or the checked plugin), copied once under a name of its own.
const fs::path& libraryCopy() {
    // Static, so the folder and the one copy in it last until the program exits and every
    // FreshPlugin loads the same file.
    static scratch::ScratchDirectory folder;
    // The lambda runs only on the first call; later calls hand back the same path. The copy has a
    // file name of its own, so loading it gives an instance apart from the library the shared host
    // already has in the process.
    static const fs::path copy = [] {
        const fs::path original = realgl::libraryPath();
        const fs::path target = folder.path() / ("fresh_" + original.filename().string());
        // overwrite_existing lets the copy replace a file already at the target instead of
        // throwing.
        fs::copy_file(original, target, fs::copy_options::overwrite_existing);
        return target;
    }();
    return copy;
}

// The library loaded afresh, registered and prepared on the shared context, its messages going to a log
// file of its own; unloaded when it ends.
class FreshPlugin {
public:
    // The log variable is set before the library is loaded, so it is already in the environment
    // from the library's first moment.
    FreshPlugin() {
        log_ = folder_.path() / "messages.log";
        setEnvironment(kLogVariable, log_.string());
        std::string error;
        // When loading fails the test records the loader's error and host_ stays null; every call
        // after that returns a default outcome instead of dereferencing it.
        host_ = refhost::Host::load(libraryCopy().string(), &error);
        EXPECT_NE(nullptr, host_) << error;
        if (!host_) return;
        // A failed registration or preparation fails the test but does not stop it; the case's
        // calls still run and fail on their own.
        EXPECT_TRUE(host_->registerCommands());
        EXPECT_TRUE(host_->prepare());
    }
    // The body runs before the members are destroyed, and members go in reverse order: host_
    // first, so the library is unloaded before folder_ removes its log file.
    ~FreshPlugin() { setEnvironment(kLogVariable, ""); }
    FreshPlugin(const FreshPlugin&) = delete;
    FreshPlugin& operator=(const FreshPlugin&) = delete;

    // A command not found or a transfer past the caller's storage fails the test, but the outcome
    // is handed back either way so the case can go on.
    CallOutcome call(const std::string& name, int overload, std::vector<Arg> args) {
        // Without a library, result() therefore gives -2 and strings are empty.
        if (!host_) return CallOutcome{};
        CallOutcome outcome = host_->callOverload(name, overload, std::move(args));
        EXPECT_TRUE(outcome.found) << name;
        EXPECT_TRUE(outcome.violations.empty()) << name << ": " << joined(outcome.violations);
        return outcome;
    }
    // Overload 1 is the first registration of the command, the one every case uses unless it names
    // another.
    CallOutcome call(const std::string& name, std::vector<Arg> args) { return call(name, 1, std::move(args)); }
    // -2 marks a command that set no integer result, apart from the -1 glGetUniformLocation
    // answers and the 0 of no object.
    int32_t result(const std::string& name, std::vector<Arg> args) {
        return call(name, std::move(args)).intResult.value_or(-2);
    }

    // Makes, sources and compiles without reading the compile status, since several cases compile
    // a broken shader on purpose; the name comes back whether or not it compiled.
    int32_t shader(const char* create, const std::string& source) {
        const int32_t name = result(create, {});
        call("ShaderSource", {Arg::integer(name), Arg::text(source)});
        call("glCompileShader", {Arg::integer(name)});
        return name;
    }
    // Links without reading the link status, so a case whose program fails to link goes through
    // the same path. The shader names are not kept.
    int32_t program(const std::string& vertex, const std::string& fragment) {
        const int32_t name = result("glCreateProgram", {});
        call("glAttachShader", {Arg::integer(name), Arg::integer(shader("CreateVertexShader", vertex))});
        call("glAttachShader", {Arg::integer(name), Arg::integer(shader("CreateFragmentShader", fragment))});
        call("glLinkProgram", {Arg::integer(name)});
        return name;
    }
    // -1 is GL's own answer for a name that is no active uniform; -2 means the call set no result.
    int32_t location(int32_t program, const std::string& name) {
        return result("glGetUniformLocation", {Arg::integer(program), Arg::text(name)});
    }
    // Starts at kUntouched, so a query that writes nothing shows as that value instead of whatever
    // the variable held.
    int32_t programiv(int32_t program, int32_t pname) {
        int32_t value = kUntouched;
        call("glGetProgramiv", {Arg::integer(program), Arg::integer(pname), Arg::intVar(value)});
        return value;
    }
    // The names of a program's active uniforms, in GL's order.
    std::vector<std::string> activeUniforms(int32_t program) {
        std::vector<std::string> names;
        // GL_ACTIVE_UNIFORMS is queried through the library again on each turn of the loop, and
        // each query is one more command the checked plugin sees.
        for (int32_t i = 0; i < programiv(program, GL_ACTIVE_UNIFORMS); ++i) {
            int32_t length = 0, size = 0, type = 0;
            std::string name;
            // 64 characters is more than any uniform name here needs, so no name comes back cut
            // short.
            call("glGetActiveUniform", {Arg::integer(program), Arg::integer(i), Arg::integer(64), Arg::intVar(length),
                                        Arg::intVar(size), Arg::intVar(type), Arg::textVar(name)});
            names.push_back(name);
        }
        return names;
    }
    // The first line of a shader's or a program's info log.
    std::string firstLogLine(const char* command, int32_t object) {
        // An empty log gives an empty line; with no line break find gives npos, and substr then
        // keeps the whole log.
        const std::string log = call(command, {Arg::integer(object)}).stringResult.value_or("");
        return log.substr(0, log.find('\n'));
    }

    // Every message written so far, one a line.
    std::vector<std::string> messages() const {
        // Reads the whole file on every call, so it sees all written so far; when no file was
        // written the stream fails and no lines come back.
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) {
            // A trailing carriage return, left by a line ending of \r\n, is cut so lines compare
            // equal to the expected text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

private:
    // One folder per FreshPlugin, so its log starts empty and no case sees another's messages.
    scratch::ScratchDirectory folder_;
    fs::path log_;
    std::unique_ptr<refhost::Host> host_;
};

// One mistake: what the host program does (on a fresh plugin), the message the checked plugin writes about
// it (built from the objects made), and the GL error the plugin leaves for the host (0: GL raises none).
struct Mistake {
    const char* label;
    // The error the plain plugin must leave for glGetError; the checked plugin must leave none.
    GLenum error;
    // Runs the host's steps on the fresh plugin and returns the exact line the checked plugin must
    // write, built from names and locations known only once the objects are made.
    std::function<std::string(FreshPlugin&)> make;
};

// GoogleTest prints a failing parameter with this, so a case shows by its label instead of as raw
// bytes.
void PrintTo(const Mistake& m, std::ostream* os) { *os << m.label; }

// Integers appear in the messages in decimal, as std::to_string writes them.
std::string at(int32_t value) { return std::to_string(value); }

// HostMistake runs each case on its own FreshPlugin with both builds: the checked one must write
// the returned line and leave no GL error, the plain one must leave the listed error and write
// nothing.
const Mistake kMistakes[] = {
    {"UniformWithNoProgramInUse", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         // The location is taken while the program exists; once program 0 is in use, any uniform
         // setter fails with GL_INVALID_OPERATION.
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t colour = p.location(program, "colour");
         p.call("glUseProgram", {Arg::integer(0)});
         p.call("glUniform3f", {Arg::integer(colour), Arg::real(1), Arg::real(0.5), Arg::real(0)});
         // The real arguments print without trailing zeros: 1, 0.5 and 0.
         return "kestrano_glsl: glUniform3f(location=" + at(colour) + ", 1, 0.5, 0): GL_INVALID_OPERATION: no "
                "program is in use: glUniform3f sets a uniform of the program in use (call glUseProgram first)";
     }},
    {"LocationOfAnotherProgram", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         // A program with no uniform of its own: no location of the other program's is also one of its.
         const int32_t mine = p.program(kVertex, kNoUniforms);
         // u5 is the sixth float of kSixUniforms, a location taken from other only.
         const int32_t other = p.program(kVertex, kSixUniforms);
         const int32_t u5 = p.location(other, "u5");
         // mine is the program in use, so the setter below misses it.
         p.call("glUseProgram", {Arg::integer(mine)});
         p.call("glUniform1f", {Arg::integer(u5), Arg::real(2)});
         // The message traces the location back to the glGetUniformLocation call on other, so the
         // checked plugin has to remember which program each location it answered came from.
         return "kestrano_glsl: glUniform1f(location=" + at(u5) + ", 2): GL_INVALID_OPERATION: program " + at(mine) +
                ", the one in use, has no uniform at location " + at(u5) + "; location " + at(u5) +
                " came from glGetUniformLocation(program=" + at(other) + ", \"u5\"), and program " + at(other) +
                " is not the one in use";
     }},
    {"Vec3SetAsVec4", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         // colour is a vec3; a four-component setter has the wrong size for it, which GL reports
         // as GL_INVALID_OPERATION.
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t colour = p.location(program, "colour");
         p.call("glUseProgram", {Arg::integer(program)});
         p.call("glUniform4f", {Arg::integer(colour), Arg::real(1), Arg::real(0), Arg::real(0), Arg::real(1)});
         return "kestrano_glsl: glUniform4f(location=" + at(colour) + ", 1, 0, 0, 1): GL_INVALID_OPERATION: location " +
                at(colour) + " of program " + at(program) +
                " is \"colour\", a vec3; glUniform4f sets a vec4 (use glUniform3f)";
     }},
    {"FloatSetWithAnInteger", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t shade = p.location(program, "shade");
         p.call("glUseProgram", {Arg::integer(program)});
         // One component, as shade has, but of the wrong type: an integer setter on a float.
         p.call("glUniform1i", {Arg::integer(shade), Arg::integer(1)});
         return "kestrano_glsl: glUniform1i(location=" + at(shade) + ", 1): GL_INVALID_OPERATION: location " +
                at(shade) + " of program " + at(program) +
                " is \"shade\", a float; glUniform1i sets an int (use glUniform1f)";
     }},
    {"SamplerSetWithAFloat", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t picture = p.location(program, "picture");
         p.call("glUseProgram", {Arg::integer(program)});
         // A float setter on a sampler; samplers take only the integer setter.
         p.call("glUniform1f", {Arg::integer(picture), Arg::real(0)});
         return "kestrano_glsl: glUniform1f(location=" + at(picture) + ", 0): GL_INVALID_OPERATION: location " +
                at(picture) + " of program " + at(program) +
                " is \"picture\", a sampler2D; a sampler takes a texture unit, set with glUniform1i";
     }},
    {"CountOfTwoOnOneMatrix", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t model = p.location(program, "model");
         p.call("glUseProgram", {Arg::integer(program)});
         // 32 floats, laid out as value[8][4], back two whole matrices, so the array holds what
         // count=2 asks for and only the count is wrong for a single mat4.
         std::vector<float> matrices(32, 1.0f);
         p.call("glUniformMatrix4fv",
                {Arg::integer(model), Arg::integer(2), Arg::integer(0), Arg::floatArray(matrices, {8, 4})});
         // The message describes the array by its dimensions, value[8][4], not by its contents.
         return "kestrano_glsl: glUniformMatrix4fv(location=" + at(model) +
                ", count=2, transpose=0, value[8][4]): GL_INVALID_OPERATION: location " + at(model) + " of program " +
                at(program) + " is \"model\", a mat4 and no array; count=2 sets 2 matrices (use count 1)";
     }},
    {"IntSetWithAFloat", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t steps = p.location(program, "steps");
         p.call("glUseProgram", {Arg::integer(program)});
         // A float setter on an int uniform: GL refuses a type mismatch even when the component
         // counts agree.
         p.call("glUniform1f", {Arg::integer(steps), Arg::real(3)});
         return "kestrano_glsl: glUniform1f(location=" + at(steps) + ", 3): GL_INVALID_OPERATION: location " +
                at(steps) + " of program " + at(program) +
                " is \"steps\", an int; glUniform1f sets a float (use glUniform1i)";
     }},
    {"BoolOfTheWrongSize", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t lit = p.location(program, "lit");
         p.call("glUseProgram", {Arg::integer(program)});
         // A bool takes either one-component setter, as the message says; glUniform2i has two
         // components, so GL refuses it.
         p.call("glUniform2i", {Arg::integer(lit), Arg::integer(1), Arg::integer(1)});
         return "kestrano_glsl: glUniform2i(location=" + at(lit) + ", 1, 1): GL_INVALID_OPERATION: location " +
                at(lit) + " of program " + at(program) +
                " is \"lit\", a bool; glUniform2i sets an ivec2 (use glUniform1i or glUniform1f)";
     }},
    {"MatrixSetWithAVectorSetter", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t model = p.location(program, "model");
         p.call("glUseProgram", {Arg::integer(program)});
         // A vector setter on a matrix uniform, though glUniform4f gives four floats and model[0]
         // is a vec4.
         p.call("glUniform4f", {Arg::integer(model), Arg::real(1), Arg::real(0), Arg::real(0), Arg::real(1)});
         return "kestrano_glsl: glUniform4f(location=" + at(model) + ", 1, 0, 0, 1): GL_INVALID_OPERATION: location " +
                at(model) + " of program " + at(program) +
                " is \"model\", a mat4; glUniform4f sets a vec4 (use glUniformMatrix4fv)";
     }},
    {"Mat3SetWithTheMat4Setter", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t turn = p.location(program, "turn");
         p.call("glUseProgram", {Arg::integer(program)});
         std::vector<float> matrix(16, 1.0f);
         // 16 floats in [4][4] back one mat4, so only the target's type is wrong; as no command
         // sets a mat3, the message names no replacement.
         p.call("glUniformMatrix4fv",
                {Arg::integer(turn), Arg::integer(1), Arg::integer(0), Arg::floatArray(matrix, {4, 4})});
         return "kestrano_glsl: glUniformMatrix4fv(location=" + at(turn) +
                ", count=1, transpose=0, value[4][4]): GL_INVALID_OPERATION: location " + at(turn) + " of program " +
                at(program) + " is \"turn\", a mat3; glUniformMatrix4fv sets a mat4 (no command of this plugin "
                "sets a mat3)";
     }},
    {"VectorSetWithTheMatrixSetter", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t colour = p.location(program, "colour");
         p.call("glUseProgram", {Arg::integer(program)});
         std::vector<float> matrix(16, 1.0f);
         // A matrix setter on a vector uniform; the advice names glUniform3f for colour's vec3.
         p.call("glUniformMatrix4fv",
                {Arg::integer(colour), Arg::integer(1), Arg::integer(0), Arg::floatArray(matrix, {4, 4})});
         return "kestrano_glsl: glUniformMatrix4fv(location=" + at(colour) +
                ", count=1, transpose=0, value[4][4]): GL_INVALID_OPERATION: location " + at(colour) +
                " of program " + at(program) + " is \"colour\", a vec3; glUniformMatrix4fv sets a mat4 (use "
                "glUniform3f)";
     }},
    {"SamplerSetWithTheMatrixSetter", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t picture = p.location(program, "picture");
         p.call("glUseProgram", {Arg::integer(program)});
         std::vector<float> matrix(16, 1.0f);
         // For a sampler the advice is the texture-unit setter, not a vector one.
         p.call("glUniformMatrix4fv",
                {Arg::integer(picture), Arg::integer(1), Arg::integer(0), Arg::floatArray(matrix, {4, 4})});
         return "kestrano_glsl: glUniformMatrix4fv(location=" + at(picture) +
                ", count=1, transpose=0, value[4][4]): GL_INVALID_OPERATION: location " + at(picture) +
                " of program " + at(program) + " is \"picture\", a sampler2D; glUniformMatrix4fv sets a mat4 (use "
                "glUniform1i with the texture unit)";
     }},
    {"ArrayElementOfTheWrongSize", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         // An array element is looked up by its indexed name; offsets[2] is a vec2, so three
         // components are refused.
         const int32_t third = p.location(program, "offsets[2]");
         p.call("glUseProgram", {Arg::integer(program)});
         p.call("glUniform3f", {Arg::integer(third), Arg::real(1), Arg::real(2), Arg::real(3)});
         return "kestrano_glsl: glUniform3f(location=" + at(third) + ", 1, 2, 3): GL_INVALID_OPERATION: location " +
                at(third) + " of program " + at(program) +
                " is \"offsets[2]\", a vec2; glUniform3f sets a vec3 (use glUniform2f)";
     }},
    {"SamplerSetToAUnitPastTheLast", realgl::kInvalidValue,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         const int32_t picture = p.location(program, "picture");
         // Read on the shared context directly, not through the plugin, so the query is not one of
         // the commands the checked plugin sees.
         const int32_t units = realgl::glInteger(0x8B4D);  // GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS
         p.call("glUseProgram", {Arg::integer(program)});
         // Units run from 0 to units - 1, so units itself is the first one refused: with 32, unit
         // 32 fails and the message names 0 to 31. GL raises GL_INVALID_VALUE here, not
         // GL_INVALID_OPERATION.
         p.call("glUniform1i", {Arg::integer(picture), Arg::integer(units)});
         return "kestrano_glsl: glUniform1i(location=" + at(picture) + ", " + at(units) +
                "): GL_INVALID_VALUE: \"picture\" is a sampler2D, which takes a texture unit from 0 to " +
                at(units - 1) + " (GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS is " + at(units) + ")";
     }},
    {"UseOfAProgramThatDidNotLink", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertexWithoutMain, kFragment);
         // The message ends with the first line of the program's link log, read once the use has
         // failed.
         p.call("glUseProgram", {Arg::integer(program)});
         return "kestrano_glsl: glUseProgram(program=" + at(program) + "): GL_INVALID_OPERATION: program " +
                at(program) + " did not link: " + p.firstLogLine("GetProgramInfoLog", program);
     }},
    {"ShaderAttachedTwice", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.result("glCreateProgram", {});
         const int32_t shader = p.shader("CreateVertexShader", kVertex);
         p.call("glAttachShader", {Arg::integer(program), Arg::integer(shader)});
         // The first attach succeeds; only this second one of the same pair is the mistake.
         p.call("glAttachShader", {Arg::integer(program), Arg::integer(shader)});
         return "kestrano_glsl: glAttachShader(program=" + at(program) + ", shader=" + at(shader) +
                "): GL_INVALID_OPERATION: shader " + at(shader) + " is already attached to program " + at(program);
     }},
    {"ShaderAndProgramSwapped", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.result("glCreateProgram", {});
         const int32_t shader = p.shader("CreateVertexShader", kVertex);
         // The names go in the wrong order; the message labels them by parameter position,
         // program= getting the shader's name, and then explains the swap.
         p.call("glAttachShader", {Arg::integer(shader), Arg::integer(program)});
         return "kestrano_glsl: glAttachShader(program=" + at(shader) + ", shader=" + at(program) +
                "): GL_INVALID_OPERATION: the names are swapped: " + at(shader) + " is a shader and " + at(program) +
                " a program; glAttachShader takes (program, shader)";
     }},
    {"ShaderDetachedThatIsNotAttached", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.result("glCreateProgram", {});
         const int32_t shader = p.shader("CreateVertexShader", kVertex);
         // The shader was never attached to this program, so detaching it is refused.
         p.call("glDetachShader", {Arg::integer(program), Arg::integer(shader)});
         return "kestrano_glsl: glDetachShader(program=" + at(program) + ", shader=" + at(shader) +
                "): GL_INVALID_OPERATION: shader " + at(shader) + " is not attached to program " + at(program);
     }},
    {"NameThatIsNoObject", realgl::kInvalidValue,
     [](FreshPlugin& p) {
         // The name belongs to no object of either kind, which GL reports as GL_INVALID_VALUE
         // rather than GL_INVALID_OPERATION.
         p.call("glCompileShader", {Arg::integer(123456)});
         return std::string("kestrano_glsl: glCompileShader(shader=123456): GL_INVALID_VALUE: shader=123456 names no "
                            "shader or program: it was never made, or has been deleted");
     }},
    {"ShaderForAProgram", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t shader = p.shader("CreateVertexShader", kVertex);
         // A shader where a program belongs: the name exists but is of the wrong kind, so the
         // error is GL_INVALID_OPERATION.
         p.call("glLinkProgram", {Arg::integer(shader)});
         return "kestrano_glsl: glLinkProgram(program=" + at(shader) + "): GL_INVALID_OPERATION: program=" +
                at(shader) + " is a shader, not a program";
     }},
    {"ProgramForAShader", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.result("glCreateProgram", {});
         // The mirror of ShaderForAProgram: a program name passed to a shader command.
         p.call("glCompileShader", {Arg::integer(program)});
         return "kestrano_glsl: glCompileShader(shader=" + at(program) + "): GL_INVALID_OPERATION: shader=" +
                at(program) + " is a program, not a shader";
     }},
    {"CreateShaderOfNoShaderType", realgl::kInvalidEnum,
     [](FreshPlugin& p) {
         // GL_FLOAT is a real enum but no shader type, so GL_INVALID_ENUM; the message gives the
         // type by name and both accepted values in decimal.
         p.call("glCreateShader", {Arg::integer(GL_FLOAT)});
         return std::string("kestrano_glsl: glCreateShader(type=GL_FLOAT): GL_INVALID_ENUM: type=GL_FLOAT is no "
                            "shader type: glCreateShader takes GL_VERTEX_SHADER (35633) or GL_FRAGMENT_SHADER (35632)");
     }},
    {"AttributeIndexAtTheLimit", realgl::kInvalidValue,
     [](FreshPlugin& p) {
         // Indexes run from 0 to most - 1, so most itself is the first index refused.
         const int32_t most = realgl::glInteger(0x8869);  // GL_MAX_VERTEX_ATTRIBS
         p.call("glEnableVertexAttribArray", {Arg::integer(most)});
         return "kestrano_glsl: glEnableVertexAttribArray(index=" + at(most) + "): GL_INVALID_VALUE: index " +
                at(most) + " is at or above GL_MAX_VERTEX_ATTRIBS, which is " + at(most) +
                " on this GL (indexes 0 to " +
                at(most - 1) + ")";
     }},
    {"AttributeParameterGlDoesNotKnow", realgl::kInvalidEnum,
     [](FreshPlugin& p) {
         int32_t value = 0;
         // 0x1234 is passed as the pname; the message prints it in decimal, 4660, and names
         // overload #1, since glGetVertexAttribiv has a second registration that takes an array.
         p.call("glGetVertexAttribiv", {Arg::integer(1), Arg::integer(0x1234), Arg::intVar(value)});
         return std::string("kestrano_glsl: glGetVertexAttribiv#1(index=1, pname=4660, &params): GL_INVALID_ENUM: "
                            "pname=4660 is not a vertex attribute parameter (GL_VERTEX_ATTRIB_ARRAY_ENABLED ... "
                            "GL_CURRENT_VERTEX_ATTRIB)");
     }},
    {"CurrentValueOfAttributeZero", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         std::vector<float> values(4, 0.0f);
         // Overload 2 fills an array of 4; attribute 0 aliases the vertex position, and GL refuses
         // to hand back its current value.
         p.call("glGetVertexAttribfv", 2,
                {Arg::integer(0), Arg::integer(GL_CURRENT_VERTEX_ATTRIB), Arg::floatArray(values, {4})});
         return std::string("kestrano_glsl: glGetVertexAttribfv#2(index=0, pname=GL_CURRENT_VERTEX_ATTRIB, "
                            "params[4]): GL_INVALID_OPERATION: attribute 0 has no current value to read: it is the "
                            "vertex position, which each vertex gives");
     }},
    {"AttributeBoundAtTheLimit", realgl::kInvalidValue,
     [](FreshPlugin& p) {
         const int32_t most = realgl::glInteger(0x8869);  // GL_MAX_VERTEX_ATTRIBS
         const int32_t program = p.result("glCreateProgram", {});
         // The same limit as AttributeIndexAtTheLimit, met through glBindAttribLocation on a
         // program not yet linked.
         p.call("glBindAttribLocation", {Arg::integer(program), Arg::integer(most), Arg::text("position")});
         return "kestrano_glsl: glBindAttribLocation(program=" + at(program) + ", index=" + at(most) +
                ", name=\"position\"): GL_INVALID_VALUE: index " + at(most) +
                " is at or above GL_MAX_VERTEX_ATTRIBS, which is " + at(most) + " on this GL (indexes 0 to " +
                at(most - 1) + ")";
     }},
    {"BuiltInAttributeBound", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.result("glCreateProgram", {});
         // Index 3 is in range; only the gl_ prefix of the name makes GL refuse the binding.
         p.call("glBindAttribLocation", {Arg::integer(program), Arg::integer(3), Arg::text("gl_Vertex")});
         return "kestrano_glsl: glBindAttribLocation(program=" + at(program) +
                ", index=3, name=\"gl_Vertex\"): GL_INVALID_OPERATION: the name \"gl_Vertex\" starts with \"gl_\", "
                "which GL keeps for its built-in attributes";
     }},
    {"ActiveUniformPastTheCount", realgl::kInvalidValue,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         // The count is read from the program, before the failing call, so the message's range
         // follows what the compiler kept: 8 of kFragment's 9 uniforms stay active, unused being
         // removed, giving indexes 0 to 7.
         const int32_t count = p.programiv(program, GL_ACTIVE_UNIFORMS);
         int32_t length = 0, size = 0, type = 0;
         std::string name;
         // Index 9 is past the end whether unused is kept (indexes 0 to 8) or removed.
         p.call("glGetActiveUniform", {Arg::integer(program), Arg::integer(9), Arg::integer(64), Arg::intVar(length),
                                       Arg::intVar(size), Arg::intVar(type), Arg::textVar(name)});
         return "kestrano_glsl: glGetActiveUniform(program=" + at(program) +
                ", index=9, bufSize=64, &length, &size, &type, &name): GL_INVALID_VALUE: index 9 is past the last "
                "active uniform: program " + at(program) + " has " + at(count) + " active uniforms (indexes 0 to " +
                at(count - 1) + ")";
     }},
    {"ActiveAttributePastTheCount", realgl::kInvalidValue,
     [](FreshPlugin& p) {
         // kVertex has one attribute, so the expected text states the count, 1, and the range, 0
         // to 0, outright.
         const int32_t program = p.program(kVertex, kFragment);
         int32_t length = 0, size = 0, type = 0;
         std::string name;
         p.call("glGetActiveAttrib", {Arg::integer(program), Arg::integer(1), Arg::integer(64), Arg::intVar(length),
                                      Arg::intVar(size), Arg::intVar(type), Arg::textVar(name)});
         return "kestrano_glsl: glGetActiveAttrib(program=" + at(program) +
                ", index=1, bufSize=64, &length, &size, &type, &name): GL_INVALID_VALUE: index 1 is past the last "
                "active attribute: program " + at(program) + " has 1 active attribute (indexes 0 to 0)";
     }},
    {"ActiveUniformOfAProgramNotLinked", realgl::kInvalidValue,
     [](FreshPlugin& p) {
         // Created but never linked, so GL refuses any index, including 0, with GL_INVALID_VALUE.
         const int32_t program = p.result("glCreateProgram", {});
         int32_t length = 0, size = 0, type = 0;
         std::string name;
         p.call("glGetActiveUniform", {Arg::integer(program), Arg::integer(0), Arg::integer(64), Arg::intVar(length),
                                       Arg::intVar(size), Arg::intVar(type), Arg::textVar(name)});
         return "kestrano_glsl: glGetActiveUniform(program=" + at(program) +
                ", index=0, bufSize=64, &length, &size, &type, &name): GL_INVALID_VALUE: program " + at(program) +
                " is not linked: it has active uniforms only once it links";
     }},
    {"UniformReadAtALocationTheProgramLacks", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         float value = 0;
         // Overload 1 reads into a single float; the case expects location 99 to name no uniform
         // of kFragment's program.
         p.call("glGetUniformfv", {Arg::integer(program), Arg::integer(99), Arg::floatVar(value)});
         return "kestrano_glsl: glGetUniformfv#1(program=" + at(program) + ", location=99, &params): "
                "GL_INVALID_OPERATION: program " + at(program) + " has no uniform at location 99";
     }},
    {"LocationInAProgramNotLinked", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.result("glCreateProgram", {});
         // The answer is not checked: only the message and the error left behind matter.
         p.location(program, "colour");
         return "kestrano_glsl: glGetUniformLocation(program=" + at(program) +
                ", name=\"colour\"): GL_INVALID_OPERATION: program " + at(program) +
                " is not linked (glLinkProgram has not made it)";
     }},
    {"UniformReadFromAProgramNotLinked", realgl::kInvalidOperation,
     [](FreshPlugin& p) {
         const int32_t program = p.result("glCreateProgram", {});
         float value = 0;
         // Location 0 is refused only because the program has not linked.
         p.call("glGetUniformfv", {Arg::integer(program), Arg::integer(0), Arg::floatVar(value)});
         return "kestrano_glsl: glGetUniformfv#1(program=" + at(program) + ", location=0, &params): "
                "GL_INVALID_OPERATION: program " + at(program) + " is not linked (glLinkProgram has not made it)";
     }},
    // Failures GL raises no error for.
    {"MisspeltUniform", 0,
     [](FreshPlugin& p) {
         // From here on GL raises nothing, so the plain plugin must leave 0 and only the checked
         // plugin says anything.
         const int32_t program = p.program(kVertex, kFragment);
         // colr appears in kFragment only inside a comment, so no shader declares it; colour is
         // the nearest active name.
         p.location(program, "colr");
         return "kestrano_glsl: glGetUniformLocation(program=" + at(program) + ", name=\"colr\"): answered -1: "
                "program " + at(program) + " has no active uniform \"colr\", and its shaders do not declare it "
                "(misspelt?); the nearest active names: \"colour\"";
     }},
    {"MisspeltUniformNearSeveral", 0,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kSixUniforms);
         // Three names are listed, u5 nearest first; the other four differ from u5x equally, and
         // u0 and u1 come first among them.
         p.location(program, "u5x");
         return "kestrano_glsl: glGetUniformLocation(program=" + at(program) + ", name=\"u5x\"): answered -1: "
                "program " + at(program) + " has no active uniform \"u5x\", and its shaders do not declare it "
                "(misspelt?); the nearest active names: \"u5\", \"u0\", \"u1\"";
     }},
    {"UniformNearNoActiveName", 0,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         // The names are read from GL, not written out, since GL's order of active uniforms is not
         // fixed by the source.
         std::vector<std::string> active = p.activeUniforms(program);
         p.location(program, "xyzzy");
         std::string listed;
         // No active name is near xyzzy, so the message lists the active uniforms instead, at most
         // four: with 8 active, four names and "and 4 more".
         for (std::size_t i = 0; i < active.size() && i < 4; ++i) listed += (i ? ", \"" : "\"") + active[i] + "\"";
         if (active.size() > 4) listed += " and " + at(static_cast<int32_t>(active.size()) - 4) + " more";
         return "kestrano_glsl: glGetUniformLocation(program=" + at(program) + ", name=\"xyzzy\"): answered -1: "
                "program " + at(program) + " has no active uniform \"xyzzy\", and its shaders do not declare it "
                "(misspelt?); its active uniforms: " + listed;
     }},
    {"UniformOfAProgramWithoutUniforms", 0,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kNoUniforms);
         // With no active uniforms there is nothing near to offer, and the message says so.
         p.location(program, "time");
         return "kestrano_glsl: glGetUniformLocation(program=" + at(program) + ", name=\"time\"): answered -1: "
                "program " + at(program) + " has no active uniform \"time\", and its shaders do not declare it "
                "(misspelt?); it has no active uniforms of its own";
     }},
    {"BuiltInUniformLookedUp", 0,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         // Built-in variables have no location, so -1 is GL's answer for this name without any
         // misspelling.
         p.location(program, "gl_ModelViewMatrix");
         return "kestrano_glsl: glGetUniformLocation(program=" + at(program) + ", name=\"gl_ModelViewMatrix\"): "
                "answered -1: \"gl_ModelViewMatrix\" is one of GL's built-in variables, which have no location: "
                "the host's own GL sets them";
     }},
    {"UniformTheCompilerRemoved", 0,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         // unused is declared but main never reads it, so the compiler drops it; the message tells
         // this apart from a misspelling by the declaration in the source.
         p.location(program, "unused");
         return "kestrano_glsl: glGetUniformLocation(program=" + at(program) + ", name=\"unused\"): answered -1: "
                "program " + at(program) + " has no active uniform \"unused\": its shaders declare \"unused\", but "
                "the compiler removed it because it does not affect the output";
     }},
    {"SetterOnLocationMinusOne", 0,
     [](FreshPlugin& p) {
         const int32_t program = p.program(kVertex, kFragment);
         p.call("glUseProgram", {Arg::integer(program)});
         // GL ignores location -1 without an error, so the plain plugin leaves 0 and the checked
         // plugin writes only that the call was ignored.
         p.call("glUniform1f", {Arg::integer(-1), Arg::real(0.5)});
         return std::string("kestrano_glsl: glUniform1f(location=-1, 0.5): ignored: GL ignores location -1, which "
                            "glGetUniformLocation answers for a name that is no active uniform");
     }},
    {"CompileThatFails", 0,
     [](FreshPlugin& p) {
         // Only compiled, never attached; the message ends with the first line of the compile log.
         const int32_t shader = p.shader("CreateFragmentShader", kBrokenFragment);
         return "kestrano_glsl: glCompileShader(shader=" + at(shader) + "): did not compile: fragment shader " +
                at(shader) + ": " + p.firstLogLine("GetShaderInfoLog", shader);
     }},
    {"CompileOfAShaderWithoutSource", 0,
     [](FreshPlugin& p) {
         // Made without ShaderSource, which shader() would have given it, so the compile has no
         // source to work on.
         const int32_t shader = p.result("CreateVertexShader", {});
         p.call("glCompileShader", {Arg::integer(shader)});
         return "kestrano_glsl: glCompileShader(shader=" + at(shader) + "): did not compile: vertex shader " +
                at(shader) + " has no source: give it one with ShaderSource or LoadShaderSource";
     }},
    {"LinkOfAShaderThatDidNotCompile", 0,
     [](FreshPlugin& p) {
         const int32_t program = p.result("glCreateProgram", {});
         const int32_t vertex = p.shader("CreateVertexShader", kVertex);
         const int32_t fragment = p.shader("CreateFragmentShader", kBrokenFragment);
         // The broken fragment shader is attached anyway; the checked plugin names it as the cause
         // before the first line of the link log.
         p.call("glAttachShader", {Arg::integer(program), Arg::integer(vertex)});
         p.call("glAttachShader", {Arg::integer(program), Arg::integer(fragment)});
         p.call("glLinkProgram", {Arg::integer(program)});
         return "kestrano_glsl: glLinkProgram(program=" + at(program) + "): did not link: fragment shader " +
                at(fragment) + " attached to it did not compile; the log: " +
                p.firstLogLine("GetProgramInfoLog", program);
     }},
    {"ShaderFileLookedForInTheWrongFolder", 0,
     [](FreshPlugin& p) {
         scratch::ScratchDirectory folder;
         // Declared after the folder, so it is destroyed first: the working directory is put back
         // before the folder is removed.
         const scratch::CurrentDirectoryGuard keep;
         fs::current_path(folder.path());
         const int32_t shader = p.result("CreateFragmentShader", {});
         // A relative name, looked for in the current directory, which is the empty folder.
         p.call("LoadShaderSource", {Arg::integer(shader), Arg::text("shaders/plasma.frag")});
         // The expected folder is read here, while the current directory is still the empty folder
         // and before keep puts it back.
         return "kestrano_glsl: LoadShaderSource(shader, filename=\"shaders/plasma.frag\"): answered 0: no such "
                "file; it was looked for in the folder " + fs::current_path().string() +
                " (the current directory, which SetShaderPath sets)";
     }},
    {"ShaderPathThatIsNoFolder", 0,
     [](FreshPlugin& p) {
         scratch::ScratchDirectory folder;
         const scratch::CurrentDirectoryGuard keep;
         fs::current_path(folder.path());
         // Relative to the empty folder, where nothing of that name exists, so the directory does
         // not change; the message names it as read before keep restores it.
         p.call("SetShaderPath", {Arg::text("no such folder")});
         return "kestrano_glsl: SetShaderPath(path=\"no such folder\"): did not change the folder: no such folder; "
                "the current directory stays " + fs::current_path().string();
     }},
    // The host's own GL call left the error: it is found before the plugin's next command, not blamed on it.
    {"ErrorLeftByTheHostsOwnCall", realgl::kInvalidEnum,
     [](FreshPlugin& p) {
         // A query on the shared context with a pname GL rejects, outside the plugin, leaves
         // GL_INVALID_ENUM pending; the plain build leaves it for glGetError, and the checked one
         // must read and report it before its command.
         realgl::glInteger(0x1234);
         p.call("glIsShader", {Arg::integer(0)});
         return std::string("kestrano_glsl: glIsShader(shader=0): GL_INVALID_ENUM before the command: left by the "
                            "host's own GL calls since the plugin's last command");
     }},
};

// Each Mistake becomes its own test on the shared context RealGlTest sets up.
class HostMistake : public realgl::RealGlTest, public ::testing::WithParamInterface<Mistake> {};

TEST_P(HostMistake, IsToldByTheCheckedPluginAndLeftToGlByThePlugin) {
    const Mistake& mistake = GetParam();
    FreshPlugin plugin;
    // The expected message is built only after the case runs, because it names the objects the
    // case made.
    const std::string expected = mistake.make(plugin);
    // Read after all of the case's calls, so in the checked build every error the plugin found
    // must have been consumed by it.
    const GLenum left = realgl::glError();
    const std::vector<std::string> messages = plugin.messages();
    if (realgl::checkedPlugin()) {
        EXPECT_EQ(realgl::kNoError, left);
        // The expected line need only be among those written; other lines may come with it.
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), expected))
            << "expected: " << expected << "\nwritten:\n" << joined(messages);
    } else {
        EXPECT_EQ(mistake.error, left);
        // The plain plugin must write nothing, so its log file is missing or empty.
        EXPECT_EQ(std::vector<std::string>{}, messages);
    }
}

// Test names come from the labels, so each label has to be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Real, HostMistake, ::testing::ValuesIn(kMistakes),
                         [](const ::testing::TestParamInfo<Mistake>& info) { return std::string(info.param.label); });

using RenderLoop = realgl::RealGlTest;

// A fault a render loop repeats: the checked plugin writes it once, then with its count at its 10th, 100th
// and 1000th time.
TEST_F(RenderLoop, AFaultRepeatedEveryFrameIsWrittenOnceThenCounted) {
    FreshPlugin plugin;
    const int32_t program = plugin.program(kVertex, kFragment);
    const int32_t colour = plugin.location(program, "colour");
    plugin.call("glUseProgram", {Arg::integer(program)});
    // Frame f passes f * 0.25, so each written message shows which call it came from: the ones
    // written at counts 1, 10, 100 and 1000 are frames 0, 9, 99 and 999, giving 0, 2.25, 24.75 and
    // 249.75.
    for (int frame = 0; frame < 1000; ++frame)
        plugin.call("glUniform4f", {Arg::integer(colour), Arg::real(frame * 0.25L), Arg::real(0), Arg::real(0),
                                    Arg::real(1)});
    // One GL_INVALID_OPERATION for all 1000 failed calls, since GL keeps a single error flag until
    // it is read.
    const GLenum left = realgl::glError();
    const std::string start = "kestrano_glsl: glUniform4f(location=" + at(colour) + ", ";
    const std::string why = ", 0, 0, 1): GL_INVALID_OPERATION: location " + at(colour) + " of program " +
                            at(program) + " is \"colour\", a vec3; glUniform4f sets a vec4 (use glUniform3f)";
    if (realgl::checkedPlugin()) {
        EXPECT_EQ(realgl::kNoError, left);
        // Exactly four lines: the other 996 calls write nothing.
        EXPECT_EQ((std::vector<std::string>{start + "0" + why, start + "2.25" + why + " (seen 10 times)",
                                            start + "24.75" + why + " (seen 100 times)",
                                            start + "249.75" + why + " (seen 1000 times)"}),
                  plugin.messages());
    } else {
        EXPECT_EQ(realgl::kInvalidOperation, left);
        EXPECT_EQ(std::vector<std::string>{}, plugin.messages());
    }
}

// Declares glow but reads glwo, a name never declared, so the shader does not compile.
constexpr char kGlowWithATypo[] =
    "#version 110\nuniform float glow;\nvoid main() {\n    gl_FragColor = vec4(glwo);\n}\n";

using UserProgram = realgl::RealGlTest;

// Tried as a user would: a host program that tints a picture and adds a glow, with three mistakes planted in
// it, as they are made: a uniform's name misspelt, a vec3 set with glUniform4f, and a shader that does not
// compile, none of whose results the program looks at. It runs with each library: the plugin says nothing and
// leaves GL's error for the program, which does not read it; the checked plugin names all three, with their
// causes.
TEST_F(UserProgram, ThreePlantedMistakesAreNamedWithTheirCauses) {
    FreshPlugin plugin;
    const int32_t program = plugin.program(kVertex, kFragment);
    const int32_t colourAt = plugin.location(program, "colour");
    // shaed is misspelt, so its location is -1 and the setter on it is ignored.
    const int32_t shadeAt = plugin.location(program, "shaed");
    const int32_t glow = plugin.shader("CreateFragmentShader", kGlowWithATypo);
    // The mistakes repeat over three frames; the check below looks only for each message's start,
    // so repeats of the same fault do not change what it finds.
    for (int frame = 0; frame < 3; ++frame) {
        plugin.call("glUseProgram", {Arg::integer(program)});
        plugin.call("glUniform4f",
                    {Arg::integer(colourAt), Arg::real(1), Arg::real(0.5), Arg::real(0.25), Arg::real(1)});
        plugin.call("glUniform1f", {Arg::integer(shadeAt), Arg::real(0.75)});
        plugin.call("glUseProgram", {Arg::integer(0)});
    }
    // In the plain build the error comes from the glUniform4f calls alone: the failed compile and
    // the setter on -1 raise none.
    const GLenum left = realgl::glError();
    const std::vector<std::string> messages = plugin.messages();
    if (!realgl::checkedPlugin()) {
        EXPECT_EQ(realgl::kInvalidOperation, left);
        EXPECT_EQ(std::vector<std::string>{}, messages);
        return;
    }
    // Each message as it starts: the compiler's log may go on past its first line.
    const std::string named[] = {
        "kestrano_glsl: glGetUniformLocation(program=" + at(program) + ", name=\"shaed\"): answered -1: program " +
            at(program) + " has no active uniform \"shaed\", and its shaders do not declare it (misspelt?); the "
            "nearest active names: \"shade\"",
        "kestrano_glsl: glUniform4f(location=" + at(colourAt) + ", 1, 0.5, 0.25, 1): GL_INVALID_OPERATION: location " +
            at(colourAt) + " of program " + at(program) + " is \"colour\", a vec3; glUniform4f sets a vec4 (use "
            "glUniform3f)",
        "kestrano_glsl: glCompileShader(shader=" + at(glow) + "): did not compile: fragment shader " + at(glow) + ": " +
            plugin.firstLogLine("GetShaderInfoLog", glow),
    };
    for (const std::string& start : named) {
        // rfind from position 0 can match only at the start, so it tests for a prefix and allows
        // more log text after it.
        const auto startsSo = [&start](const std::string& message) { return message.rfind(start, 0) == 0; };
        EXPECT_NE(messages.end(), std::find_if(messages.begin(), messages.end(), startsSo))
            << "expected: " << start << "\nwritten:\n" << joined(messages);
    }
}

}  // namespace

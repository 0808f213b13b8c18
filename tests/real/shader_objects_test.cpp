// The shader object commands through the built library on a real GL context: shaders of each type, their
// names tested and queried, compiled, read back and deleted.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "real/host_program.h"
#include "real/real_gl.h"

namespace {

using namespace hostprogram;

constexpr char kVertexSource[] = "#version 110\nvoid main(){ gl_Position = gl_Vertex; }\n";
constexpr char kFragmentSource[] = "#version 110\nvoid main(){ gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0); }\n";
// The compile fails on an identifier that is never declared; the info log test below looks for
// that identifier in the log.
constexpr char kBrokenSource[] = "#version 110\nvoid main(){ gl_Position = undeclared_thing; }\n";

class ShaderObjects : public ObjectTest {};

// ---------------------------------------------------------------------------------------------------------
// Creating

struct CreateCase {
    // The command to call, the integer arguments it takes, and the GL_SHADER_TYPE the new shader
    // must report.
    const char* command;
    std::vector<int32_t> arguments;
    int32_t type;
};

TEST_F(ShaderObjects, EachCreateCommandMakesAShaderOfItsType) {
    // The two dedicated create commands take no arguments; glCreateShader is given the type
    // explicitly.
    const CreateCase cases[] = {
        {"CreateVertexShader", {}, GL_VERTEX_SHADER},
        {"CreateFragmentShader", {}, GL_FRAGMENT_SHADER},
        {"glCreateShader", {GL_VERTEX_SHADER}, GL_VERTEX_SHADER},
        {"glCreateShader", {GL_FRAGMENT_SHADER}, GL_FRAGMENT_SHADER},
    };
    std::vector<int32_t> names;
    for (const CreateCase& c : cases) {
        std::vector<Arg> args;
        for (const int32_t value : c.arguments) args.push_back(Arg::integer(value));
        const int32_t shader = make(c.command, std::move(args));
        EXPECT_NE(0, shader) << c.command;
        EXPECT_EQ(1, isShader(shader)) << c.command;
        EXPECT_EQ(c.type, shaderiv(shader, GL_SHADER_TYPE)) << c.command;
        EXPECT_EQ(realgl::kNoError, realgl::glError()) << c.command;
        // Each new name is compared with every name made before it, so all four must be distinct.
        for (const int32_t earlier : names) EXPECT_NE(earlier, shader) << c.command;
        names.push_back(shader);
    }
}

TEST_F(ShaderObjects, CreateShaderPassesATypeGlRejectsUnchanged) {
    // 0 is not a shader type: GL answers 0 and sets INVALID_ENUM, which the plugin passes through
    // unchanged.
    const CallOutcome outcome = call("glCreateShader", {Arg::integer(0)});
    ASSERT_TRUE(outcome.intResult.has_value());
    EXPECT_EQ(0, *outcome.intResult);
    EXPECT_EQ(realgl::leftForTheHost(realgl::kInvalidEnum), realgl::glError());
}

// ---------------------------------------------------------------------------------------------------------
// Testing, compiling, deleting

TEST_F(ShaderObjects, IsShaderKnowsOnlyLiveShaders) {
    const int32_t shader = make("CreateVertexShader");
    // The program is made with a raw call rather than the fixture's helpers, so it is deleted by
    // hand below.
    const CallOutcome program = call("glCreateProgram", {});
    ASSERT_TRUE(program.intResult.has_value());
    ASSERT_NE(0, *program.intResult);

    EXPECT_EQ(1, isShader(shader));
    EXPECT_EQ(0, isShader(0));
    // A program name is not a shader.
    EXPECT_EQ(0, isShader(*program.intResult));
    call("glDeleteProgram", {Arg::integer(*program.intResult)});

    call("glDeleteShader", {Arg::integer(shader)});
    shaders_.clear();
    // A shader that is not attached to anything is freed at once, so its name stops being a
    // shader.
    EXPECT_EQ(0, isShader(shader));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

struct StatusCase {
    const char* label;
    const char* command;
    const char* source;
    int32_t status;
};

TEST_F(ShaderObjects, CompileStatusTellsACompiledShaderFromABrokenOne) {
    const StatusCase cases[] = {
        {"vertex", "CreateVertexShader", kVertexSource, 1},
        {"fragment", "CreateFragmentShader", kFragmentSource, 1},
        {"broken vertex", "CreateVertexShader", kBrokenSource, 0},
        {"fragment text in a vertex shader", "CreateVertexShader", kFragmentSource, 0},
    };
    for (const StatusCase& c : cases) {
        const int32_t shader = make(c.command);
        // Before any compile, the status must read 0, so the 1 after compiling comes from the
        // compile itself.
        EXPECT_EQ(0, shaderiv(shader, GL_COMPILE_STATUS)) << c.label << ": not compiled yet";
        compile(shader, c.source);
        EXPECT_EQ(c.status, shaderiv(shader, GL_COMPILE_STATUS)) << c.label;
        EXPECT_EQ(realgl::kNoError, realgl::glError()) << c.label;
    }
}

TEST_F(ShaderObjects, GetShaderivAnswersZeroForAPnameGlDoesNotKnow) {
    const int32_t shader = make("CreateFragmentShader");
    compile(shader, kFragmentSource);
    EXPECT_EQ(0, shaderiv(shader, 0x1234));
    EXPECT_EQ(realgl::leftForTheHost(realgl::kInvalidEnum), realgl::glError());
    EXPECT_EQ(0, shaderiv(shader, GL_DELETE_STATUS));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// ---------------------------------------------------------------------------------------------------------
// GetShaderSource

TEST_F(ShaderObjects, GetShaderSourceHandsBackExactlyTheSourceGlHolds) {
    // The sources cover CRLF line ends kept verbatim and a one-character source.
    const std::string sources[] = {
        "attribute vec4 p;",  // GL reports 18 for these 17 characters
        kVertexSource,
        "#version 110\r\n// kept as given\r\nvoid main(){}\r\n",
        "x",
    };
    for (const std::string& source : sources) {
        const int32_t shader = make("CreateVertexShader");
        call("ShaderSource", {Arg::integer(shader), Arg::text(source)});
        // GL's source length counts the terminating zero; for "x", that is 2.
        EXPECT_EQ(static_cast<int32_t>(source.size()) + 1, shaderiv(shader, GL_SHADER_SOURCE_LENGTH));

        const CallOutcome outcome = call("GetShaderSource", {Arg::integer(shader)});
        ASSERT_TRUE(outcome.stringResult.has_value()) << source;
        EXPECT_EQ(source, *outcome.stringResult);
        // The source comes back only as a string result, with no integer result alongside it.
        EXPECT_FALSE(outcome.intResult.has_value());
    }
    // The first shader is read again after the later ones were given their sources.
    EXPECT_EQ(18, shaderiv(shaders_.front(), GL_SHADER_SOURCE_LENGTH));
}

TEST_F(ShaderObjects, GetShaderSourceOfAShaderWithoutSourceHasNoResult) {
    const int32_t shader = make("CreateVertexShader");
    const CallOutcome outcome = call("GetShaderSource", {Arg::integer(shader)});
    // A shader that never had a source yields no result and sets no error flag.
    EXPECT_FALSE(outcome.stringResult.has_value());
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// ---------------------------------------------------------------------------------------------------------
// GetShaderInfoLog

TEST_F(ShaderObjects, GetShaderInfoLogOfAFailedCompileHandsBackTheWholeLog) {
    const int32_t shader = make("CreateVertexShader");
    compile(shader, kBrokenSource);
    ASSERT_EQ(0, shaderiv(shader, GL_COMPILE_STATUS));

    const CallOutcome outcome = call("GetShaderInfoLog", {Arg::integer(shader)});
    ASSERT_TRUE(outcome.stringResult.has_value());
    EXPECT_FALSE(outcome.stringResult->empty());
    // GL's log length counts the terminating zero, so it is one more than the returned text.
    EXPECT_EQ(shaderiv(shader, GL_INFO_LOG_LENGTH), static_cast<int32_t>(outcome.stringResult->size()) + 1);
    EXPECT_NE(std::string::npos, outcome.stringResult->find("undeclared_thing")) << *outcome.stringResult;
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// A name that is no shader must not reach the GL functions that would record an error for it.
TEST_F(ShaderObjects, TextCommandsOnANameThatIsNoShaderHaveNoResultAndLeaveNoGlError) {
    const CallOutcome program = call("glCreateProgram", {});
    ASSERT_TRUE(program.intResult.has_value());
    const int32_t deleted = make("CreateFragmentShader");
    call("glDeleteShader", {Arg::integer(deleted)});
    shaders_.clear();

    for (const char* command : {"GetShaderInfoLog", "GetShaderSource"}) {
        // The names tried are 0, a live program, a deleted shader, and a name no call here
        // created.
        for (const int32_t name : {0, *program.intResult, deleted, 0x7FFF0000}) {
            const CallOutcome outcome = call(command, {Arg::integer(name)});
            EXPECT_FALSE(outcome.stringResult.has_value()) << command << " " << name;
            EXPECT_EQ(realgl::kNoError, realgl::glError()) << command << " " << name;
        }
    }
    // This program was made with a raw call, so it is deleted here.
    call("glDeleteProgram", {Arg::integer(*program.intResult)});
}

}  // namespace

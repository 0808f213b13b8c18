// The program object commands through the built library on a real GL context: programs made from shaders
// compiled with the plugin's own commands, attached, linked, validated, used, listed, queried and deleted,
// and the info log of a link that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "real/real_gl.h"

namespace {

using refhost::Arg;
using refhost::CallOutcome;

constexpr int32_t kCompileStatus = 0x8B81;
constexpr int32_t kLinkStatus = 0x8B82;
constexpr int32_t kValidateStatus = 0x8B83;
constexpr int32_t kInfoLogLength = 0x8B84;
constexpr int32_t kAttachedShaders = 0x8B85;
constexpr realgl::GLenum kCurrentProgram = 0x8B8D;
constexpr realgl::GLenum kNoError = 0;
constexpr realgl::GLenum kInvalidEnum = 0x0500;
constexpr realgl::GLenum kInvalidValue = 0x0501;
constexpr realgl::GLenum kInvalidOperation = 0x0502;

// A value no handler writes, so an untouched variable or element is told apart from a written zero.
constexpr int32_t kUntouched = 0x5A5A5A5A;

constexpr char kVertexSource[] = "#version 110\nvoid main(){ gl_Position = gl_Vertex; }\n";
constexpr char kFragmentSource[] = "#version 110\nvoid main(){ gl_FragColor = vec4(0.25, 0.5, 1.0, 1.0); }\n";
// Compiles, but a vertex stage without main cannot be linked.
constexpr char kVertexWithoutMain[] = "#version 110\nvec4 place(){ return gl_Vertex; }\n";
// Compiles, but reads a varying no vertex shader writes.
constexpr char kFragmentReadingUnwrittenVarying[] =
    "#version 110\nvarying vec4 tint;\nvoid main(){ gl_FragColor = tint; }\n";

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "; ";
    return text;
}

class Programs : public realgl::RealGlTest {
protected:
    void TearDown() override {
        realgl::host().call("glUseProgram", {Arg::integer(0)});
        for (const int32_t program : programs_) realgl::host().call("glDeleteProgram", {Arg::integer(program)});
        for (const int32_t shader : shaders_) realgl::host().call("glDeleteShader", {Arg::integer(shader)});
        realgl::clearGlErrors();
    }

    CallOutcome call(const std::string& name, std::vector<Arg> args) {
        CallOutcome outcome = realgl::host().call(name, std::move(args));
        EXPECT_TRUE(outcome.found) << name;
        EXPECT_TRUE(outcome.violations.empty()) << name << ": " << joined(outcome.violations);
        return outcome;
    }

    // A shader of the kind `command` makes, given `source` and compiled; deleted when the test ends.
    int32_t compiled(const std::string& command, const std::string& source) {
        const CallOutcome made = call(command, {});
        EXPECT_TRUE(made.intResult.has_value()) << command;
        const int32_t shader = made.intResult.value_or(0);
        EXPECT_NE(0, shader) << command;
        if (shader != 0) shaders_.push_back(shader);
        call("ShaderSource", {Arg::integer(shader), Arg::text(source)});
        call("glCompileShader", {Arg::integer(shader)});
        int32_t status = kUntouched;
        call("glGetShaderiv", {Arg::integer(shader), Arg::integer(kCompileStatus), Arg::intVar(status)});
        EXPECT_EQ(1, status) << source;
        return shader;
    }

    // A new program, deleted when the test ends.
    int32_t program() {
        const CallOutcome made = call("glCreateProgram", {});
        EXPECT_TRUE(made.intResult.has_value());
        const int32_t name = made.intResult.value_or(0);
        EXPECT_NE(0, name);
        if (name != 0) programs_.push_back(name);
        return name;
    }

    // A program with `vertex` and `fragment` attached and linked.
    int32_t linked(int32_t vertex, int32_t fragment) {
        const int32_t name = program();
        call("glAttachShader", {Arg::integer(name), Arg::integer(vertex)});
        call("glAttachShader", {Arg::integer(name), Arg::integer(fragment)});
        call("glLinkProgram", {Arg::integer(name)});
        return name;
    }

    int32_t programiv(int32_t name, int32_t pname) {
        int32_t value = kUntouched;
        const CallOutcome outcome = call("glGetProgramiv", {Arg::integer(name), Arg::integer(pname), Arg::intVar(value)});
        EXPECT_FALSE(outcome.intResult.has_value());
        return value;
    }

    int32_t isProgram(int32_t name) {
        const CallOutcome outcome = call("glIsProgram", {Arg::integer(name)});
        EXPECT_TRUE(outcome.intResult.has_value());
        return outcome.intResult.value_or(-1);
    }

    // GetAttachedShaders into an array of `size` elements: the result, and the array afterwards in `shaders`.
    int32_t attached(int32_t name, int32_t size, std::vector<int32_t>& shaders) {
        shaders.assign(static_cast<std::size_t>(size), kUntouched);
        const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(name), Arg::intArray(shaders, {size})});
        EXPECT_TRUE(outcome.intResult.has_value());
        return outcome.intResult.value_or(-1);
    }

    std::vector<int32_t> programs_;
    std::vector<int32_t> shaders_;
};

// ---------------------------------------------------------------------------------------------------------
// A working program

TEST_F(Programs, ShadersCompiledByThePluginLinkValidateAndRun) {
    const int32_t vertex = compiled("CreateVertexShader", kVertexSource);
    const int32_t fragment = compiled("CreateFragmentShader", kFragmentSource);
    const int32_t name = linked(vertex, fragment);
    EXPECT_EQ(kNoError, realgl::glError());
    EXPECT_EQ(1, programiv(name, kLinkStatus));

    call("glValidateProgram", {Arg::integer(name)});
    EXPECT_EQ(1, programiv(name, kValidateStatus));

    call("glUseProgram", {Arg::integer(name)});
    EXPECT_EQ(name, realgl::glInteger(kCurrentProgram));
    call("glUseProgram", {Arg::integer(0)});
    EXPECT_EQ(0, realgl::glInteger(kCurrentProgram));
    EXPECT_EQ(kNoError, realgl::glError());
}

TEST_F(Programs, GetAttachedShadersListsBothShadersAndLeavesTheRestOfTheArray) {
    const int32_t vertex = compiled("CreateVertexShader", kVertexSource);
    const int32_t fragment = compiled("CreateFragmentShader", kFragmentSource);
    const int32_t name = linked(vertex, fragment);

    std::vector<int32_t> shaders;
    EXPECT_EQ(2, attached(name, 4, shaders));
    std::vector<int32_t> listed(shaders.begin(), shaders.begin() + 2);
    std::sort(listed.begin(), listed.end());
    std::vector<int32_t> expected = {vertex, fragment};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, listed);
    EXPECT_EQ(kUntouched, shaders[2]);
    EXPECT_EQ(kUntouched, shaders[3]);
    EXPECT_EQ(2, programiv(name, kAttachedShaders));
    EXPECT_EQ(kNoError, realgl::glError());
}

TEST_F(Programs, GetAttachedShadersIntoAOneElementArrayWritesOneNameAndAnswersTheFullCount) {
    const int32_t vertex = compiled("CreateVertexShader", kVertexSource);
    const int32_t fragment = compiled("CreateFragmentShader", kFragmentSource);
    const int32_t name = linked(vertex, fragment);

    std::vector<int32_t> shaders;
    EXPECT_EQ(2, attached(name, 1, shaders));
    ASSERT_EQ(1u, shaders.size());
    EXPECT_TRUE(shaders[0] == vertex || shaders[0] == fragment) << shaders[0];
    EXPECT_EQ(kNoError, realgl::glError());
}

TEST_F(Programs, GetAttachedShadersOfAProgramWithNoneAttachedAnswersZero) {
    const int32_t name = program();
    std::vector<int32_t> shaders;
    EXPECT_EQ(0, attached(name, 3, shaders));
    EXPECT_EQ((std::vector<int32_t>{kUntouched, kUntouched, kUntouched}), shaders);
    EXPECT_EQ(kNoError, realgl::glError());
}

TEST_F(Programs, GetAttachedShadersOfANameThatIsNoProgramAnswersZeroAndRecordsNoError) {
    const int32_t shader = compiled("CreateVertexShader", kVertexSource);
    for (const int32_t name : {0, shader}) {
        std::vector<int32_t> shaders;
        EXPECT_EQ(0, attached(name, 2, shaders)) << name;
        EXPECT_EQ((std::vector<int32_t>{kUntouched, kUntouched}), shaders) << name;
        EXPECT_EQ(kNoError, realgl::glError()) << name;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Attach and detach

TEST_F(Programs, AttachAndDetachReadTheShaderFirstAndReachGlAsProgramThenShader) {
    const int32_t vertex = compiled("CreateVertexShader", kVertexSource);
    const int32_t fragment = compiled("CreateFragmentShader", kFragmentSource);
    const int32_t name = program();

    for (const int32_t shader : {vertex, fragment}) {
        const CallOutcome outcome = call("glAttachShader", {Arg::integer(name), Arg::integer(shader)});
        EXPECT_EQ((std::vector<std::string>{"GetIntParam(1)", "GetIntParam(2)"}), outcome.trace);
    }
    // GL refuses the names the other way round, so no error means program and shader arrived in place.
    EXPECT_EQ(kNoError, realgl::glError());
    EXPECT_EQ(2, programiv(name, kAttachedShaders));

    const CallOutcome detached = call("glDetachShader", {Arg::integer(name), Arg::integer(vertex)});
    EXPECT_EQ((std::vector<std::string>{"GetIntParam(1)", "GetIntParam(2)"}), detached.trace);
    EXPECT_EQ(kNoError, realgl::glError());

    std::vector<int32_t> shaders;
    EXPECT_EQ(1, attached(name, 2, shaders));
    EXPECT_EQ((std::vector<int32_t>{fragment, kUntouched}), shaders);
}

// ---------------------------------------------------------------------------------------------------------
// Testing, querying, deleting

TEST_F(Programs, IsProgramKnowsOnlyLivePrograms) {
    const int32_t shader = compiled("CreateFragmentShader", kFragmentSource);
    const int32_t name = program();
    EXPECT_EQ(1, isProgram(name));
    EXPECT_EQ(0, isProgram(0));
    EXPECT_EQ(0, isProgram(shader));

    call("glDeleteProgram", {Arg::integer(name)});
    programs_.clear();
    EXPECT_EQ(0, isProgram(name));
    EXPECT_EQ(kNoError, realgl::glError());
}

TEST_F(Programs, CreateProgramMakesDistinctNames) {
    const int32_t first = program();
    const int32_t second = program();
    EXPECT_NE(first, second);
    EXPECT_EQ(1, isProgram(first));
    EXPECT_EQ(1, isProgram(second));
}

TEST_F(Programs, GetProgramivOfAnUnknownPnameHandsBackZero) {
    const int32_t name = program();
    EXPECT_EQ(0, programiv(name, 0x1234));
    EXPECT_EQ(kInvalidEnum, realgl::glError());
    EXPECT_EQ(0, programiv(name, kLinkStatus));
    EXPECT_EQ(kNoError, realgl::glError());
}

// ---------------------------------------------------------------------------------------------------------
// Info log

struct FailedLinkCase {
    const char* label;
    const char* vertexSource;
    const char* fragmentSource;
};

void PrintTo(const FailedLinkCase& c, std::ostream* os) { *os << c.label; }

class FailedLink : public Programs, public ::testing::WithParamInterface<FailedLinkCase> {};

TEST_P(FailedLink, LeavesALogAsLongAsGlSays) {
    const FailedLinkCase& c = GetParam();
    const int32_t vertex = compiled("CreateVertexShader", c.vertexSource);
    const int32_t fragment = compiled("CreateFragmentShader", c.fragmentSource);
    const int32_t name = linked(vertex, fragment);
    ASSERT_EQ(0, programiv(name, kLinkStatus));

    const int32_t length = programiv(name, kInfoLogLength);
    ASSERT_GT(length, 1);
    const CallOutcome outcome = call("GetProgramInfoLog", {Arg::integer(name)});
    ASSERT_TRUE(outcome.stringResult.has_value());
    // GL's length counts the terminating zero.
    EXPECT_EQ(static_cast<std::size_t>(length - 1), outcome.stringResult->size()) << *outcome.stringResult;
    EXPECT_EQ(kNoError, realgl::glError());
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FailedLink,
    ::testing::Values(FailedLinkCase{"VertexWithoutMain", kVertexWithoutMain, kFragmentSource},
                      FailedLinkCase{"UnwrittenVarying", kVertexSource, kFragmentReadingUnwrittenVarying}),
    [](const ::testing::TestParamInfo<FailedLinkCase>& info) { return std::string(info.param.label); });

TEST_F(Programs, GetProgramInfoLogOfANameThatIsNoProgramHasNoResultAndRecordsGlsError) {
    const int32_t shader = compiled("CreateVertexShader", kVertexSource);
    struct Case {
        int32_t name;
        realgl::GLenum error;
    };
    for (const Case c : {Case{0, kInvalidValue}, Case{shader, kInvalidOperation}}) {
        const CallOutcome outcome = call("GetProgramInfoLog", {Arg::integer(c.name)});
        EXPECT_FALSE(outcome.stringResult.has_value()) << c.name;
        EXPECT_EQ(c.error, realgl::glError()) << c.name;
        EXPECT_EQ(kNoError, realgl::glError()) << c.name;
    }
}

}  // namespace

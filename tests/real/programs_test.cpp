// The program object commands through the built library on a real GL context: programs made from shaders
// compiled with the plugin's own commands, attached, linked, validated, used, listed, queried and deleted,
// and the info log of a link that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "real/host_program.h"
#include "real/real_gl.h"

namespace {

using namespace hostprogram;

constexpr char kVertexSource[] = "#version 110\nvoid main(){ gl_Position = gl_Vertex; }\n";
constexpr char kFragmentSource[] = "#version 110\nvoid main(){ gl_FragColor = vec4(0.25, 0.5, 1.0, 1.0); }\n";
// Compiles, but a vertex stage without main cannot be linked.
constexpr char kVertexWithoutMain[] = "#version 110\nvec4 place(){ return gl_Vertex; }\n";
// Compiles, but reads a varying no vertex shader writes.
constexpr char kFragmentReadingUnwrittenVarying[] =
    "#version 110\nvarying vec4 tint;\nvoid main(){ gl_FragColor = tint; }\n";

class Programs : public ObjectTest {
protected:
    struct Linked {
        int32_t vertex;
        int32_t fragment;
        int32_t program;
    };

    // A program with a vertex and a fragment shader, compiled from the two sources, attached and linked.
    Linked linkedFrom(const char* vertexSource, const char* fragmentSource) {
        // A braced initializer runs left to right, so the vertex shader is compiled first, then
        // the fragment shader, then the program is created.
        Linked made{compiled("CreateVertexShader", vertexSource), compiled("CreateFragmentShader", fragmentSource),
                    program()};
        call("glAttachShader", {Arg::integer(made.program), Arg::integer(made.vertex)});
        call("glAttachShader", {Arg::integer(made.program), Arg::integer(made.fragment)});
        // The link status is left for the caller to check: the working tests expect GL_LINK_STATUS
        // 1 and FailedLink expects 0.
        call("glLinkProgram", {Arg::integer(made.program)});
        return made;
    }

    // GetAttachedShaders into an array of `size` elements: the result, and the array afterwards in `shaders`.
    int32_t attached(int32_t name, int32_t size, std::vector<int32_t>& shaders) {
        // Filling with kUntouched first makes any element GL did not write show up as kUntouched
        // afterwards.
        shaders.assign(static_cast<std::size_t>(size), kUntouched);
        const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(name), Arg::intArray(shaders, {size})});
        EXPECT_TRUE(outcome.intResult.has_value());
        // A missing integer result has already failed the EXPECT_TRUE above; -1 then also fails
        // whatever count the caller expects.
        return outcome.intResult.value_or(-1);
    }
};

// ---------------------------------------------------------------------------------------------------------
// A working program

TEST_F(Programs, ShadersCompiledByThePluginLinkValidateAndRun) {
    const auto [vertex, fragment, name] = linkedFrom(kVertexSource, kFragmentSource);
    // Compiling, attaching and linking two good sources must leave no error flag, so nothing on
    // the way was refused.
    EXPECT_EQ(realgl::kNoError, realgl::glError());
    EXPECT_EQ(1, programiv(name, GL_LINK_STATUS));

    // Validation needs the program linked, which the link status check above confirms.
    call("glValidateProgram", {Arg::integer(name)});
    EXPECT_EQ(1, programiv(name, GL_VALIDATE_STATUS));

    call("glUseProgram", {Arg::integer(name)});
    // The program in use is read straight from GL, because the plugin has no command for it.
    EXPECT_EQ(name, realgl::glInteger(realgl::kCurrentProgram));
    // The context is shared by every test in the program, so the program in use is put back to 0
    // rather than left for the next test.
    call("glUseProgram", {Arg::integer(0)});
    EXPECT_EQ(0, realgl::glInteger(realgl::kCurrentProgram));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

TEST_F(Programs, GetAttachedShadersListsBothShadersAndLeavesTheRestOfTheArray) {
    const auto [vertex, fragment, name] = linkedFrom(kVertexSource, kFragmentSource);

    std::vector<int32_t> shaders;
    // GL may list the names in either order, so the first two slots and the expected pair are both
    // sorted before comparing.
    EXPECT_EQ(2, attached(name, 4, shaders));
    std::vector<int32_t> listed(shaders.begin(), shaders.begin() + 2);
    std::sort(listed.begin(), listed.end());
    std::vector<int32_t> expected = {vertex, fragment};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, listed);
    // With 2 shaders and room for 4, slots 2 and 3 must still hold kUntouched.
    EXPECT_EQ(kUntouched, shaders[2]);
    EXPECT_EQ(kUntouched, shaders[3]);
    // The program's own count agrees with what GetAttachedShaders answered.
    EXPECT_EQ(2, programiv(name, GL_ATTACHED_SHADERS));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

TEST_F(Programs, GetAttachedShadersIntoAOneElementArrayWritesOneNameAndAnswersTheFullCount) {
    const auto [vertex, fragment, name] = linkedFrom(kVertexSource, kFragmentSource);

    std::vector<int32_t> shaders;
    // Room for one name: exactly one of the two is written, yet the answer is the full count, 2.
    EXPECT_EQ(2, attached(name, 1, shaders));
    ASSERT_EQ(1u, shaders.size());
    EXPECT_TRUE(shaders[0] == vertex || shaders[0] == fragment) << shaders[0];
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

TEST_F(Programs, GetAttachedShadersOfAProgramWithNoneAttachedAnswersZero) {
    const int32_t name = program();
    std::vector<int32_t> shaders;
    // With nothing attached, the answer is 0 and all three slots keep kUntouched.
    EXPECT_EQ(0, attached(name, 3, shaders));
    EXPECT_EQ((std::vector<int32_t>{kUntouched, kUntouched, kUntouched}), shaders);
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

TEST_F(Programs, GetAttachedShadersOfANameThatIsNoProgramAnswersZeroAndRecordsNoError) {
    const int32_t shader = compiled("CreateVertexShader", kVertexSource);
    // Neither 0 nor a shader name is a program; the test expects no error flag with either plugin,
    // unlike GetProgramInfoLog further down, where GL's error is left for the host.
    for (const int32_t name : {0, shader}) {
        std::vector<int32_t> shaders;
        EXPECT_EQ(0, attached(name, 2, shaders)) << name;
        EXPECT_EQ((std::vector<int32_t>{kUntouched, kUntouched}), shaders) << name;
        EXPECT_EQ(realgl::kNoError, realgl::glError()) << name;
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
        // The trace lists the argument reads the plugin made, in order; each attach must show the
        // same two reads.
        EXPECT_EQ((std::vector<std::string>{"GetIntParam(1)", "GetIntParam(2)"}), outcome.trace);
    }
    // GL refuses the names the other way round, so no error means program and shader arrived in place.
    EXPECT_EQ(realgl::kNoError, realgl::glError());
    EXPECT_EQ(2, programiv(name, GL_ATTACHED_SHADERS));

    const CallOutcome detached = call("glDetachShader", {Arg::integer(name), Arg::integer(vertex)});
    // Detach makes the same two reads in the same order as attach.
    EXPECT_EQ((std::vector<std::string>{"GetIntParam(1)", "GetIntParam(2)"}), detached.trace);
    EXPECT_EQ(realgl::kNoError, realgl::glError());

    std::vector<int32_t> shaders;
    EXPECT_EQ(1, attached(name, 2, shaders));
    // Once the vertex shader is detached, only the fragment shader is listed, in the first slot,
    // and the count is 1.
    EXPECT_EQ((std::vector<int32_t>{fragment, kUntouched}), shaders);
}

// ---------------------------------------------------------------------------------------------------------
// Testing, querying, deleting

TEST_F(Programs, IsProgramKnowsOnlyLivePrograms) {
    const int32_t shader = compiled("CreateFragmentShader", kFragmentSource);
    const int32_t name = program();
    EXPECT_EQ(1, isProgram(name));
    // Neither 0 nor a shader name counts as a program.
    EXPECT_EQ(0, isProgram(0));
    EXPECT_EQ(0, isProgram(shader));

    call("glDeleteProgram", {Arg::integer(name)});
    programs_.clear();
    // The program was neither in use nor holding shaders, so GL frees it at once and the name is
    // no longer a program.
    EXPECT_EQ(0, isProgram(name));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

TEST_F(Programs, CreateProgramMakesDistinctNames) {
    const int32_t first = program();
    const int32_t second = program();
    // Two creations in a row must hand out two different names, and both must be live programs.
    EXPECT_NE(first, second);
    EXPECT_EQ(1, isProgram(first));
    EXPECT_EQ(1, isProgram(second));
}

TEST_F(Programs, GetProgramivOfAnUnknownPnameHandsBackZero) {
    const int32_t name = program();
    // GL refuses this pname; the plugin answers 0, and the flag GL sets is left for the host only
    // by the unchecked plugin.
    EXPECT_EQ(0, programiv(name, 0x1234));
    EXPECT_EQ(realgl::leftForTheHost(realgl::kInvalidEnum), realgl::glError());
    // A program that was never linked reports link status 0, and the next read shows the refused
    // pname set only one flag.
    EXPECT_EQ(0, programiv(name, GL_LINK_STATUS));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// ---------------------------------------------------------------------------------------------------------
// Info log

struct FailedLinkCase {
    const char* label;
    const char* vertexSource;
    const char* fragmentSource;
};

// With this overload, GoogleTest prints a case by its label rather than as raw bytes.
void PrintTo(const FailedLinkCase& c, std::ostream* os) { *os << c.label; }

// The parameterised suite reuses the Programs fixture, so linkedFrom and programiv are available
// to it.
class FailedLink : public Programs, public ::testing::WithParamInterface<FailedLinkCase> {};

TEST_P(FailedLink, LeavesALogAsLongAsGlSays) {
    const FailedLinkCase& c = GetParam();
    const int32_t name = linkedFrom(c.vertexSource, c.fragmentSource).program;
    ASSERT_EQ(0, programiv(name, GL_LINK_STATUS));

    const int32_t length = programiv(name, GL_INFO_LOG_LENGTH);
    // The length counts the terminating zero, so a value above 1 means the log has at least one
    // character.
    ASSERT_GT(length, 1);
    const CallOutcome outcome = call("GetProgramInfoLog", {Arg::integer(name)});
    ASSERT_TRUE(outcome.stringResult.has_value());
    // GL's length counts the terminating zero.
    EXPECT_EQ(static_cast<std::size_t>(length - 1), outcome.stringResult->size()) << *outcome.stringResult;
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// The name generator takes each label as the parameter name, giving for example
// Programs/FailedLink.LeavesALogAsLongAsGlSays/VertexWithoutMain.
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
    // GL refuses 0 with INVALID_VALUE and a shader name with INVALID_OPERATION, because a shader
    // is not a program.
    for (const Case c : {Case{0, realgl::kInvalidValue}, Case{shader, realgl::kInvalidOperation}}) {
        const CallOutcome outcome = call("GetProgramInfoLog", {Arg::integer(c.name)});
        EXPECT_FALSE(outcome.stringResult.has_value()) << c.name;
        EXPECT_EQ(realgl::leftForTheHost(c.error), realgl::glError()) << c.name;
        // A second read must find nothing, so each refused call set exactly one flag.
        EXPECT_EQ(realgl::kNoError, realgl::glError()) << c.name;
    }
}

}  // namespace

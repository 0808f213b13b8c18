// Right blame: what GL's error flag holds before a command was left by the host's own GL calls and is said
// to be found before it; what it holds after is the command's. The flag is read until it is clear, however
// long GL keeps answering errors, and the host finds it clear.
#include "unit/checked/checked_fixture.h"

namespace {

using namespace checkedtest;

class Blame : public CheckedTest {};

TEST_F(Blame, ErrorsBeforeAndAfterTheCommandAreToldApart) {
    errors() = {kInvalidEnum, 0, kInvalidValue};
    call("glUseProgram", {Arg::integer(123456)});
    EXPECT_EQ((std::vector<std::string>{
                  "kestrano_glsl: glUseProgram(program=123456): GL_INVALID_ENUM before the command: left by the host's "
                  "own GL calls since the plugin's last command",
                  "kestrano_glsl: glUseProgram(program=123456): GL_INVALID_VALUE: program=123456 names no shader or "
                  "program: it was never made, or has been deleted",
              }),
              messages());
    EXPECT_TRUE(errors().empty());
}

TEST_F(Blame, AnErrorLeftBeforeACommandThatWorksIsTheHostsAlone) {
    errors() = {kInvalidOperation, kInvalidEnum};
    call("glUniform4f", {Arg::integer(2), Arg::real(1), Arg::real(0), Arg::real(0), Arg::real(1)});
    EXPECT_EQ((std::vector<std::string>{
                  "kestrano_glsl: glUniform4f(location=2, 1, 0, 0, 1): GL_INVALID_OPERATION before the command: left "
                  "by the host's own GL calls since the plugin's last command",
                  "kestrano_glsl: glUniform4f(location=2, 1, 0, 0, 1): GL_INVALID_ENUM before the command: left by "
                  "the host's own GL calls since the plugin's last command",
              }),
              messages());
    EXPECT_EQ(1u, FakeGl::instance().callsTo("glUniform4f").size());
}

// A GL whose flag never clears (a lost context) is read a bounded number of times: the command still runs
// once, the host still gets its result, and the same fault is written once.
TEST_F(Blame, AFlagThatNeverClearsIsReadABoundedNumberOfTimes) {
    FakeGl::instance().on("glGetError", [](const FakeCall&) { return 0x0507; });
    FakeGl::instance().on("glIsProgram", [](const FakeCall&) { return 1; });
    const CallOutcome outcome = call("glIsProgram", {Arg::integer(3)});
    EXPECT_EQ(1, outcome.intResult);
    EXPECT_EQ(1u, FakeGl::instance().callsTo("glIsProgram").size());
    EXPECT_LE(FakeGl::instance().callsTo("glGetError").size(), 24u);
    EXPECT_EQ((std::vector<std::string>{
                  "kestrano_glsl: glIsProgram(program=3): GL_CONTEXT_LOST before the command: left by the host's own "
                  "GL calls since the plugin's last command",
                  "kestrano_glsl: glIsProgram(program=3): GL_CONTEXT_LOST",
              }),
              messages());
}

// No error, no silent failure: the two readings of the flag are all the checked plugin adds to the GL calls.
TEST_F(Blame, ACommandThatWorksCostsTwoReadingsOfTheFlag) {
    call("glUniform4f", {Arg::integer(2), Arg::real(1), Arg::real(0), Arg::real(0), Arg::real(1)});
    std::vector<std::string> names;
    for (const FakeCall& c : FakeGl::instance().calls()) names.push_back(c.name);
    EXPECT_EQ((std::vector<std::string>{"glGetError", "glUniform4f", "glGetError"}), names);
    EXPECT_EQ(std::vector<std::string>{}, messages());
}

// Without OpenGL 1.1's error flag there is nothing to check with: the commands are the plugin's alone. (On
// Windows the flag is the GL library's own export, which is always there.)
#if !defined(_WIN32)
TEST_F(Blame, WithoutTheErrorFlagTheCommandsRunUnchecked) {
    FakeGl::instance().remove("glGetError");
    ASSERT_FALSE(kestrano::checked::resolveCheckFunctions(FakeGl::resolve));
    call("glUniform1f", {Arg::integer(-1), Arg::real(0.5)});
    std::vector<std::string> names;
    for (const FakeCall& c : FakeGl::instance().calls()) names.push_back(c.name);
    EXPECT_EQ((std::vector<std::string>{"glUniform1f"}), names);
    EXPECT_EQ(std::vector<std::string>{}, messages());
}
#endif

}  // namespace

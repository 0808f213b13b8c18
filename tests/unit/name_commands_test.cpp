// The commands that take one object name and hand nothing back, of every family ("glDeleteShader",
// "glLinkProgram", ...): GL receives the name as the same 32-bit pattern, and the command reads nothing else.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "unit/fake_gl_commands.h"

namespace {

using namespace fakegl;

// `received` is the name as GL sees it: the same 32-bit pattern, unsigned.
struct NameCase {
    // The command name handed to call(); in every case listed here it is the same text as
    // entryPoint.
    const char* command;
    // The fake GL function that the single recorded call must name.
    const char* entryPoint;
    // The integer the caller passes as the command's one parameter.
    int32_t argument;
    int64_t received;
};

// Lets gtest label a failing instance by its call, for example glCompileShader(-1).
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.command << "(" << c.argument << ")";
}

class NameCommands : public CommandTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameCommands, PassTheNameUnchangedAndHandNothingBack) {
    const NameCase& c = GetParam();
    const CallOutcome outcome = call(c.command, {Arg::integer(c.argument)});

    const auto& calls = FakeGl::instance().calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(std::string(c.entryPoint), calls[0].name);
    // integers() widens the recorded arguments to int64, so a name that was sign-extended would
    // show as -1 instead of the expected 4294967295.
    EXPECT_EQ(std::vector<int64_t>{c.received}, integers(calls[0]));
    EXPECT_FALSE(outcome.intResult.has_value());
    EXPECT_FALSE(outcome.stringResult.has_value());
    // The trace holds one read of parameter 1 and nothing else: no other parameter is read and no
    // result is set.
    EXPECT_EQ(std::vector<std::string>{"GetIntParam(1)"}, outcome.trace);
}

// Besides ordinary names, each family covers 0 and the two sign-bit patterns: -1 must arrive as
// 0xFFFFFFFF and INT32_MIN as 0x80000000.
INSTANTIATE_TEST_SUITE_P(Shaders, NameCommands,
                         ::testing::Values(NameCase{"glDeleteShader", "glDeleteShader", 7, 7},
                                           NameCase{"glCompileShader", "glCompileShader", 3, 3},
                                           NameCase{"glDeleteShader", "glDeleteShader", 0, 0},
                                           NameCase{"glCompileShader", "glCompileShader", -1, 0xFFFFFFFF},
                                           NameCase{"glDeleteShader", "glDeleteShader", INT32_MIN, 0x80000000}));

INSTANTIATE_TEST_SUITE_P(Programs, NameCommands,
                         ::testing::Values(NameCase{"glDeleteProgram", "glDeleteProgram", 7, 7},
                                           NameCase{"glValidateProgram", "glValidateProgram", 12, 12},
                                           NameCase{"glLinkProgram", "glLinkProgram", 3, 3},
                                           NameCase{"glUseProgram", "glUseProgram", 5, 5},
                                           NameCase{"glUseProgram", "glUseProgram", 0, 0},
                                           NameCase{"glLinkProgram", "glLinkProgram", -1, 0xFFFFFFFF},
                                           NameCase{"glDeleteProgram", "glDeleteProgram", INT32_MIN, 0x80000000}));

}  // namespace

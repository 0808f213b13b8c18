// Faults the call fuzzer found, kept as tests over the fake GL: blocks the plugin handed GL that did not
// start as zeros. Their inputs stay in fuzz/corpus too.
#include <cstdint>
#include <string>
#include <vector>

#include "unit/fake_gl_commands.h"

namespace {

using namespace fakegl;

class FuzzFindings : public CommandTest {};

// Fills the stack below the caller with non-zero bytes, so that a block the handler leaves uncleared shows.
__attribute__((noinline)) void dirtyTheStack() {
    volatile char block[64 * 1024];
    for (char& byte : const_cast<char(&)[sizeof(block)]>(block)) byte = 'x';
}

// A GL that lists no shader writes no count: the count must have started as zero, so the command answers
// 0 and leaves the caller's array alone (it answered the capacity and wrote zeros before).
TEST_F(FuzzFindings, GetAttachedShadersWithAGlThatWritesNoCountAnswersZero) {
    std::vector<int32_t> countOnEntry;
    FakeGl::instance().on("glIsProgram", [](const FakeCall&) { return 1; });
    FakeGl::instance().on("glGetProgramiv", [](const FakeCall& c) {
        if (c.args.at(1).i == GL_ATTACHED_SHADERS) *c.pointer<int32_t>(2) = 3;
        return 0;
    });
    FakeGl::instance().on("glGetAttachedShaders", [&](const FakeCall& c) {
        countOnEntry.push_back(*c.pointer<int32_t>(2));
        return 0;
    });
    install();
    std::vector<int32_t> shaders(3, kUntouched);
    const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(7), Arg::intArray(shaders, {3})});

    EXPECT_EQ(std::vector<int32_t>{0}, countOnEntry);
    EXPECT_EQ(0, outcome.intResult);
    EXPECT_EQ(std::vector<int32_t>(3, kUntouched), shaders);
}

// Mesa looks at the first byte of the name block even when told it has no room: whatever bufSize the
// caller passed, that byte is a zero, and the caller gets an empty name.
TEST_F(FuzzFindings, ActiveVariableNameBlockIsAnEmptyStringWithNoRoom) {
    const char* const commands[] = {"glGetActiveUniform", "glGetActiveAttrib"};
    const int32_t bufSizes[] = {0, -1, -2147483647 - 1};
    for (const char* command : commands) {
        for (const int32_t bufSize : bufSizes) {
            SCOPED_TRACE(std::string(command) + " " + std::to_string(bufSize));
            FakeGl::instance().reset();
            std::vector<int> firstByte;
            std::vector<int64_t> roomGiven;
            FakeGl::instance().on(command, [&](const FakeCall& c) {
                roomGiven.push_back(c.args.at(2).i);
                firstByte.push_back(*c.pointer<char>(6));
                *c.pointer<int32_t>(4) = 1;
                return 0;
            });
            install();
            int32_t length = kUntouched, size = kUntouched, type = kUntouched;
            std::string name = "stale";
            dirtyTheStack();
            call(command, {Arg::integer(5), Arg::integer(0), Arg::integer(bufSize), Arg::intVar(length),
                           Arg::intVar(size), Arg::intVar(type), Arg::textVar(name, 16)});
            EXPECT_EQ(std::vector<int64_t>{0}, roomGiven);
            EXPECT_EQ(std::vector<int>{0}, firstByte);
            EXPECT_EQ(0, length);
            EXPECT_EQ(1, size);
            EXPECT_EQ("", name);
        }
    }
}

}  // namespace

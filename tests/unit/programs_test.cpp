// The program object commands over the recording fake GL: which GL function each command reaches, with
// which arguments, in which order the parameters are read, and what comes back to the caller.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "unit/fake_gl_commands.h"

namespace {

using namespace fakegl;

// The tests below use CommandTest's helpers (call, install, integers, traced and the expect
// checks); the subclass only gives the program tests their own suite name.
class ProgramCommands : public CommandTest {};

// ---------------------------------------------------------------------------------------------------------
// Create and test

TEST_F(ProgramCommands, CreateProgramReturnsGlsNameAsTheSame32BitPattern) {
    // created is what the fake glCreateProgram answers, widened to int64; result is what the
    // caller must get back as int32.
    struct Case {
        int64_t created;
        int32_t result;
    };
    // 0x80000001 is above INT32_MAX, so the same 32 bits read as signed give INT32_MIN + 1, that
    // is -2147483647.
    for (const Case c : {Case{1, 1}, Case{42, 42}, Case{0, 0}, Case{0x80000001, INT32_MIN + 1}}) {
        // Each case resets the fake, so the handler and the count of glCreateProgram calls belong
        // to this case alone.
        FakeGl::instance().reset();
        // Capturing c by reference is enough, because the handler only runs inside this
        // iteration's call.
        FakeGl::instance().on("glCreateProgram", [&](const FakeCall&) { return c.created; });
        install();
        const CallOutcome outcome = call("glCreateProgram", {});
        EXPECT_EQ(1u, FakeGl::instance().callsTo("glCreateProgram").size());
        ASSERT_TRUE(outcome.intResult.has_value());
        EXPECT_EQ(c.result, *outcome.intResult) << c.created;
    }
}

TEST_F(ProgramCommands, IsProgramAnswersOneOrZeroFromTheLowEightBits) {
    // Each pair is GL's answer and the expected result. Only the low byte decides, so 0x100 gives
    // 0 while 0x101 and 0xFF give 1.
    expectAnswers("glIsProgram", {{1, 1}, {0, 0}, {0x2A, 1}, {0xFF, 1}, {0x100, 0}, {0x101, 1}});
}

// ---------------------------------------------------------------------------------------------------------
// Attach and detach

class ProgramShaderCommands : public ProgramCommands, public ::testing::WithParamInterface<const char*> {};

// Parameter indices count from the last argument: index 1 is the shader 11 and index 2 is the
// program 4, yet GL must still receive 4 then 11.
TEST_P(ProgramShaderCommands, ReadTheShaderFirstAndPassProgramThenShader) {
    const std::string command = GetParam();
    const CallOutcome outcome = call(command, {Arg::integer(4), Arg::integer(11)});

    const auto& calls = FakeGl::instance().calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(command, calls[0].name);
    EXPECT_EQ((std::vector<int64_t>{4, 11}), integers(calls[0]));
    // The order of the two reads is part of what is checked here, not only their values.
    EXPECT_EQ((std::vector<std::string>{"GetIntParam(1)", "GetIntParam(2)"}), outcome.trace);
    EXPECT_FALSE(outcome.intResult.has_value());
}

// Both commands take the same two arguments, so one test body covers them.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramShaderCommands, ::testing::Values("glAttachShader", "glDetachShader"));

// ---------------------------------------------------------------------------------------------------------
// glGetProgramiv

TEST_F(ProgramCommands, GetProgramivReadsPnameBeforeProgramAndPassesThemInGlsOrder) {
    // GL_LINK_STATUS serves as an ordinary pname for the read-order check.
    expectQueryReadsPnameFirst("glGetProgramiv", GL_LINK_STATUS);
}

TEST_F(ProgramCommands, GetProgramivHandsBackOnlyTheFirstOfTheValuesGlWrites) {
    // The fake writes three values, but the caller must see only the first, 64.
    expectQueryHandsBackTheFirst("glGetProgramiv", 0x8D36, {64, -5, 1000}, 64);
}

TEST_F(ProgramCommands, GetProgramivOfAPnameGlWritesNothingForHandsBackZero) {
    expectQueryOfUnknownPnameHandsBackZero("glGetProgramiv");
}

// ---------------------------------------------------------------------------------------------------------
// GetAttachedShaders

// A fake program `program` with `names` attached: glIsProgram knows only it, glGetProgramiv reports the count
// (or `reportedCount`), glGetAttachedShaders writes as many names as it is allowed and reports the count.
struct AttachedFake {
    // The one name glIsProgram accepts; every other name is answered as no program.
    int64_t program = 0;
    // The attached shader names, in GL's order.
    std::vector<int32_t> names;
    int32_t reportedCount = -1;  // what glGetProgramiv answers; the number of names when negative

    // The handlers capture a copy, self, because install() is called on temporaries such as
    // AttachedFake{5, c.attached}, which are gone before the command runs.
    void install() const {
        FakeGl& fake = FakeGl::instance();
        const AttachedFake self = *this;
        fake.on("glIsProgram", [self](const FakeCall& c) { return c.args.at(0).i == self.program ? 1 : 0; });
        fake.on("glGetProgramiv", [self](const FakeCall& c) {
            // Only the attached-shader count is answered; for any other pname the output is left
            // as the command passed it.
            if (c.args.at(1).i == GL_ATTACHED_SHADERS)
                *c.pointer<int32_t>(2) =
                    self.reportedCount < 0 ? static_cast<int32_t>(self.names.size()) : self.reportedCount;
            return 0;
        });
        fake.on("glGetAttachedShaders", [self](const FakeCall& c) {
            // maxCount is the room the command offers. Like GL, the fake writes the smaller of
            // that room and the list, so room 2 with three names writes two names and reports 2.
            const auto maxCount = static_cast<std::size_t>(c.args.at(1).i);
            const std::size_t n = std::min(maxCount, self.names.size());
            // Argument 3 is the names block and argument 2 the count GL writes back.
            std::memcpy(c.pointer<int32_t>(3), self.names.data(), n * sizeof(int32_t));
            *c.pointer<int32_t>(2) = static_cast<int32_t>(n);
            return 0;
        });
    }
};

struct AttachedCase {
    // Names the instance through the lambda at the end of INSTANTIATE_TEST_SUITE_P.
    const char* label;
    std::vector<int32_t> attached;
    // The length of the caller's array, which is also passed as its one dimension.
    int32_t arraySize;
    // The caller's array afterwards, with kUntouched wherever the command must not write.
    std::vector<int32_t> expectedArray;
};

void PrintTo(const AttachedCase& c, std::ostream* os) { *os << c.label; }

class GetAttachedShadersCases : public ProgramCommands, public ::testing::WithParamInterface<AttachedCase> {};

// Program 5 matches the AttachedFake, so glIsProgram accepts it and the listing goes ahead.
TEST_P(GetAttachedShadersCases, WritesAtMostTheArraySizeInGlsOrderAndAnswersGlsCount) {
    const AttachedCase& c = GetParam();
    AttachedFake{5, c.attached}.install();
    install();
    // Every slot starts as kUntouched, so any slot the command leaves alone stays recognisable.
    std::vector<int32_t> shaders(static_cast<std::size_t>(c.arraySize), kUntouched);
    const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(5), Arg::intArray(shaders, {c.arraySize})});

    ASSERT_TRUE(outcome.intResult.has_value());
    // The answer is the number attached, not the number copied: ArraySmallerThanList answers 3
    // while writing only 31 and 17.
    EXPECT_EQ(static_cast<int32_t>(c.attached.size()), *outcome.intResult);
    EXPECT_EQ(c.expectedArray, shaders);
    // The command learns the caller's room from dimension 0 of parameter 1, the array.
    EXPECT_TRUE(traced(outcome, "GetArrayDimension(1,0)"));
    const auto lists = FakeGl::instance().callsTo("glGetAttachedShaders");
    ASSERT_EQ(1u, lists.size());
    // GL may write every attached name: its room is the count it reported, whatever the caller's array holds.
    EXPECT_EQ((std::vector<int64_t>{5, static_cast<int64_t>(c.attached.size())}), integers(lists[0]));
}

// A short name so the expected arrays stay readable.
const int32_t U = kUntouched;

// The two long cases pass 20 and 18 names, the second into a three-slot array, so both a full copy
// and a clipped copy of a long list are checked.
INSTANTIATE_TEST_SUITE_P(
    Programs, GetAttachedShadersCases,
    ::testing::Values(AttachedCase{"ArrayLargerThanList", {31, 17, 23}, 5, {31, 17, 23, U, U}},
                      AttachedCase{"ArrayExactlyTheList", {8, 9}, 2, {8, 9}},
                      AttachedCase{"ArraySmallerThanList", {31, 17, 23}, 2, {31, 17}},
                      AttachedCase{"OneElementArray", {40, 41}, 1, {40}},
                      AttachedCase{"EmptyArray", {40, 41}, 0, {}},
                      AttachedCase{"MoreThanTheStackScratchHolds",
                                   {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                                    111, 112, 113, 114, 115, 116, 117, 118, 119, 120},
                                   20,
                                   {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                                    111, 112, 113, 114, 115, 116, 117, 118, 119, 120}},
                      AttachedCase{"HeapScratchIntoSmallArray",
                                   {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                                    111, 112, 113, 114, 115, 116, 117, 118},
                                   3,
                                   {101, 102, 103}}),
    [](const ::testing::TestParamInfo<AttachedCase>& info) { return std::string(info.param.label); });

TEST_F(ProgramCommands, GetAttachedShadersAsksGlForTheCountThroughAZeroedBlock) {
    // seenOnEntry records the first four ints of the count block as glGetProgramiv receives it;
    // scratchOnEntry records the two name slots as glGetAttachedShaders receives them.
    std::vector<int32_t> seenOnEntry;
    std::vector<int64_t> scratchOnEntry;
    FakeGl::instance().on("glIsProgram", [](const FakeCall&) { return 1; });
    FakeGl::instance().on("glGetProgramiv", [&](const FakeCall& c) {
        int32_t* out = c.pointer<int32_t>(2);
        seenOnEntry.assign(out, out + 4);
        out[0] = 2;
        out[1] = 77;  // a newer GL's extra values must not count
        return 0;
    });
    FakeGl::instance().on("glGetAttachedShaders", [&](const FakeCall& c) {
        const int32_t* names = c.pointer<int32_t>(3);
        scratchOnEntry.assign(names, names + 2);
        *c.pointer<int32_t>(2) = 0;  // a GL that lists nothing hands nothing back
        return 0;
    });
    install();
    std::vector<int32_t> shaders(2, kUntouched);
    const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(3), Arg::intArray(shaders, {2})});

    // All four ints arrive as zero, so any value a GL leaves unwritten reads as 0 rather than as
    // leftover memory.
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), seenOnEntry);
    // The name block handed to GL starts zeroed too, and its two slots match the count of 2.
    EXPECT_EQ((std::vector<int64_t>{0, 0}), scratchOnEntry);
    const auto queries = FakeGl::instance().callsTo("glGetProgramiv");
    ASSERT_EQ(1u, queries.size());
    // Program 3 and the attached-shader pname, in GL's argument order.
    EXPECT_EQ((std::vector<int64_t>{3, GL_ATTACHED_SHADERS}), integers(queries[0]));
    ASSERT_TRUE(outcome.intResult.has_value());
    // The answer is GL's written count of 0, not the reported 2, and with nothing listed the array
    // keeps both kUntouched slots.
    EXPECT_EQ(0, *outcome.intResult);
    EXPECT_EQ((std::vector<int32_t>{U, U}), shaders);
}

TEST_F(ProgramCommands, GetAttachedShadersWritesNoMoreThanGlHasRoomForWhenGlOverstatesItsCount) {
    FakeGl::instance().on("glIsProgram", [](const FakeCall&) { return 1; });
    // glGetProgramiv reports 2; GL then writes two names but claims 9.
    FakeGl::instance().on("glGetProgramiv", [](const FakeCall& c) {
        *c.pointer<int32_t>(2) = 2;
        return 0;
    });
    FakeGl::instance().on("glGetAttachedShaders", [](const FakeCall& c) {
        int32_t* names = c.pointer<int32_t>(3);
        names[0] = 61;
        names[1] = 62;
        *c.pointer<int32_t>(2) = 9;
        return 0;
    });
    install();
    std::vector<int32_t> shaders(5, kUntouched);
    const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(3), Arg::intArray(shaders, {5})});

    ASSERT_TRUE(outcome.intResult.has_value());
    // The claimed 9 is still the answer, yet only the two slots GL had room for are copied and the
    // other three stay kUntouched.
    EXPECT_EQ(9, *outcome.intResult);
    EXPECT_EQ((std::vector<int32_t>{61, 62, U, U, U}), shaders);
}

// A count no block can serve stops the command as every allocation failure does: no GL call with the block,
// nothing written, no result.
TEST_F(ProgramCommands, GetAttachedShadersOfACountNoMemoryServesDoesNothingMore) {
    // A count of INT32_MAX int32 names comes to 8,589,934,588 bytes.
    FakeGl::instance().on("glIsProgram", [](const FakeCall&) { return 1; });
    FakeGl::instance().on("glGetProgramiv", [](const FakeCall& c) {
        *c.pointer<int32_t>(2) = INT32_MAX;
        return 0;
    });
    install();
    std::vector<int32_t> shaders(3, kUntouched);
    const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(3), Arg::intArray(shaders, {3})});

    // With the block refused, glGetAttachedShaders is never called.
    EXPECT_TRUE(FakeGl::instance().callsTo("glGetAttachedShaders").empty());
    EXPECT_FALSE(outcome.intResult.has_value());
    EXPECT_EQ((std::vector<int32_t>{U, U, U}), shaders);
    // Only the program is read: the command stops before it looks at the array's dimension or
    // writes anything.
    EXPECT_EQ((Trace{"GetIntParam(2)"}), outcome.trace);
}

// Program 6 differs from the fake's 5, so glIsProgram answers 0.
TEST_F(ProgramCommands, GetAttachedShadersOfANameThatIsNoProgramAnswersZeroAndAsksGlNothingMore) {
    AttachedFake{5, {31, 17}}.install();
    install();
    std::vector<int32_t> shaders(3, kUntouched);
    const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(6), Arg::intArray(shaders, {3})});

    ASSERT_TRUE(outcome.intResult.has_value());
    EXPECT_EQ(0, *outcome.intResult);
    EXPECT_EQ((std::vector<int32_t>{U, U, U}), shaders);
    EXPECT_EQ(1u, FakeGl::instance().callsTo("glIsProgram").size());
    // The glIsProgram call is the only GL call, so neither the count nor the list is asked for.
    EXPECT_EQ(1u, FakeGl::instance().calls().size());
    EXPECT_FALSE(traced(outcome, "SetParamData(1)"));
}

TEST_F(ProgramCommands, GetAttachedShadersOfAProgramWithNoneAttachedLeavesTheArrayAlone) {
    // Both 0 and a negative count such as -3 mean there is nothing to list: the answer is 0, no
    // listing call is made and nothing is written.
    for (const int32_t reported : {0, -3}) {
        FakeGl::instance().reset();
        AttachedFake fake{5, {}};
        fake.reportedCount = reported;
        fake.install();
        install();
        std::vector<int32_t> shaders(2, kUntouched);
        const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(5), Arg::intArray(shaders, {2})});

        ASSERT_TRUE(outcome.intResult.has_value());
        EXPECT_EQ(0, *outcome.intResult) << reported;
        EXPECT_EQ((std::vector<int32_t>{U, U}), shaders);
        EXPECT_TRUE(FakeGl::instance().callsTo("glGetAttachedShaders").empty());
        EXPECT_FALSE(traced(outcome, "SetParamData(1)"));
    }
}

// Parameter 1 is the array, so the program 8 must come from index 2.
TEST_F(ProgramCommands, GetAttachedShadersReadsTheProgramFromIndexTwo) {
    AttachedFake{8, {70}}.install();
    install();
    std::vector<int32_t> shaders(1, kUntouched);
    const CallOutcome outcome = call("GetAttachedShaders", {Arg::integer(8), Arg::intArray(shaders, {1})});

    EXPECT_TRUE(traced(outcome, "GetIntParam(2)"));
    EXPECT_EQ(std::vector<int32_t>{70}, shaders);
    // -253 is DataInt as the trace prints it, so the names are transferred as integers.
    EXPECT_TRUE(traced(outcome, "TypeElement(-253)"));
    EXPECT_TRUE(traced(outcome, "SetParamData(1)"));
}

// ---------------------------------------------------------------------------------------------------------
// GetProgramInfoLog

// glGetProgramiv reports `length` for the log; glGetProgramInfoLog writes `text` (at most its capacity).
void installLog(int32_t length, std::string text, std::vector<char>* bufferOnEntry = nullptr) {
    // The handlers capture length, text and the pointer by value, so they stay valid after
    // installLog returns; the vector bufferOnEntry points to must outlive the command call.
    FakeGl& fake = FakeGl::instance();
    fake.on("glGetProgramiv", [length](const FakeCall& c) {
        // Only GL_INFO_LOG_LENGTH is answered; other pnames are left unwritten.
        if (c.args.at(1).i == GL_INFO_LOG_LENGTH) *c.pointer<int32_t>(2) = length;
        return 0;
    });
    fake.on("glGetProgramInfoLog", [text, bufferOnEntry](const FakeCall& c) {
        char* buffer = c.pointer<char>(3);
        const auto capacity = static_cast<std::size_t>(c.args.at(1).i);
        // Records capacity plus one bytes: the whole capacity GL is told of and the byte after it,
        // which the command keeps for the terminator.
        if (bufferOnEntry != nullptr) bufferOnEntry->assign(buffer, buffer + capacity + 1);
        // Copies at most capacity bytes and adds no terminator of its own, as a GL filling its
        // buffer exactly would.
        std::memcpy(buffer, text.data(), std::min(capacity, text.size()));
        return 0;
    });
}

TEST_F(ProgramCommands, GetProgramInfoLogFetchesWithTheReportedLengthAsCapacityIntoAZeroedBuffer) {
    std::vector<char> bufferOnEntry;
    // The 12 bytes are the 11 characters of link failed plus the zero after them, so the reported
    // length includes that zero.
    installLog(12, std::string("link failed", 12), &bufferOnEntry);
    install();
    const CallOutcome outcome = call("GetProgramInfoLog", {Arg::integer(4)});

    const auto queries = FakeGl::instance().callsTo("glGetProgramiv");
    ASSERT_EQ(1u, queries.size());
    EXPECT_EQ((std::vector<int64_t>{4, GL_INFO_LOG_LENGTH}), integers(queries[0]));
    const auto fetches = FakeGl::instance().callsTo("glGetProgramInfoLog");
    ASSERT_EQ(1u, fetches.size());
    // The capacity passed to GL is the reported 12, unchanged.
    EXPECT_EQ((std::vector<int64_t>{4, 12}), integers(fetches[0]));
    // The length out-pointer, argument 2, is null, so the command asks GL for no written length.
    EXPECT_EQ(nullptr, fetches[0].args.at(2).p);
    // Thirteen zeros: the 12 bytes of capacity and the extra one, all cleared before GL writes.
    EXPECT_EQ(std::vector<char>(13, '\0'), bufferOnEntry);
    ASSERT_TRUE(outcome.stringResult.has_value());
    EXPECT_EQ("link failed", *outcome.stringResult);
    // Unlike GetAttachedShaders, the log command does not check the name with glIsProgram.
    EXPECT_TRUE(FakeGl::instance().callsTo("glIsProgram").empty());
    EXPECT_EQ((std::vector<std::string>{"GetIntParam(1)", "SetStringResult"}), outcome.trace);
}

TEST_F(ProgramCommands, GetProgramInfoLogEndsTheTextEvenWhenGlFillsTheWholeCapacity) {
    // With a capacity of 5 and 8 characters available, GL fills all five bytes with no zero after
    // them, and the result still stops at ABCDE.
    installLog(5, "ABCDEFGH");
    install();
    const CallOutcome outcome = call("GetProgramInfoLog", {Arg::integer(4)});
    ASSERT_TRUE(outcome.stringResult.has_value());
    EXPECT_EQ("ABCDE", *outcome.stringResult);
}

TEST_F(ProgramCommands, GetProgramInfoLogOfNoTextSetsNoResult) {
    // A zero length, a negative length and the most negative length all skip the fetch, while
    // glGetProgramiv is still asked once.
    for (const int32_t length : {0, -1, INT32_MIN}) {
        FakeGl::instance().reset();
        installLog(length, "unused");
        install();
        const CallOutcome outcome = call("GetProgramInfoLog", {Arg::integer(4)});
        EXPECT_FALSE(outcome.stringResult.has_value()) << length;
        EXPECT_EQ(1u, FakeGl::instance().callsTo("glGetProgramiv").size());
        EXPECT_TRUE(FakeGl::instance().callsTo("glGetProgramInfoLog").empty()) << length;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Entry points the context lacks

struct MissingCase {
    // Names the instance in the generated test name.
    const char* label;
    // The command the caller invokes.
    const char* command;
    // The GL function taken out of the fake before install().
    const char* removed;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.command << " without " << c.removed; }

class MissingEntryPoint : public ProgramCommands, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingEntryPoint, MakesNoGlCallAndHandsNothingBack) {
    const MissingCase& c = GetParam();
    // Every entry point answers as a real GL would, so only the missing one can keep the command quiet.
    AttachedFake{5, {31, 17}}.install();
    // A present glCreateProgram would hand back 5.
    FakeGl::instance().on("glCreateProgram", [](const FakeCall&) { return 5; });
    // A present log function writes one character into the log buffer.
    FakeGl::instance().on("glGetProgramInfoLog", [](const FakeCall& c) {
        std::memcpy(c.pointer<char>(3), "x", 1);
        return 0;
    });
    // The removal comes before install(), so the command meets a context that lacks only this one
    // function.
    FakeGl::instance().remove(c.removed);
    install();

    const std::string command = c.command;
    int32_t variable = kUntouched;
    std::vector<int32_t> shaders(2, kUntouched);
    std::vector<Arg> args;
    // The arguments follow each command's shape; glCreateProgram takes none, so its args stay
    // empty.
    if (command == "glAttachShader" || command == "glDetachShader") {
        args = {Arg::integer(5), Arg::integer(31)};
    } else if (command == "glGetProgramiv") {
        args = {Arg::integer(5), Arg::integer(GL_ATTACHED_SHADERS), Arg::intVar(variable)};
    } else if (command == "GetAttachedShaders") {
        args = {Arg::integer(5), Arg::intArray(shaders, {2})};
    } else if (command != "glCreateProgram") {
        args = {Arg::integer(5)};
    }
    const CallOutcome outcome = call(command, std::move(args));

    expectNothingHandedBack(outcome, c.label);
    // The variable and the array still holding kUntouched show that nothing was written through a
    // by-reference or array parameter.
    EXPECT_EQ(kUntouched, variable);
    EXPECT_EQ((std::vector<int32_t>{U, U}), shaders);
}

// GetAttachedShaders appears three times, once for each GL function it uses, and GetProgramInfoLog
// appears twice.
INSTANTIATE_TEST_SUITE_P(
    Programs, MissingEntryPoint,
    ::testing::Values(MissingCase{"Create", "glCreateProgram", "glCreateProgram"},
                      MissingCase{"Delete", "glDeleteProgram", "glDeleteProgram"},
                      MissingCase{"IsProgram", "glIsProgram", "glIsProgram"},
                      MissingCase{"Validate", "glValidateProgram", "glValidateProgram"},
                      MissingCase{"Link", "glLinkProgram", "glLinkProgram"},
                      MissingCase{"Use", "glUseProgram", "glUseProgram"},
                      MissingCase{"Attach", "glAttachShader", "glAttachShader"},
                      MissingCase{"Detach", "glDetachShader", "glDetachShader"},
                      MissingCase{"GetProgramiv", "glGetProgramiv", "glGetProgramiv"},
                      MissingCase{"ListWithoutIsProgram", "GetAttachedShaders", "glIsProgram"},
                      MissingCase{"ListWithoutGetProgramiv", "GetAttachedShaders", "glGetProgramiv"},
                      MissingCase{"ListWithoutGetAttachedShaders", "GetAttachedShaders", "glGetAttachedShaders"},
                      MissingCase{"LogWithoutGetProgramiv", "GetProgramInfoLog", "glGetProgramiv"},
                      MissingCase{"LogWithoutGetProgramInfoLog", "GetProgramInfoLog", "glGetProgramInfoLog"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.label); });

}  // namespace

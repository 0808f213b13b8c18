// The uniform commands over the recording fake GL: the arguments GL receives, the order in which the
// parameters are read, and what reaches the caller when GL writes as much as it ever does.
#include <climits>
#include <cstring>

#include "unit/fake_gl_commands.h"

namespace {

using namespace fakegl;
using kestrano::GLenum;
using kestrano::GLint;
using kestrano::GLsizei;

// An empty fixture: the location, setter, transpose and missing-function tests use the helpers it
// inherits from CommandTest.
class UniformCommands : public CommandTest {};

// ---------------------------------------------------------------------------------------------------------
// Locations

TEST_F(UniformCommands, LocationReadsTheNameFirstAndAnswersWhatGlAnswers) {
    // Each pair is an answer the fake GL gives and the trace entry expected for it, so -1, 0 and
    // 12 must each reach the caller unchanged through SetIntResult.
    expectLocations("glGetUniformLocation", "tint",
                    {{-1, "SetIntResult(-1)"}, {0, "SetIntResult(0)"}, {12, "SetIntResult(12)"}});
}

// ---------------------------------------------------------------------------------------------------------
// Active uniforms

struct ActiveResult {
    // Each output starts at kUntouched or "stale", so a field the handler fails to overwrite shows
    // up; the clamping test expects zeros and an empty name even when GL writes nothing.
    int32_t length = kUntouched;
    int32_t size = kUntouched;
    int32_t type = kUntouched;
    std::string name = "stale";
};

class ActiveUniform : public CommandTest {
protected:
    // Builds program 3, index 2 and bufSize, then the four caller variables. nameCapacity is the
    // size of the host's string storage: 255 by default, 8 in the name test.
    CallOutcome query(int32_t bufSize, ActiveResult& out, std::size_t nameCapacity = 255) {
        return call("glGetActiveUniform", {Arg::integer(3), Arg::integer(2), Arg::integer(bufSize),
                                           Arg::intVar(out.length), Arg::intVar(out.size), Arg::intVar(out.type),
                                           Arg::textVar(out.name, nameCapacity)});
    }
};

TEST_F(ActiveUniform, HandsBackLengthSizeTypeThenTheName) {
    // The handler plays GL: argument slots 3 to 6 are the length, size, type and name pointers. It
    // writes a five-character name plus its zero byte.
    FakeGl::instance().on("glGetActiveUniform", [](const FakeCall& call) {
        *call.pointer<GLsizei>(3) = 5;
        *call.pointer<GLint>(4) = 1;
        *call.pointer<GLenum>(5) = 0x8B52;
        std::memcpy(call.pointer<char>(6), "color", 6);
        return 0;
    });
    ActiveResult out;
    const CallOutcome outcome = query(64, out);
    // Only the three integer arguments appear among GL's numbers; the four pointers are not
    // compared.
    EXPECT_EQ((std::vector<double>{3, 2, 64}), numbers(onlyCall()));
    EXPECT_EQ(5, out.length);
    EXPECT_EQ(1, out.size);
    EXPECT_EQ(0x8B52, out.type);
    EXPECT_EQ("color", out.name);
    // Parameters are numbered from the last argument (name is 1, program is 7), so the integers
    // are read program, index, bufSize. The four results then go back as length, size, type and
    // name, each described before its SetParamData. The name is described with its length, 5.
    EXPECT_EQ((Trace{"GetIntParam(7)", "GetIntParam(6)", "GetIntParam(5)",
                     "TypeElement(-253)", "TypeByRef", "SetParamData(4)",
                     "TypeElement(-253)", "TypeByRef", "SetParamData(3)",
                     "TypeElement(-253)", "TypeByRef", "SetParamData(2)",
                     "TypeString(5)", "TypeByRef", "SetParamData(1)"}),
              outcome.trace);
}

// GL never receives more room than the plugin's own block, and none for a size that is not positive; when
// GL writes nothing the caller sees zeros and an empty name.
TEST_F(ActiveUniform, GivesGlTheBufSizeClampedToItsOwnBlock) {
    struct Case {
        int32_t bufSize;
        int32_t roomGlGets;
    };
    // The cases clamp bufSize to the range 0 to 4096: 4097 and INT32_MAX give 4096, while 0, -1
    // and INT32_MIN give 0.
    const Case cases[] = {{64, 64},      {1, 1},  {4096, 4096}, {4097, 4096}, {1000000, 4096},
                          {INT32_MAX, 4096}, {0, 0}, {-1, 0},   {INT32_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bufSize);
        // No handler is installed after the reset, so the fake GL writes nothing into any output.
        FakeGl::instance().reset();
        ActiveResult out;
        query(c.bufSize, out);
        EXPECT_EQ((std::vector<double>{3, 2, static_cast<double>(c.roomGlGets)}), numbers(onlyCall()));
        // Every output had a nonzero starting value, so these zeros and the empty name can only
        // come from the handler itself.
        EXPECT_EQ(0, out.length);
        EXPECT_EQ(0, out.size);
        EXPECT_EQ(0, out.type);
        EXPECT_EQ("", out.name);
    }
}

// The worst GL can do to the name: fill every byte it was given without a zero byte, or report a length
// that does not match what it wrote. The host's string holds only 8 characters: GL must never write into
// it, and the caller still receives the whole name.
TEST_F(ActiveUniform, HandsBackOnlyCharactersGlWroteWithinItsRoom) {
    struct Case {
        const char* what;
        int32_t bufSize;
        bool fillWholeRoom;
        std::string written;  // when not filling the room
        // The length GL claims to have written; length and name below are what the caller must
        // receive.
        GLsizei reported;
        int32_t length;
        std::string name;
    };
    // The cases expect the caller's length to be the smallest of three values: the reported length
    // (a negative one counts as 0), the room minus one, and the offset of the first zero byte.
    // Filling 64 bytes gives min(64, 63, 64) = 63. A bufSize of 1000000 becomes a room of 4096 and
    // gives 4095. A claimed 10 over "abc" gives 3.
    const Case cases[] = {
        {"a terminated name", 64, false, std::string("color\0", 6), 5, 5, "color"},
        {"every byte of the room, no zero byte", 64, true, {}, 64, 63, std::string(63, 'n')},
        {"a bufSize past the plugin's block", 1000000, true, {}, 1000000, 4095, std::string(4095, 'n')},
        {"a length past the zero byte", 64, false, std::string("abc\0", 4), 10, 3, "abc"},
        {"a negative length", 64, false, std::string("abc\0", 4), -4, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGl::instance().reset();
        FakeGl::instance().on("glGetActiveUniform", [&](const FakeCall& call) {
            // args[2] is the bufSize GL actually received, already clamped, so filling `room`
            // bytes writes exactly the space GL was given.
            const auto room = static_cast<std::size_t>(call.args[2].i);
            if (c.fillWholeRoom)
                std::memset(call.pointer<char>(6), 'n', room);
            else
                std::memcpy(call.pointer<char>(6), c.written.data(), c.written.size());
            *call.pointer<GLsizei>(3) = c.reported;
            return 0;
        });
        ActiveResult out;
        // A capacity of 8 is smaller than the 63- and 4095-character names these cases expect back
        // in full.
        const CallOutcome outcome = query(c.bufSize, out, 8);
        EXPECT_EQ(c.length, out.length);
        EXPECT_EQ(c.name, out.name);
        // The trace ends TypeString, TypeByRef, SetParamData(1). The name must be described with
        // the length the caller receives, not the length GL reported.
        EXPECT_EQ("TypeString(" + std::to_string(c.length) + ")", outcome.trace.at(outcome.trace.size() - 3));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Reading uniforms back: the same three overloads for integers and floats

// GL answers as for a mat4: 16 values, whatever room it was given.
struct UniformGetters {
    // GetterTest takes from this struct the GL command name to fake for each element type.
    static constexpr const char* kInt = "glGetUniformiv";
    static constexpr const char* kFloat = "glGetUniformfv";
};

template <typename T>
using UniformGetter = GetterTest<T, UniformGetters>;
// Every test below runs once for each type in NumberTypes.
TYPED_TEST_SUITE(UniformGetter, NumberTypes);

TYPED_TEST(UniformGetter, ByReferenceReceivesTheFirstOfAllGlWrites) {
    // GL writes 16 values for program 4 and location 7; the single by-reference variable gets only
    // the first of them.
    this->expectByReferenceReceivesTheFirst(16, 4, 7);
}

TYPED_TEST(UniformGetter, ByReferenceReceivesZeroWhenGlWritesNothing) {
    // GL writes nothing for program 4 and location 7, and the variable must still be set to zero.
    this->expectByReferenceReceivesZero(4, 7);
}

// The caller's array receives exactly as many elements as it holds: GL's values, then zeros where GL wrote
// nothing.
TYPED_TEST(UniformGetter, ArrayReceivesExactlyItsElements) {
    using T = TypeParam;
    using Traits = typename TestFixture::Traits;
    struct Case {
        int32_t size;
        const char* describe;
        std::vector<T> expected;
    };
    // With 1 or 3 elements the caller sees only the first 1 or 3 of GL's 16 values. With 20
    // elements the last four must become zeros, not kUntouchedValue.
    const Case cases[] = {
        {1, "TypeArray(1,1)", this->values({1})},
        {3, "TypeArray(1,3)", this->values({1, 2, 3})},
        {16, "TypeArray(1,16)", this->values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
        {20, "TypeArray(1,20)", this->values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        FakeGl::instance().reset();
        // Every case has GL write 16 values, whatever size the caller's array has.
        this->glWrites(16);
        // The array is filled with kUntouchedValue, so the zeros expected past GL's 16 values
        // prove the handler wrote them.
        std::vector<T> array(static_cast<std::size_t>(c.size), Traits::kUntouchedValue);
        const CallOutcome outcome = this->intoArray(this->kArray, 4, 7, array, {c.size});
        EXPECT_EQ(c.expected, array);
        // GL gets program 4 and location 7; the array's size is not among GL's numbers.
        EXPECT_EQ((std::vector<double>{4, 7}), numbers(onlyCall()));
        // The array's dimension is read before location (parameter 2) and program (parameter 3).
        // The whole array then goes back in one SetParamData.
        EXPECT_EQ((Trace{"GetArrayDimension(1,0)", "GetIntParam(2)", "GetIntParam(3)", Traits::kElement,
                         c.describe, "SetParamData(1)"}),
                  outcome.trace);
    }
}

TYPED_TEST(UniformGetter, TableReceivesEveryElement) {
    using T = TypeParam;
    using Traits = typename TestFixture::Traits;
    struct Case {
        int32_t d0, d1;
        const char* describe;
        std::vector<T> expected;
    };
    // The table is flattened as d0 times d1 elements. A 5x4 table holds 20, so GL's 16 values are
    // followed by four zeros, as in the one-dimensional case.
    const Case cases[] = {
        {4, 4, "TypeArray(2,4,4)", this->values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
        {2, 3, "TypeArray(2,2,3)", this->values({1, 2, 3, 4, 5, 6})},
        {1, 1, "TypeArray(2,1,1)", this->values({1})},
        {5, 4, "TypeArray(2,5,4)",
         this->values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.describe);
        FakeGl::instance().reset();
        this->glWrites(16);
        std::vector<T> table(static_cast<std::size_t>(c.d0 * c.d1), Traits::kUntouchedValue);
        const CallOutcome outcome = this->intoArray(this->kTable, 4, 7, table, {c.d0, c.d1});
        EXPECT_EQ(c.expected, table);
        EXPECT_EQ((std::vector<double>{4, 7}), numbers(onlyCall()));
        // Both dimensions are read first, then location and program, as in the array overload.
        EXPECT_EQ((Trace{"GetArrayDimension(1,0)", "GetArrayDimension(1,1)", "GetIntParam(2)", "GetIntParam(3)",
                         Traits::kElement, c.describe, "SetParamData(1)"}),
                  outcome.trace);
    }
}

TYPED_TEST(UniformGetter, ArrayWithoutElementsReceivesNothing) {
    using T = TypeParam;
    struct Case {
        int overload;
        std::vector<int32_t> dimensions;
    };
    // A zero in either dimension leaves no elements, whichever dimension it is.
    const Case cases[] = {{this->kArray, {0}}, {this->kTable, {0, 4}}, {this->kTable, {4, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dimensions.size() == 1 ? "0" : std::to_string(c.dimensions[0]) + "x" +
                                                          std::to_string(c.dimensions[1]));
        FakeGl::instance().reset();
        this->glWrites(16);
        std::vector<T> empty;
        const CallOutcome outcome = this->intoArray(c.overload, 4, 7, empty, c.dimensions);
        // transfers() keeps only the trace entries that describe or move data, and there must be
        // none.
        EXPECT_EQ(Trace{}, transfers(outcome));
    }
}

// A call context whose two-dimensional array claims sizes that no storage backs. It answers those sizes,
// and `integer` for every integer parameter, and records every operation; a handler must neither describe
// nor move any data then.
struct ClaimedTableCall {
    // of() casts a CallContext pointer back to the whole struct, which depends on base staying the
    // first member.
    kestrano::CallContext base;
    int32_t sizes[2];
    int32_t integer;
    // Names of the context operations the handler calls, in order; movesData inspects them
    // afterwards.
    std::vector<std::string> ops;

    static ClaimedTableCall& of(kestrano::CallContext* call) { return *reinterpret_cast<ClaimedTableCall*>(call); }

    // Every integer parameter answers the same value, whatever its index.
    static int32_t KESTRANO_CALL getInt(kestrano::CallContext* call, int32_t index) {
        of(call).ops.push_back("GetIntParam(" + std::to_string(index) + ")");
        return of(call).integer;
    }
    // Answers the claimed size for dimension 0 or 1; no storage of that size exists behind it.
    static int32_t KESTRANO_CALL getDimension(kestrano::CallContext* call, int32_t, int32_t dimension) {
        of(call).ops.push_back("GetArrayDimension");
        return of(call).sizes[dimension];
    }
    static void KESTRANO_CALL typeElement(kestrano::CallContext* call, int32_t) { of(call).ops.push_back("TypeElement"); }
    static void KESTRANO_CALL typeArray(kestrano::CallContext* call, int32_t, ...) { of(call).ops.push_back("TypeArray"); }
    // Records the request but copies nothing into the buffer.
    static void KESTRANO_CALL getData(kestrano::CallContext* call, int32_t, void*) { of(call).ops.push_back("GetParamData"); }
    static void KESTRANO_CALL setData(kestrano::CallContext* call, int32_t, const void*) {
        of(call).ops.push_back("SetParamData");
    }

    // With integer defaulting to 1, a count read from this context is 1 unless a test passes
    // another value.
    ClaimedTableCall(int32_t d0, int32_t d1, int32_t integer = 1) : base{&kOps}, sizes{d0, d1}, integer(integer) {}

    static const kestrano::CallContextOps kOps;
};

// Slots are positional in CallContextOps order. Only the integer read, array dimension, element
// and array typing, and the two data moves are filled in; every other slot is null.
const kestrano::CallContextOps ClaimedTableCall::kOps = {
    ClaimedTableCall::getInt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    ClaimedTableCall::getDimension, nullptr, nullptr, ClaimedTableCall::typeElement, nullptr,
    ClaimedTableCall::typeArray, nullptr, ClaimedTableCall::getData, ClaimedTableCall::setData,
};

// Reading integers and dimensions is allowed. Any Type description or ParamData transfer counts as
// touching data.
bool movesData(const std::vector<std::string>& ops) {
    for (const std::string& op : ops)
        if (op.rfind("Type", 0) == 0 || op.find("ParamData") != std::string::npos) return true;
    return false;
}

TYPED_TEST(UniformGetter, TableNoAllocationCanServeMakesNoGlCall) {
    using Traits = typename TestFixture::Traits;
    // The raw handler is fetched so it can be called with the hand-made context instead of going
    // through call().
    const kestrano::CommandHandler handler = this->handlerOf(Traits::kCommand, this->kTable);
    ASSERT_NE(nullptr, handler);
    // 65536 squared is 2^32, which wraps to 0 in 32 bits. 46341 squared is 2147488281, which is
    // 4634 past INT32_MAX. INT32_MAX squared is the largest claim possible.
    const int32_t claims[][2] = {{65536, 65536}, {INT32_MAX, INT32_MAX}, {46341, 46341}};
    for (const auto& sizes : claims) {
        SCOPED_TRACE(std::to_string(sizes[0]) + "x" + std::to_string(sizes[1]));
        FakeGl::instance().reset();
        ClaimedTableCall context(sizes[0], sizes[1]);
        handler(&context.base);
        // No GL function may be called, and movesData must find no description or transfer in the
        // recorded operations.
        EXPECT_EQ(std::vector<std::string>{}, callNames());
        EXPECT_FALSE(movesData(context.ops));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Setting uniforms

TEST_F(UniformCommands, SettersReadValuesFromTheLastAndGiveThemToGlInOrder) {
    // Each entry gives the command, its arguments, the expected order of parameter reads and the
    // numbers GL receives. Values are read from the last parameter backward, and the location is
    // read last. GL still receives them location first.
    expectSetters({
        {"glUniform1f", {Arg::integer(5), Arg::real(0.1)}, {"GetFloatParam(1)", "GetIntParam(2)"}, {5, 0.1f}},
        {"glUniform2f", {Arg::integer(5), Arg::real(0.1), Arg::real(-0.2)},
         {"GetFloatParam(1)", "GetFloatParam(2)", "GetIntParam(3)"}, {5, 0.1f, -0.2f}},
        {"glUniform3f", {Arg::integer(5), Arg::real(0.1), Arg::real(0.2), Arg::real(0.3)},
         {"GetFloatParam(1)", "GetFloatParam(2)", "GetFloatParam(3)", "GetIntParam(4)"}, {5, 0.1f, 0.2f, 0.3f}},
        // 16777217 lies halfway between two floats and goes to the even one.
        {"glUniform4f", {Arg::integer(-1), Arg::real(1e-3), Arg::real(16777217.0), Arg::real(-2.5), Arg::real(1e30)},
         {"GetFloatParam(1)", "GetFloatParam(2)", "GetFloatParam(3)", "GetFloatParam(4)", "GetIntParam(5)"},
         {-1, 1e-3f, 16777216.0f, -2.5f, 1e30f}},
        {"glUniform1i", {Arg::integer(5), Arg::integer(-7)}, {"GetIntParam(1)", "GetIntParam(2)"}, {5, -7}},
        {"glUniform2i", {Arg::integer(5), Arg::integer(INT32_MIN), Arg::integer(INT32_MAX)},
         {"GetIntParam(1)", "GetIntParam(2)", "GetIntParam(3)"}, {5, -2147483648.0, 2147483647}},
        {"glUniform3i", {Arg::integer(5), Arg::integer(1), Arg::integer(2), Arg::integer(3)},
         {"GetIntParam(1)", "GetIntParam(2)", "GetIntParam(3)", "GetIntParam(4)"}, {5, 1, 2, 3}},
        {"glUniform4i", {Arg::integer(-1), Arg::integer(4), Arg::integer(-3), Arg::integer(2), Arg::integer(-1)},
         {"GetIntParam(1)", "GetIntParam(2)", "GetIntParam(3)", "GetIntParam(4)", "GetIntParam(5)"},
         {-1, 4, -3, 2, -1}},
    });
}

// The host hands a float over in its whole precision (80 bits on x86). 1 + 2^-24 + 2^-60 lies just above the
// halfway point between the floats 1 and 1 + 2^-23, so it rounds up; through a double it would first lose
// the 2^-60, land exactly halfway, and round to the even 1.
TEST_F(UniformCommands, FloatsRoundOnceFromTheHostsWholePrecision) {
    // Without a wider long double, the host's float and a double are the same, and nothing would
    // tell the two roundings apart.
    if (!callvalues::longDoubleIsWider()) GTEST_SKIP() << "no long double wider than a double here";
    const kestrano::HostFloat justAboveHalfway = callvalues::justAboveHalfwayPastOne();
    // This confirms that going through a double gives 1.0f, so the checks below can only pass if
    // the handler rounds once.
    ASSERT_EQ(1.0f, static_cast<float>(static_cast<double>(justAboveHalfway)));
    install();
    call("glUniform1f", {Arg::integer(2), Arg::real(justAboveHalfway)});
    // Vertex attribute setters must take the host's float with the same single rounding.
    call("glVertexAttrib1f", {Arg::integer(1), Arg::real(justAboveHalfway)});

    // This is the float just above 1, which is what a single rounding of the host value must give.
    const float roundedOnce = 1.0f + 0x1p-23f;
    const auto uniform = FakeGl::instance().callsTo("glUniform1f");
    const auto attrib = FakeGl::instance().callsTo("glVertexAttrib1f");
    ASSERT_EQ(1u, uniform.size());
    ASSERT_EQ(1u, attrib.size());
    EXPECT_EQ((std::vector<double>{2, roundedOnce}), numbers(uniform[0]));
    EXPECT_EQ((std::vector<double>{1, roundedOnce}), numbers(attrib[0]));
}

// ---------------------------------------------------------------------------------------------------------
// 4x4 matrices

class UniformMatrix : public CommandTest {
protected:
    // Distinct values, so that any misplaced element shows.
    static std::vector<float> matrixValues(std::size_t count) {
        std::vector<float> values;
        // Values like 0.25, 1.25 and 2.25 are all exact in float, so exact comparison of what GL
        // received is sound.
        for (std::size_t i = 0; i < count; ++i) values.push_back(0.25f + static_cast<float>(i));
        return values;
    }

    // Keeps the floats GL received while its pointer is still valid.
    std::vector<float> received_;
    void recordMatrices() {
        FakeGl::instance().on("glUniformMatrix4fv", [this](const FakeCall& call) {
            // args[1] is the count as GL received it, so exactly count whole matrices of 16 floats
            // are copied.
            const auto count = static_cast<std::size_t>(call.args[1].i);
            const float* values = call.pointer<const float>(3);
            received_.assign(values, values + count * 16);
            return 0;
        });
    }
};

TEST_F(UniformMatrix, CountBelowOneReadsNothingElse) {
    // The count is parameter 3 and is read first. If it is below one, neither the array nor the
    // other integers are read, and GL is not called.
    for (const int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        FakeGl::instance().reset();
        std::vector<float> value = matrixValues(16);
        const CallOutcome outcome = call("glUniformMatrix4fv", {Arg::integer(7), Arg::integer(count), Arg::integer(0),
                                                                Arg::floatArray(value, {4, 4})});
        EXPECT_EQ(Trace{"GetIntParam(3)"}, outcome.trace);
        EXPECT_EQ(std::vector<std::string>{}, callNames());
    }
}

// GL receives only whole matrices read from the caller's array, never more than the count asks for.
TEST_F(UniformMatrix, CountIsCutToTheMatricesTheArrayHolds) {
    struct Case {
        int32_t count, d0, d1;
        int32_t glCount;  // 0: no GL call
        const char* describe;
    };
    // glCount is the count cut to the whole matrices the array holds. 8x4 holds 32 floats, two
    // matrices, so a count of 5 gives 2. 4x5 holds 20, one matrix with 4 floats left over. 3x4
    // holds 12 and 0x4 holds none, so no call is made. The array is described as glCount times 4
    // rows of 4.
    const Case cases[] = {
        {1, 4, 4, 1, "TypeArray(2,4,4)"},   {2, 8, 4, 2, "TypeArray(2,8,4)"},
        {5, 8, 4, 2, "TypeArray(2,8,4)"},   {2, 4, 5, 1, "TypeArray(2,4,4)"},
        {6, 24, 4, 6, "TypeArray(2,24,4)"}, {INT32_MAX, 8, 4, 2, "TypeArray(2,8,4)"},
        {1, 3, 4, 0, nullptr},              {3, 0, 4, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.d0) + "x" + std::to_string(c.d1));
        FakeGl::instance().reset();
        received_.clear();
        recordMatrices();
        std::vector<float> value = matrixValues(static_cast<std::size_t>(c.d0 * c.d1));
        const CallOutcome outcome = call("glUniformMatrix4fv", {Arg::integer(7), Arg::integer(c.count), Arg::integer(0),
                                                                Arg::floatArray(value, {c.d0, c.d1})});
        if (c.glCount == 0) {
            // When not one whole matrix fits, only the count and both dimensions are read.
            EXPECT_EQ((Trace{"GetIntParam(3)", "GetArrayDimension(1,0)", "GetArrayDimension(1,1)"}), outcome.trace);
            EXPECT_EQ(std::vector<std::string>{}, callNames());
            continue;
        }
        // After the count and dimensions come the description and GetParamData(1). Transpose
        // (parameter 2) and then location (parameter 4) are read only after that.
        EXPECT_EQ((Trace{"GetIntParam(3)", "GetArrayDimension(1,0)", "GetArrayDimension(1,1)", "TypeElement(-251)",
                         c.describe, "GetParamData(1)", "GetIntParam(2)", "GetIntParam(4)"}),
                  outcome.trace);
        // GL gets location 7, the cut count and transpose 0.
        EXPECT_EQ((std::vector<double>{7, static_cast<double>(c.glCount), 0}), numbers(onlyCall()));
        // GL receives the first glCount times 16 of the caller's floats, in order.
        EXPECT_EQ(matrixValues(static_cast<std::size_t>(c.glCount) * 16), received_);
    }
}

// GL's boolean is the low 8 bits of the caller's integer.
TEST_F(UniformMatrix, TransposeIsTheLowEightBits) {
    struct Case {
        int32_t transpose;
        int glTranspose;
    };
    // 2 and 0xFF reach GL as they are: the bits are passed, not reduced to 0 or 1.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {0xFF, 0xFF}, {256, 0}, {257, 1}, {0x1FF, 0xFF}, {-256, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transpose);
        FakeGl::instance().reset();
        std::vector<float> value = matrixValues(16);
        call("glUniformMatrix4fv",
             {Arg::integer(7), Arg::integer(1), Arg::integer(c.transpose), Arg::floatArray(value, {4, 4})});
        EXPECT_EQ((std::vector<double>{7, 1, static_cast<double>(c.glTranspose)}), numbers(onlyCall()));
    }
}

// The claimed array holds 2^28 matrices and the count asks for more: no block serves that many.
TEST_F(UniformMatrix, CountNoAllocationCanServeReadsNothing) {
    // Overload 1 of glUniformMatrix4fv is the one taking the two-dimensional float array.
    const kestrano::CommandHandler handler = handlerOf("glUniformMatrix4fv", 1);
    ASSERT_NE(nullptr, handler);
    // Every integer parameter answers INT32_MAX, including the count, transpose and location.
    // 65536 times 65536 floats divided by 16 gives 2^28 matrices.
    ClaimedTableCall context(65536, 65536, INT32_MAX);
    handler(&context.base);
    EXPECT_EQ(std::vector<std::string>{}, callNames());
    EXPECT_FALSE(movesData(context.ops));
}

// ---------------------------------------------------------------------------------------------------------
// A context without the GL function

TEST_F(UniformCommands, NothingHappensWithoutTheGlFunction) {
    // Shared storage for the output variables and arrays that the argument lambdas below refer to.
    CallerStorage caller(16);
    // Each entry names a command, its overload number and a lambda that builds that overload's
    // arguments; the helper runs each in a context that has no GL function.
    expectNothingWithoutTheGlFunction(caller, {
        {"glGetUniformLocation", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::text("a")}; }},
        {"glGetActiveUniform", 1,
         [&] {
             // All three integer outputs of glGetActiveUniform point at the same caller variable.
             return std::vector<Arg>{Arg::integer(1), Arg::integer(0), Arg::integer(64), Arg::intVar(caller.intVar),
                                     Arg::intVar(caller.intVar), Arg::intVar(caller.intVar), Arg::textVar(caller.text)};
         }},
        {"glGetUniformiv", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0), Arg::intVar(caller.intVar)}; }},
        {"glGetUniformiv", 2, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0), Arg::intArray(caller.ints, {16})}; }},
        {"glGetUniformiv", 3, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0), Arg::intArray(caller.ints, {4, 4})}; }},
        {"glGetUniformfv", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0), Arg::floatVar(caller.floatVar)}; }},
        {"glGetUniformfv", 2, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0), Arg::floatArray(caller.floats, {16})}; }},
        {"glGetUniformfv", 3, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0), Arg::floatArray(caller.floats, {4, 4})}; }},
        {"glUniform1f", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::real(1)}; }},
        {"glUniform2f", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::real(1), Arg::real(2)}; }},
        {"glUniform3f", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::real(1), Arg::real(2), Arg::real(3)}; }},
        {"glUniform4f", 1,
         [&] { return std::vector<Arg>{Arg::integer(1), Arg::real(1), Arg::real(2), Arg::real(3), Arg::real(4)}; }},
        {"glUniform1i", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(1)}; }},
        {"glUniform2i", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(1), Arg::integer(2)}; }},
        {"glUniform3i", 1,
         [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(1), Arg::integer(2), Arg::integer(3)}; }},
        {"glUniform4i", 1,
         [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(1), Arg::integer(2), Arg::integer(3), Arg::integer(4)}; }},
        {"glUniformMatrix4fv", 1,
         [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(1), Arg::integer(0), Arg::floatArray(caller.floats, {4, 4})}; }},
    });
}

}  // namespace

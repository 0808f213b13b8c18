// The vertex-attribute commands and the swap interval over the recording fake GL: the arguments GL receives,
// the order in which the parameters are read, and what reaches the caller when GL writes all it can.
#include <climits>
#include <cstring>

#include "unit/fake_gl_commands.h"

namespace {

using namespace fakegl;
using kestrano::GLenum;
using kestrano::GLint;
using kestrano::GLsizei;

// Adds nothing to CommandTest; every test below works through its helpers and the recording FakeGl
// singleton.
class AttribCommands : public CommandTest {};

// ---------------------------------------------------------------------------------------------------------
// Names and locations

TEST_F(AttribCommands, LocationReadsTheNameFirstAndAnswersWhatGlAnswers) {
    // Three answers GL might give, -1 among them, each paired with the result the caller should
    // receive; every one is expected to come back unchanged.
    expectLocations("glGetAttribLocation", "normal",
                    {{-1, "SetIntResult(-1)"}, {0, "SetIntResult(0)"}, {3, "SetIntResult(3)"}});
}

TEST_F(AttribCommands, BindReadsNameIndexProgramInThatOrder) {
    // numbers() yields only the integers {4, 3}, so the hook copies the name out of GL's third
    // argument into a std::string to check it separately.
    std::string nameGlSaw;
    FakeGl::instance().on("glBindAttribLocation", [&](const FakeCall& call) {
        nameGlSaw = call.pointer<const char>(2);
        return 0;
    });
    const CallOutcome outcome =
        call("glBindAttribLocation", {Arg::integer(4), Arg::integer(3), Arg::text("normal")});
    // Parameters are counted from the last argument: 1 is "normal", 2 is the index 3, 3 is the
    // program 4. The name is therefore read first and the program last.
    EXPECT_EQ((Trace{"GetStringParam(1)", "GetIntParam(2)", "GetIntParam(3)"}), outcome.trace);
    EXPECT_EQ((std::vector<double>{4, 3}), numbers(onlyCall()));
    EXPECT_EQ("normal", nameGlSaw);
}

// The active-attribute query shares the uniform one's handling; what matters here is that it reaches its
// own GL function with the same protection of the caller's string.
TEST_F(AttribCommands, ActiveAttribHandsBackWhatGlWroteWithinItsOwnBlock) {
    // bufSize is what the caller asks for, roomGlGets is the bufSize GL actually receives, and
    // length and name are what the caller should end up holding.
    struct Case {
        const char* what;
        int32_t bufSize;
        int32_t roomGlGets;
        int32_t length;
        std::string name;
    };
    // In the second case the caller claims 50000 bytes but GL is given only 4096. GL fills all
    // 4096 with 'n' and no terminator, and the caller is expected to get 4095 of them, with length
    // 4095.
    const Case cases[] = {
        {"a short name", 32, 32, 6, "normal"},
        {"every byte of a room past the plugin's block", 50000, 4096, 4095, std::string(4095, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGl::instance().reset();
        FakeGl::instance().on("glGetActiveAttrib", [&](const FakeCall& call) {
            // The room is the bufSize GL really got, not the caller's, so the hook never writes
            // more than GL was allowed to.
            const auto room = static_cast<std::size_t>(call.args[2].i);
            // The short case writes a terminated "normal" with length 6. The long case fills every
            // byte of the room and reports a length equal to that room, as much as GL can write.
            if (c.name == "normal") {
                std::memcpy(call.pointer<char>(6), "normal", 7);
                *call.pointer<GLsizei>(3) = 6;
            } else {
                std::memset(call.pointer<char>(6), 'n', room);
                *call.pointer<GLsizei>(3) = static_cast<GLsizei>(room);
            }
            *call.pointer<GLint>(4) = 1;
            *call.pointer<GLenum>(5) = 0x8B51;
            return 0;
        });
        // The sentinels would survive if the plugin failed to hand a value back, and "stale" would
        // survive an empty name.
        int32_t length = kUntouched, size = kUntouched, type = kUntouched;
        std::string name = "stale";
        const CallOutcome outcome =
            call("glGetActiveAttrib", {Arg::integer(5), Arg::integer(1), Arg::integer(c.bufSize), Arg::intVar(length),
                                       Arg::intVar(size), Arg::intVar(type), Arg::textVar(name, 8)});
        // GL receives program 5, index 1 and the capped room: 32 in the first case, 4096 in the
        // second.
        EXPECT_EQ((std::vector<double>{5, 1, static_cast<double>(c.roomGlGets)}), numbers(onlyCall()));
        // In the long case GL reported 4096 but the caller is expected to see 4095.
        EXPECT_EQ(c.length, length);
        EXPECT_EQ(1, size);
        EXPECT_EQ(0x8B51, type);
        EXPECT_EQ(c.name, name);
        // Params 7, 6 and 5 are the program, the index and bufSize, read in that order. Only these
        // first three reads are compared; what follows, the writes back to the caller, is not
        // checked here.
        EXPECT_EQ((Trace{"GetIntParam(7)", "GetIntParam(6)", "GetIntParam(5)"}),
                  Trace(outcome.trace.begin(), outcome.trace.begin() + 3));
    }
}

TEST_F(AttribCommands, EnableAndDisablePassTheIndex) {
    for (const char* command : {"glEnableVertexAttribArray", "glDisableVertexAttribArray"}) {
        SCOPED_TRACE(command);
        // Resetting between the two commands lets onlyCall() see just the call made by this
        // command.
        FakeGl::instance().reset();
        const CallOutcome outcome = call(command, {Arg::integer(2)});
        // The single argument is param 1. GL gets the function named like the command, with index
        // 2.
        EXPECT_EQ(Trace{"GetIntParam(1)"}, outcome.trace);
        const FakeCall glCall = onlyCall();
        EXPECT_EQ(command, glCall.name);
        EXPECT_EQ(std::vector<double>{2}, numbers(glCall));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Reading attribute state: by reference and into a one-dimensional array, for integers and floats

// GL answers the current attribute value: four values.
struct AttribGetters {
    // The two GL functions this suite drives; GetterTest receives them through its second template
    // argument.
    static constexpr const char* kInt = "glGetVertexAttribiv";
    static constexpr const char* kFloat = "glGetVertexAttribfv";
};

template <typename T>
using AttribGetter = GetterTest<T, AttribGetters>;
// Each test below runs once for every type listed in NumberTypes.
TYPED_TEST_SUITE(AttribGetter, NumberTypes);

TYPED_TEST(AttribGetter, ByReferenceReceivesTheFirstOfFourValues) {
    // GL writes four values for index 1; a by-reference caller gets only the first.
    this->expectByReferenceReceivesTheFirst(4, 1, GL_CURRENT_VERTEX_ATTRIB);
}

// No glWrites is set up, so GL writes nothing. The caller's variable is expected to read 0 rather
// than keep its old value.
TYPED_TEST(AttribGetter, ByReferenceReceivesZeroWhenGlWritesNothing) {
    this->expectByReferenceReceivesZero(1, 0x8622);
}

// No more than four elements come back; the rest of a longer array keeps what it held.
TYPED_TEST(AttribGetter, ArrayReceivesAtMostFourElements) {
    using T = TypeParam;
    using Traits = typename TestFixture::Traits;
    // u marks elements the call must leave as they were.
    const T u = Traits::kUntouchedValue;
    struct Case {
        int32_t size;
        const char* describe;
        std::vector<T> expected;
    };
    // The described size is the smaller of the array's size and 4. An array of 8 is typed
    // TypeArray(1,4), and its last four elements keep u.
    const Case cases[] = {
        {1, "TypeArray(1,1)", this->values({1})},
        {2, "TypeArray(1,2)", this->values({1, 2})},
        {4, "TypeArray(1,4)", this->values({1, 2, 3, 4})},
        {8, "TypeArray(1,4)", this->values({1, 2, 3, 4, u, u, u, u})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        FakeGl::instance().reset();
        // GL writes four values on every run, whatever the array's size.
        this->glWrites(4);
        std::vector<T> array(static_cast<std::size_t>(c.size), u);
        const CallOutcome outcome = this->intoArray(this->kArray, 1, GL_CURRENT_VERTEX_ATTRIB, array, {c.size});
        EXPECT_EQ(c.expected, array);
        // GL_CURRENT_VERTEX_ATTRIB reaches GL as 0x8626, next to index 1.
        EXPECT_EQ((std::vector<double>{1, 0x8626}), numbers(onlyCall()));
        // The array's dimension is read before the pname and index. Then the element type and the
        // capped array type are read, and the data is set back on param 1, the array.
        EXPECT_EQ((Trace{"GetArrayDimension(1,0)", "GetIntParam(2)", "GetIntParam(3)", Traits::kElement, c.describe,
                         "SetParamData(1)"}),
                  outcome.trace);
    }
}

TYPED_TEST(AttribGetter, ArrayReceivesZerosWhereGlWritesNothing) {
    using T = TypeParam;
    using Traits = typename TestFixture::Traits;
    // With nothing written by GL, all three elements are expected to become 0 instead of keeping
    // the untouched value.
    std::vector<T> array(3, Traits::kUntouchedValue);
    this->intoArray(this->kArray, 1, 0x8622, array, {3});
    EXPECT_EQ(this->values({0, 0, 0}), array);
}

TYPED_TEST(AttribGetter, ArrayWithoutElementsReceivesNothing) {
    using T = TypeParam;
    // GL would write four values, but a zero-length array must see no transfer at all.
    this->glWrites(4);
    std::vector<T> empty;
    const CallOutcome outcome = this->intoArray(this->kArray, 1, GL_CURRENT_VERTEX_ATTRIB, empty, {0});
    EXPECT_EQ(Trace{}, transfers(outcome));
}

// ---------------------------------------------------------------------------------------------------------
// Setting the current attribute value

TEST_F(AttribCommands, SettersReadValuesFromTheLastAndGiveThemToGlInOrder) {
    // Each setter reads its floats from param 1 upward and its index last, yet GL receives the
    // index first and the values in order. 16777217.0 arrives as 16777216.0f, because a float
    // holds 24 significant bits and the double rounds to the nearest float.
    expectSetters({
        {"glVertexAttrib1f", {Arg::integer(1), Arg::real(0.1)}, {"GetFloatParam(1)", "GetIntParam(2)"}, {1, 0.1f}},
        {"glVertexAttrib2f", {Arg::integer(1), Arg::real(0.1), Arg::real(0.2)},
         {"GetFloatParam(1)", "GetFloatParam(2)", "GetIntParam(3)"}, {1, 0.1f, 0.2f}},
        {"glVertexAttrib3f", {Arg::integer(2), Arg::real(-1.5), Arg::real(16777217.0), Arg::real(0.3)},
         {"GetFloatParam(1)", "GetFloatParam(2)", "GetFloatParam(3)", "GetIntParam(4)"}, {2, -1.5f, 16777216.0f, 0.3f}},
        {"glVertexAttrib4f", {Arg::integer(1), Arg::real(1), Arg::real(2), Arg::real(3), Arg::real(4)},
         {"GetFloatParam(1)", "GetFloatParam(2)", "GetFloatParam(3)", "GetFloatParam(4)", "GetIntParam(5)"},
         {1, 1, 2, 3, 4}},
        // The index is GL's unsigned integer: the caller's 32-bit pattern, unchanged.
        {"glVertexAttrib1f", {Arg::integer(-1), Arg::real(2)}, {"GetFloatParam(1)", "GetIntParam(2)"},
         {4294967295.0, 2}},
    });
}

// Components the caller's array lacks keep GL's defaults: 0 for y and z, 1 for w.
TEST_F(AttribCommands, VectorSetterReadsAtMostFourAndDefaultsTheRest) {
    struct Case {
        std::vector<float> elements;
        const char* describe;
        std::vector<float> glValues;
    };
    // The described size is at most 4. Eight elements give TypeArray(1,4), and GL sees only the
    // first four.
    const Case cases[] = {
        {{5, 6, 7, 8}, "TypeArray(1,4)", {5, 6, 7, 8}},
        {{9, 10}, "TypeArray(1,2)", {9, 10, 0, 1}},
        {{3}, "TypeArray(1,1)", {3, 0, 0, 1}},
        {{-1, -2, -3}, "TypeArray(1,3)", {-1, -2, -3, 1}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "TypeArray(1,4)", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.describe);
        FakeGl::instance().reset();
        std::vector<float> received;
        // The hook copies the four floats GL receives so that padding can be checked.
        FakeGl::instance().on("glVertexAttrib4fv", [&](const FakeCall& call) {
            const float* values = call.pointer<const float>(1);
            received.assign(values, values + 4);
            return 0;
        });
        std::vector<float> v = c.elements;
        const auto size = static_cast<int32_t>(v.size());
        const CallOutcome outcome = call("glVertexAttrib4fv", {Arg::integer(6), Arg::floatArray(v, {size})});
        // The dimension, element type, array type and data are read before the index (param 2).
        // The index comes last, as with the scalar setters.
        EXPECT_EQ((Trace{"GetArrayDimension(1,0)", "TypeElement(-251)", c.describe, "GetParamData(1)", "GetIntParam(2)"}),
                  outcome.trace);
        EXPECT_EQ(std::vector<double>{6}, numbers(onlyCall()));
        // Missing components arrive padded: {9, 10} reaches GL as {9, 10, 0, 1}.
        EXPECT_EQ(c.glValues, received);
        // The caller's array, including one longer than four, must come back unaltered.
        EXPECT_EQ(c.elements, v);
    }
}

TEST_F(AttribCommands, VectorSetterWithoutElementsMakesNoGlCall) {
    std::vector<float> empty;
    const CallOutcome outcome = call("glVertexAttrib4fv", {Arg::integer(6), Arg::floatArray(empty, {0})});
    // An empty array stops the command right after the dimension read: no more reads and no GL
    // call.
    EXPECT_EQ(Trace{"GetArrayDimension(1,0)"}, outcome.trace);
    EXPECT_EQ(std::vector<std::string>{}, callNames());
}

// ---------------------------------------------------------------------------------------------------------
// Swap interval

TEST_F(AttribCommands, SwapIntervalReachesTheContextsFunction) {
    // The hook returns 1, yet the caller is expected to get no int result, so GL's answer is not
    // passed on.
    FakeGl::instance().on("wglSwapIntervalEXT", [](const FakeCall&) { return 1; });
    const CallOutcome outcome = call("wglSwapIntervalEXT", {Arg::integer(1)});
    EXPECT_EQ(Trace{"GetIntParam(1)"}, outcome.trace);
    const FakeCall glCall = onlyCall();
    EXPECT_EQ("wglSwapIntervalEXT", glCall.name);
    EXPECT_EQ(std::vector<double>{1}, numbers(glCall));
    EXPECT_FALSE(outcome.intResult.has_value());
}

// ---------------------------------------------------------------------------------------------------------
// A context without the GL function

TEST_F(AttribCommands, NothingHappensWithoutTheGlFunction) {
    // The number beside each command tells its forms apart: for the two getters, 1 passes a single
    // variable and 2 an array of four. Every lambda builds its arguments over caller's storage.
    CallerStorage caller(4);
    expectNothingWithoutTheGlFunction(caller, {
        {"glGetAttribLocation", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::text("a")}; }},
        {"glGetActiveAttrib", 1,
         [&] {
             return std::vector<Arg>{Arg::integer(1), Arg::integer(0), Arg::integer(64), Arg::intVar(caller.intVar),
                                     Arg::intVar(caller.intVar), Arg::intVar(caller.intVar), Arg::textVar(caller.text)};
         }},
        {"glGetVertexAttribiv", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0x8626), Arg::intVar(caller.intVar)}; }},
        {"glGetVertexAttribiv", 2, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0x8626), Arg::intArray(caller.ints, {4})}; }},
        {"glGetVertexAttribfv", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0x8626), Arg::floatVar(caller.floatVar)}; }},
        {"glGetVertexAttribfv", 2, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(0x8626), Arg::floatArray(caller.floats, {4})}; }},
        {"glBindAttribLocation", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::integer(2), Arg::text("a")}; }},
        {"glDisableVertexAttribArray", 1, [&] { return std::vector<Arg>{Arg::integer(1)}; }},
        {"glEnableVertexAttribArray", 1, [&] { return std::vector<Arg>{Arg::integer(1)}; }},
        {"glVertexAttrib1f", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::real(1)}; }},
        {"glVertexAttrib2f", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::real(1), Arg::real(2)}; }},
        {"glVertexAttrib3f", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::real(1), Arg::real(2), Arg::real(3)}; }},
        {"glVertexAttrib4f", 1,
         [&] { return std::vector<Arg>{Arg::integer(1), Arg::real(1), Arg::real(2), Arg::real(3), Arg::real(4)}; }},
        {"glVertexAttrib4fv", 1, [&] { return std::vector<Arg>{Arg::integer(1), Arg::floatArray(caller.floats, {4})}; }},
        {"wglSwapIntervalEXT", 1, [&] { return std::vector<Arg>{Arg::integer(1)}; }},
    });
}

}  // namespace

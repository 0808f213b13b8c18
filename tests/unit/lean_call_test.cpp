// The lean call context the benchmarks measure with: parameters addressed from the right, transfers bounded by
// each parameter's storage, results kept; and handlers run on it exactly as on the checked host.
#include <cstring>
#include <string>
#include <vector>

#include "refhost/lean_call.h"
#include "unit/fake_gl_commands.h"

namespace {

using namespace fakegl;
using kestrano::CallContext;
using kestrano::DataFloat;
using kestrano::DataInt;
using refhost::LeanCall;

// Eight parameters of every kind; from the right: 1 float table, 2 int array, 3 string variable, 4 float
// variable, 5 int variable, 6 string, 7 float, 8 int.
class LeanCallSlots : public ::testing::Test {
protected:
    // Parameters are added left to right, so the last one added (the float table) is index 1 and
    // the first (the int 7) is index 8.
    void SetUp() override {
        const int32_t ints[3] = {4, 5, 6};
        const float floats[4] = {0.5f, 1.5f, 2.5f, 3.5f};
        call_.addInt(7);
        call_.addFloat(2.5);
        call_.addText("abc", 3);
        call_.addIntVar(11);
        call_.addFloatVar(1.25f);
        // The string variable's capacity is 8; a later write of 11 characters is cut to "hello
        // wo".
        call_.addTextVar("xy", 8);
        // A one-dimensional array is added with a second dimension of 0, so it reports 3 for
        // dimension 0 and 0 for dimension 1.
        call_.addIntArray(3, 0, ints);
        // A 2 by 2 table holding four floats, stored as index 1.
        call_.addFloatArray(2, 2, floats);
    }

    // The context handlers receive; its ops table is the same function interface the checked host
    // offers.
    CallContext* context() { return call_.object(); }
    const kestrano::CallContextOps& ops() { return *call_.object()->ops; }

    LeanCall call_;
};

TEST_F(LeanCallSlots, ReadsParametersByIndexFromTheRight) {
    struct IntRead {
        int32_t index;
        int32_t expected;
    };
    // Indexes 0, 9 and -1 fall outside the eight parameters and read as zero rather than failing.
    for (const IntRead& read : {IntRead{8, 7}, IntRead{5, 11}, IntRead{0, 0}, IntRead{9, 0}, IntRead{-1, 0}}) {
        SCOPED_TRACE(read.index);
        EXPECT_EQ(read.expected, ops().GetIntParam(context(), read.index));
    }
    EXPECT_EQ(2.5L, ops().GetFloatParam(context(), 7));
    EXPECT_EQ(1.25L, ops().GetFloatParam(context(), 4));
    // Index 12 is out of range, so the read answers 0.
    EXPECT_EQ(0.0L, ops().GetFloatParam(context(), 12));
    struct TextRead {
        int32_t index;
        const char* expected;
    };
    // Index 1 is the float table, not a string, and 40 is out of range; both read as an empty
    // string.
    for (const TextRead& read : {TextRead{6, "abc"}, TextRead{3, "xy"}, TextRead{1, ""}, TextRead{40, ""}}) {
        SCOPED_TRACE(read.index);
        EXPECT_STREQ(read.expected, ops().GetStringParam(context(), read.index));
    }
}

TEST_F(LeanCallSlots, AnswersArrayDimensionsAndZeroOutsideThem) {
    struct Dimension {
        int32_t index, dimension, expected;
    };
    // Index 1 is the 2 by 2 table and index 2 the three-element array; dimensions 2 and -1, the
    // array's zero second dimension, and index 5 (an int variable) all answer zero.
    const Dimension cases[] = {{1, 0, 2}, {1, 1, 2}, {2, 0, 3}, {2, 1, 0}, {1, 2, 0}, {1, -1, 0}, {5, 0, 0}};
    for (const Dimension& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "," + std::to_string(c.dimension));
        EXPECT_EQ(c.expected, ops().GetArrayDimension(context(), c.index, c.dimension));
    }
}

TEST_F(LeanCallSlots, WritesByReferenceValuesAndCutsStringsToTheirCapacity) {
    const int32_t number = -42;
    // A transfer is described before it happens: element type, then by-reference, then
    // SetParamData copies the value into slot 5.
    ops().TypeElement(context(), DataInt);
    ops().TypeByRef(context());
    ops().SetParamData(context(), 5, &number);
    EXPECT_EQ(-42, call_.intValue(5));

    const float real = 0.75f;
    ops().TypeElement(context(), DataFloat);
    ops().TypeByRef(context());
    ops().SetParamData(context(), 4, &real);
    EXPECT_EQ(0.75f, call_.floatValue(4));
    // GetFloatParam sees the written value, so writes land in the same storage that reads come
    // from; 0.75 widens to long double exactly.
    EXPECT_EQ(0.75L, ops().GetFloatParam(context(), 4));

    struct Text {
        int32_t length;
        const char* expected;
    };
    // The length asked for is cut to the variable's capacity of 8: 5 gives "hello", 11 gives
    // "hello wo", and 0 leaves it empty.
    for (const Text& t : {Text{5, "hello"}, Text{11, "hello wo"}, Text{0, ""}}) {
        SCOPED_TRACE(t.length);
        ops().TypeString(context(), t.length);
        ops().TypeByRef(context());
        ops().SetParamData(context(), 3, "hello world");
        EXPECT_STREQ(t.expected, call_.textValue(3));
    }
}

TEST_F(LeanCallSlots, ArrayTransfersStopAtTheArraysEnd) {
    int32_t read[5] = {-1, -1, -1, -1, -1};
    ops().TypeElement(context(), DataInt);
    // Five ints are asked for from an array holding three; only 4, 5 and 6 are copied, and read[3]
    // and read[4] keep their -1.
    ops().TypeArray(context(), 1, 5);
    ops().GetParamData(context(), 2, read);
    EXPECT_EQ((std::vector<int32_t>{4, 5, 6, -1, -1}), std::vector<int32_t>(read, read + 5));

    const float written[6] = {9, 8, 7, 6, 5, 4};
    ops().TypeElement(context(), DataFloat);
    // A 3 by 2 write (six floats) into the 2 by 2 table stops at its four cells, so 9, 8, 7 and 6
    // land and 5 and 4 are dropped. The following 1 by 5 read then fills only four entries.
    ops().TypeArray(context(), 2, 3, 2);
    ops().SetParamData(context(), 1, written);
    float table[5] = {-1, -1, -1, -1, -1};
    ops().TypeElement(context(), DataFloat);
    ops().TypeArray(context(), 2, 1, 5);
    ops().GetParamData(context(), 1, table);
    EXPECT_EQ((std::vector<float>{9, 8, 7, 6, -1}), std::vector<float>(table, table + 5));

    char text[6];
    std::memset(text, '#', sizeof(text));
    // Reading the "abc" string into six bytes copies the three characters and a terminator; the
    // last two bytes keep their '#'.
    ops().TypeString(context(), 6);
    ops().TypeByRef(context());
    ops().GetParamData(context(), 6, text);
    EXPECT_EQ(std::string("abc\0##", 6), std::string(text, 6));
}

TEST_F(LeanCallSlots, KeepsResultsUntilTheNextCall) {
    // The 300-character string is a temporary gone once SetStringResult returns, so the later
    // equality check holds only if the result outlives the handler's buffer.
    const kestrano::CommandHandler both = [](CallContext* call) {
        call->ops->SetIntResult(call, 31);
        call->ops->SetStringResult(call, std::string(300, 'q').c_str());
    };
    call_.invoke(both);
    EXPECT_TRUE(call_.hasIntResult());
    EXPECT_EQ(31, call_.intResult());
    ASSERT_TRUE(call_.hasStringResult());
    EXPECT_EQ(std::string(300, 'q'), call_.stringResult());

    // A handler that sets nothing leaves neither result present: results last only until the next
    // invoke.
    call_.invoke([](CallContext*) {});
    EXPECT_FALSE(call_.hasIntResult());
    EXPECT_FALSE(call_.hasStringResult());
}

// ---------------------------------------------------------------------------------------------------------
// The same handlers on the checked host and on the lean context

struct Param {
    // One parameter as written left to right, turned into an argument on either host. value seeds
    // scalars and variables, dimensions gives an array's shape, and capacity gives the string
    // variable's room.
    enum Kind { Int, Float, IntVar, FloatVar, TextVar, IntArray, FloatArray } kind;
    double value = 0;
    std::vector<int32_t> dimensions = {};
    std::size_t capacity = 0;
};

struct Outcome {
    std::optional<int32_t> intResult;
    std::optional<std::string> stringResult;
    // Filled in parameter order on both hosts, so the two vectors compare element by element.
    std::vector<double> written;  // variables and array elements after the call, left to right
    std::string text;             // the string variable, if any
    std::vector<std::vector<double>> glCalls;
};

// The product of the dimensions; an empty list gives 1, and any zero dimension gives 0.
int32_t elementCount(const std::vector<int32_t>& dimensions) {
    int32_t count = 1;
    for (int32_t size : dimensions) count *= size;
    return count;
}

// Each recorded call is turned into numbers through numbers(), so GL traffic from the two runs
// compares as plain vectors.
std::vector<std::vector<double>> glCalls() {
    std::vector<std::vector<double>> calls;
    for (const FakeCall& call : FakeGl::instance().calls()) calls.push_back(numbers(call));
    return calls;
}

class SameOnBothHosts : public CommandTest {
protected:
    // A fresh fake GL that answers every query of the cases below.
    static void freshGl() {
        FakeGl& fake = FakeGl::instance();
        fake.reset();
        // Each query behaviour writes its answer through the output pointer, then answers 0
        // through the comma operator.
        fake.on("glGetUniformfv", [](const FakeCall& c) { return writeThrough(c, 2, sequence<float>(16, 0.5f)), 0; });
        fake.on("glGetUniformiv", [](const FakeCall& c) { return writeThrough(c, 2, sequence<int32_t>(16, 3)), 0; });
        fake.on("glIsShader", [](const FakeCall&) { return 1; });
        fake.on("glGetShaderiv", [](const FakeCall& c) { return writeThrough(c, 2, std::vector<int32_t>{15}), 0; });
        fake.on("glGetShaderSource", [](const FakeCall& c) {
            std::strcpy(c.pointer<char>(3), "void main() {}");
            return 0;
        });
        fake.on("glGetActiveUniform", [](const FakeCall& c) {
            writeThrough(c, 3, std::vector<int32_t>{6});
            writeThrough(c, 4, std::vector<int32_t>{1});
            writeThrough(c, 5, std::vector<uint32_t>{0x8B52});
            std::strcpy(c.pointer<char>(6), "colour");
            return 0;
        });
        install();
    }

    Outcome onCheckedHost(const std::string& name, int overload, const std::vector<Param>& params) {
        // Sized once before any argument is built, so elements never move while args refers to
        // them; slot i belongs to parameter i.
        std::vector<int32_t> ints(params.size());
        std::vector<float> floats(params.size());
        // Starts as "old", the same text the lean host's string variable starts with, so an
        // unwritten variable compares equal.
        std::string text = "old";
        std::vector<std::vector<int32_t>> intArrays(params.size());
        std::vector<std::vector<float>> floatArrays(params.size());
        std::vector<Arg> args;
        for (std::size_t i = 0; i < params.size(); ++i) {
            const Param& p = params[i];
            switch (p.kind) {
                case Param::Int: args.push_back(Arg::integer(static_cast<int32_t>(p.value))); break;
                case Param::Float: args.push_back(Arg::real(p.value)); break;
                // The assignment yields ints[i] itself, so the argument is built on the vector
                // element that holds the start value, and that element is read back after the
                // call.
                case Param::IntVar: args.push_back(Arg::intVar(ints[i] = static_cast<int32_t>(p.value))); break;
                case Param::FloatVar: args.push_back(Arg::floatVar(floats[i] = static_cast<float>(p.value))); break;
                case Param::TextVar: args.push_back(Arg::textVar(text, p.capacity)); break;
                case Param::IntArray:
                    intArrays[i] = sequence<int32_t>(elementCount(p.dimensions), 100);
                    args.push_back(Arg::intArray(intArrays[i], p.dimensions));
                    break;
                case Param::FloatArray:
                    floatArrays[i] = sequence<float>(elementCount(p.dimensions), 0.25f);
                    args.push_back(Arg::floatArray(floatArrays[i], p.dimensions));
                    break;
            }
        }
        const CallOutcome outcome = call(name, overload, std::move(args));
        // The GL record is taken right after the call, before anything else can add to it.
        Outcome run{outcome.intResult, outcome.stringResult, {}, {}, glCalls()};
        for (std::size_t i = 0; i < params.size(); ++i) {
            switch (params[i].kind) {
                case Param::IntVar: run.written.push_back(ints[i]); break;
                case Param::FloatVar: run.written.push_back(floats[i]); break;
                case Param::TextVar: run.text = text; break;
                case Param::IntArray: run.written.insert(run.written.end(), intArrays[i].begin(), intArrays[i].end()); break;
                case Param::FloatArray:
                    run.written.insert(run.written.end(), floatArrays[i].begin(), floatArrays[i].end());
                    break;
                default: break;
            }
        }
        return run;
    }

    Outcome onLeanContext(const std::string& name, int overload, const std::vector<Param>& params) {
        LeanCall lean;
        for (const Param& p : params) {
            const std::vector<int32_t>& d = p.dimensions;
            // Second dimension, or 0 for a one-dimensional array, the same form SetUp uses with
            // addIntArray.
            const int32_t d1 = d.size() > 1 ? d[1] : 0;
            switch (p.kind) {
                case Param::Int: lean.addInt(static_cast<int32_t>(p.value)); break;
                case Param::Float: lean.addFloat(p.value); break;
                case Param::IntVar: lean.addIntVar(static_cast<int32_t>(p.value)); break;
                case Param::FloatVar: lean.addFloatVar(static_cast<float>(p.value)); break;
                case Param::TextVar: lean.addTextVar("old", p.capacity); break;
                // The sequence is a temporary whose data is valid only until the end of this
                // statement.
                case Param::IntArray: lean.addIntArray(d[0], d1, sequence<int32_t>(elementCount(d), 100).data()); break;
                case Param::FloatArray: lean.addFloatArray(d[0], d1, sequence<float>(elementCount(d), 0.25f).data()); break;
            }
        }
        lean.invoke(handlerOf(name, overload));
        Outcome run;
        if (lean.hasIntResult()) run.intResult = lean.intResult();
        if (lean.hasStringResult()) run.stringResult = std::string(lean.stringResult());
        run.glCalls = glCalls();
        const auto count = static_cast<int32_t>(params.size());
        for (int32_t i = 0; i < count; ++i) {
            const Param& p = params[static_cast<std::size_t>(i)];
            // Parameters count from the right: with four parameters, the first is index 4 and the
            // last index 1.
            const int32_t index = count - i;
            switch (p.kind) {
                case Param::IntVar: run.written.push_back(lean.intValue(index)); break;
                case Param::FloatVar: run.written.push_back(lean.floatValue(index)); break;
                case Param::TextVar: run.text = lean.textValue(index); break;
                case Param::IntArray:
                case Param::FloatArray:
                    for (int32_t e = 0; e < elementCount(p.dimensions); ++e) {
                        // Array cells hold raw 32-bit patterns. An int array reads them as
                        // int32_t, and a float array reinterprets the same bits as a float through
                        // memcpy.
                        const uint32_t cell = lean.cells(index)[e];
                        float real;
                        std::memcpy(&real, &cell, sizeof(real));
                        run.written.push_back(p.kind == Param::IntArray ? static_cast<int32_t>(cell) : real);
                    }
                    break;
                default: break;
            }
        }
        return run;
    }
};

TEST_F(SameOnBothHosts, ResultsWritesAndGlCallsMatch) {
    struct Case {
        const char* name;
        int overload;
        std::vector<Param> params;
    };
    // Arrays here are flattened by elementCount: the 8 by 4 matrix argument holds 32 floats, and
    // the 2 by 3 int array holds 6.
    const Case cases[] = {
        {"glUniform4f", 1, {{Param::Int, 3}, {Param::Float, 0.5}, {Param::Float, 0.25}, {Param::Float, -1}, {Param::Float, 2}}},
        {"glUniformMatrix4fv", 1, {{Param::Int, 2}, {Param::Int, 1}, {Param::Int, 1}, {Param::FloatArray, 0, {8, 4}}}},
        {"glGetUniformfv", 1, {{Param::Int, 1}, {Param::Int, 2}, {Param::FloatVar, 9}}},
        {"glGetUniformfv", 2, {{Param::Int, 1}, {Param::Int, 2}, {Param::FloatArray, 0, {3}}}},
        {"glGetUniformiv", 3, {{Param::Int, 1}, {Param::Int, 2}, {Param::IntArray, 0, {2, 3}}}},
        {"glGetActiveUniform", 1,
         {{Param::Int, 1}, {Param::Int, 0}, {Param::Int, 64}, {Param::IntVar, 9}, {Param::IntVar, 9},
          {Param::IntVar, 9}, {Param::TextVar, 0, {}, 64}}},
        {"GetShaderSource", 1, {{Param::Int, 5}}},
        {"glGetShaderiv", 1, {{Param::Int, 5}, {Param::Int, 0x8B88}, {Param::IntVar, 9}}},
        {"glVertexAttrib4fv", 1, {{Param::Int, 1}, {Param::FloatArray, 0, {2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(c.overload));
        // The fake is refreshed before each host, so both start from the same behaviours and an
        // empty record, and their GL calls can be compared.
        freshGl();
        const Outcome checked = onCheckedHost(c.name, c.overload, c.params);
        freshGl();
        const Outcome lean = onLeanContext(c.name, c.overload, c.params);
        EXPECT_EQ(checked.intResult, lean.intResult);
        EXPECT_EQ(checked.stringResult, lean.stringResult);
        EXPECT_EQ(checked.written, lean.written);
        EXPECT_EQ(checked.text, lean.text);
        EXPECT_EQ(checked.glCalls, lean.glCalls);
        // Each case must reach GL at least once, or matching GL calls would prove nothing.
        EXPECT_FALSE(lean.glCalls.empty());
    }
}

}  // namespace

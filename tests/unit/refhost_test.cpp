// The reference host's own checks, driven by a tiny plugin whose handlers run whatever the test sets: the
// host must catch every transfer past storage and every break of the description order, or the plugin tests
// that rely on it would pass over real faults.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "refhost/reference_host.h"

namespace {

using kestrano::CallContext;
using kestrano::CommandRegistry;
using kestrano::DataFloat;
using kestrano::DataInt;
using kestrano::Plugin;
using kestrano::RegFloat;
using kestrano::RegInt;
using kestrano::RegString;
using refhost::Arg;
using refhost::CallOutcome;
using Strings = std::vector<std::string>;
using Probe = std::function<void(CallContext*)>;

// ---------------------------------------------------------------------------------------------------------
// The probe plugin

Probe probe;
// Records which handler ran last: runProbe sets 1 and runSecondProbe sets 2, so a test can tell
// which of the two Ints registrations a call reached.
int lastHandler = 0;

// The handler of every command except the second Ints registration; with no probe set, it only
// records itself.
void KESTRANO_CALL runProbe(CallContext* call) {
    lastHandler = 1;
    if (probe) probe(call);
}

// The handler of the second Ints registration, the one that takes a two-dimension array.
void KESTRANO_CALL runSecondProbe(CallContext* call) {
    lastHandler = 2;
    if (probe) probe(call);
}

// Indices of "Everything", counted from its last parameter.
constexpr int32_t kCells = 1;      // integer array, two dimensions
constexpr int32_t kTextVar = 2;    // string variable
constexpr int32_t kFloatVar = 3;   // float variable
constexpr int32_t kIntVar = 4;     // integer variable
constexpr int32_t kText = 5;       // string
constexpr int32_t kFloat = 6;      // float
constexpr int32_t kInt = 7;        // integer

// Each AddParam or AddArrayParam attaches to the command added last, and MarkByRef marks the
// parameter just added. Everything takes seven parameters, so the integer added first is index 7
// and the array added last is index 1.
uint8_t KESTRANO_CALL registerProbes(Plugin*, CommandRegistry* r) {
    const kestrano::CommandRegistryOps& ops = *r->ops;
    ops.AddFunction(r, "Everything", runProbe, RegInt);
    ops.AddParam(r, RegInt);
    ops.AddParam(r, RegFloat);
    ops.AddParam(r, RegString);
    ops.AddParam(r, RegInt);
    ops.MarkByRef(r);
    ops.AddParam(r, RegFloat);
    ops.MarkByRef(r);
    ops.AddParam(r, RegString);
    ops.MarkByRef(r);
    ops.AddArrayParam(r, RegInt, 2);

    // Ints is registered twice, with a one-dimension and a two-dimension array, so the host has an
    // overload to choose between.
    ops.AddProcedure(r, "Ints", runProbe);
    ops.AddArrayParam(r, RegInt, 1);
    ops.AddProcedure(r, "Ints", runSecondProbe);
    ops.AddArrayParam(r, RegInt, 2);

    // Text is a string function, so SetStringResult is allowed here and not in Everything.
    ops.AddFunction(r, "Text", runProbe, RegString);
    ops.AddParam(r, RegString);

    // Fill's integer is index 2 and its by-reference string is index 1.
    ops.AddProcedure(r, "Fill", runProbe);
    ops.AddParam(r, RegInt);
    ops.AddParam(r, RegString);
    ops.MarkByRef(r);
    // Returns 1, the value the plugin test expects from a successful registration.
    return 1;
}

uint8_t KESTRANO_CALL prepareNothing(Plugin*) {
    return 1;
}

void KESTRANO_CALL noErrorText(Plugin*, char*) {}
void KESTRANO_CALL ignore() {}

// registerProbes registers, prepareNothing answers 1, noErrorText writes nothing, and every other
// slot holds ignore.
const kestrano::PluginOps kProbeOps = {registerProbes, ignore, prepareNothing, ignore,  ignore,
                                       ignore,         ignore, noErrorText,    ignore};
Plugin probePlugin = {&kProbeOps};

// Fixed answers for Host::fromExports, which takes this pair the same way linkedHost hands it the
// plugin's own exports.
int32_t KESTRANO_CALL probeQuery(char* description, int32_t* first, int32_t* second) {
    std::strcpy(description, "probe");
    *first = 0;
    *second = 1;
    return 3;
}

// Hands out the same static object on every call.
Plugin* KESTRANO_CALL probeInit() {
    return &probePlugin;
}

// The caller's variables for "Everything".
struct EverythingVars {
    // The starting values are ones no handler writes on its own, so a changed value shows a
    // transfer took place; 11 remaining means the host refused the write.
    int32_t intVar = 11;
    float floatVar = 2.5f;
    std::string textVar = "var";
    // 32 cells, exactly 8 by 4.
    std::vector<int32_t> cells = std::vector<int32_t>(32, -1);

    // The arguments follow registration order; the string variable gets a capacity of 8 and the
    // array gets dimensions 8 and 4.
    std::vector<Arg> args() {
        return {Arg::integer(7),   Arg::real(0.1),          Arg::text("value"),           Arg::intVar(intVar),
                Arg::floatVar(floatVar), Arg::textVar(textVar, 8), Arg::intArray(cells, {8, 4})};
    }
};

class ReferenceHost : public ::testing::Test {
protected:
    // Each test gets a fresh host, and its registration must be free of violations, so every later
    // violation list comes from the call alone.
    void SetUp() override {
        host = refhost::Host::fromExports(probeQuery, probeInit);
        ASSERT_TRUE(host->registerCommands());
        ASSERT_EQ(Strings{}, host->registry().violations());
    }
    // Clears the probe so a handler that captures this test's locals cannot run in a later test.
    void TearDown() override { probe = nullptr; }

    // Sets the probe before calling, so Everything runs it as its handler.
    CallOutcome everything(EverythingVars& vars, Probe run) {
        probe = std::move(run);
        return host->call("Everything", vars.args());
    }

    std::unique_ptr<refhost::Host> host;
};

// Shorthand for the call context's operation table.
const kestrano::CallContextOps& ops(CallContext* call) {
    return *call->ops;
}

// ---------------------------------------------------------------------------------------------------------
// Tests

TEST_F(ReferenceHost, TracesEveryOperationAndMovesTheData) {
    EverythingVars vars;
    int32_t intRead = 0;
    kestrano::HostFloat floatRead = 0;
    std::string textRead;
    int32_t sizes[2] = {};
    int32_t cellsRead[32] = {};
    // Reads come first, then the result, then each transfer as a complete description followed by
    // its SetParamData.
    const CallOutcome outcome = everything(vars, [&](CallContext* call) {
        intRead = ops(call).GetIntParam(call, kInt);
        floatRead = ops(call).GetFloatParam(call, kFloat);
        textRead = ops(call).GetStringParam(call, kText);
        sizes[0] = ops(call).GetArrayDimension(call, kCells, 0);
        sizes[1] = ops(call).GetArrayDimension(call, kCells, 1);
        ops(call).SetIntResult(call, 5);
        const int32_t newInt = 42;
        // A scalar by-reference write: the element type, then TypeByRef, then the transfer.
        ops(call).TypeElement(call, DataInt);
        ops(call).TypeByRef(call);
        ops(call).SetParamData(call, kIntVar, &newInt);
        const float newFloat = -1.25f;
        ops(call).TypeElement(call, DataFloat);
        ops(call).TypeByRef(call);
        ops(call).SetParamData(call, kFloatVar, &newFloat);
        // TypeString(5) describes exactly the five characters of hello.
        ops(call).TypeString(call, 5);
        ops(call).TypeByRef(call);
        ops(call).SetParamData(call, kTextVar, "hello");
        ops(call).TypeElement(call, DataInt);
        // The dimension count comes first, then the sizes, matching the caller's 8 by 4.
        ops(call).TypeArray(call, 2, 8, 4);
        // The read comes before the write, so cellsRead shows the original -1s.
        ops(call).GetParamData(call, kCells, cellsRead);
        int32_t newCells[32];
        for (int i = 0; i < 32; ++i) newCells[i] = i * 3;
        ops(call).TypeElement(call, DataInt);
        ops(call).TypeArray(call, 2, 8, 4);
        ops(call).SetParamData(call, kCells, newCells);
    });

    ASSERT_TRUE(outcome.found);
    // The trace prints DataInt as -253 and DataFloat as -251, and each transfer names its
    // parameter index.
    const Strings expectedTrace = {
        "GetIntParam(7)",    "GetFloatParam(6)", "GetStringParam(5)", "GetArrayDimension(1,0)",
        "GetArrayDimension(1,1)", "SetIntResult(5)", "TypeElement(-253)", "TypeByRef",
        "SetParamData(4)",   "TypeElement(-251)", "TypeByRef",        "SetParamData(3)",
        "TypeString(5)",     "TypeByRef",        "SetParamData(2)",   "TypeElement(-253)",
        "TypeArray(2,8,4)",  "GetParamData(1)",  "TypeElement(-253)", "TypeArray(2,8,4)",
        "SetParamData(1)",
    };
    EXPECT_EQ(expectedTrace, outcome.trace);
    EXPECT_EQ(Strings{}, outcome.violations);
    EXPECT_EQ(7, intRead);
    // The argument was the double 0.1, so the read is compared to it converted to HostFloat.
    EXPECT_EQ(static_cast<kestrano::HostFloat>(0.1), floatRead);
    EXPECT_EQ("value", textRead);
    EXPECT_EQ(8, sizes[0]);
    EXPECT_EQ(4, sizes[1]);
    EXPECT_EQ(std::vector<int32_t>(32, -1), std::vector<int32_t>(cellsRead, cellsRead + 32));
    // intResult is an optional, so comparing it to 5 checks both that it is set and that it holds
    // 5.
    EXPECT_EQ(5, outcome.intResult);
    EXPECT_EQ(42, vars.intVar);
    EXPECT_EQ(-1.25f, vars.floatVar);
    EXPECT_EQ("hello", vars.textVar);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(i * 3, vars.cells[static_cast<std::size_t>(i)]) << i;
}

TEST_F(ReferenceHost, StringResultIsCopiedAndTheLastOneCounts) {
    // The buffer changes after each SetStringResult; a result of second shows the host copied the
    // text at the second call and that the later call replaced the first.
    probe = [](CallContext* call) {
        char text[8] = "first";
        ops(call).SetStringResult(call, text);
        std::strcpy(text, "second");
        ops(call).SetStringResult(call, text);
        std::strcpy(text, "gone");
    };
    const CallOutcome outcome = host->call("Text", {Arg::text("x")});
    EXPECT_EQ(Strings({"SetStringResult", "SetStringResult"}), outcome.trace);
    EXPECT_EQ(std::optional<std::string>("second"), outcome.stringResult);
    // Text is a string function, so no integer result is present.
    EXPECT_EQ(std::nullopt, outcome.intResult);
    EXPECT_EQ(Strings{}, outcome.violations);
}

TEST_F(ReferenceHost, DescriptionInterruptedByAReadIsReported) {
    EverythingVars vars;
    // The read between TypeElement and its completion is the only fault reported; the transfer
    // after it is traced without a report.
    const CallOutcome outcome = everything(vars, [](CallContext* call) {
        const int32_t value = 99;
        ops(call).TypeElement(call, DataInt);
        ops(call).GetIntParam(call, kInt);
        ops(call).TypeByRef(call);
        ops(call).SetParamData(call, kIntVar, &value);
    });
    EXPECT_EQ(Strings({"TypeElement(-253)", "GetIntParam(7)", "TypeByRef", "SetParamData(4)"}), outcome.trace);
    EXPECT_EQ(Strings{"GetIntParam(7): comes between a description and its transfer"}, outcome.violations);
}

struct ArrayWriteCase {
    const char* name;
    std::vector<int32_t> dimensions;  // of the caller's array
    std::vector<int32_t> described;   // TypeArray sizes
    std::vector<int32_t> expected;    // the caller's array afterwards
    Strings violations;
};

// A description larger than the array is reported; the checked host copies only what the array holds.
TEST_F(ReferenceHost, ArrayWritesLargerThanTheArrayAreReportedAndClipped) {
    // In one dimension, 8 is described against 4 held. In two, 3 by 3 is 9 against 2 by 2, which
    // is 4. An empty array receives nothing of a one-element description.
    const std::vector<ArrayWriteCase> cases = {
        {"fits", {4}, {4}, {1, 2, 3, 4}, {}},
        {"shorter", {4}, {2}, {1, 2, -1, -1}, {}},
        {"one dimension too long", {4}, {8}, {1, 2, 3, 4}, {"SetParamData(1): describes 8 elements, the array holds 4"}},
        {"two dimensions too large", {2, 2}, {3, 3}, {1, 2, 3, 4},
         {"SetParamData(1): describes 9 elements, the array holds 4"}},
        {"empty array", {0}, {1}, {}, {"SetParamData(1): describes 1 elements, the array holds 0"}},
    };
    for (const ArrayWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The array is sized by the expected result with every slot -1, so the shorter case shows
        // its last two slots untouched.
        std::vector<int32_t> array(c.expected.size(), -1);
        // Captures c by reference; the probe only runs inside this iteration's call.
        probe = [&c](CallContext* call) {
            // Sixteen values cover the largest description, which is 9.
            const int32_t values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
            ops(call).TypeElement(call, DataInt);
            if (c.described.size() == 1) ops(call).TypeArray(call, 1, c.described[0]);
            if (c.described.size() == 2) ops(call).TypeArray(call, 2, c.described[0], c.described[1]);
            ops(call).SetParamData(call, 1, values);
        };
        // A one-dimension array reaches the first Ints registration and a two-dimension array the
        // second; both run the probe.
        const CallOutcome outcome = host->call("Ints", {Arg::intArray(array, c.dimensions)});
        ASSERT_TRUE(outcome.found);
        EXPECT_EQ(c.expected, array);
        EXPECT_EQ(c.violations, outcome.violations);
    }
}

TEST_F(ReferenceHost, ArrayReadsLargerThanTheArrayAreReportedAndClipped) {
    std::vector<int32_t> array = {10, 20, 30, 40};
    int32_t read[8];
    // The probe fills read with -1 first, so the slots the host does not copy stay visible.
    probe = [&read](CallContext* call) {
        std::fill(std::begin(read), std::end(read), -1);
        ops(call).TypeElement(call, DataInt);
        ops(call).TypeArray(call, 1, 8);
        ops(call).GetParamData(call, 1, read);
    };
    const CallOutcome outcome = host->call("Ints", {Arg::intArray(array, {4})});
    // The host copies the four elements the array holds and reports the other four.
    EXPECT_EQ(std::vector<int32_t>({10, 20, 30, 40, -1, -1, -1, -1}), std::vector<int32_t>(read, read + 8));
    EXPECT_EQ(Strings{"GetParamData(1): describes 8 elements, the array holds 4"}, outcome.violations);
}

struct ProtocolCase {
    const char* name;
    Probe run;
    Strings violations;
    int32_t intVarAfter;  // 11 when the host refused to write it
};

TEST_F(ReferenceHost, DescriptionsThatBreakTheProtocolOrDoNotFitAreReported) {
    // Static, so the capture-free case lambdas can name them.
    static const int32_t kValue = 42;
    static const float kFloatValue = 4.0f;
    // Each case runs one faulty handler on a fresh EverythingVars, then checks the exact reports
    // and whether the integer variable changed.
    const std::vector<ProtocolCase> cases = {
        {"by-reference without an element",
         [](CallContext* call) {
             // A description with no element is reported twice, at TypeByRef and again at the
             // transfer, which then writes nothing.
             ops(call).TypeByRef(call);
             ops(call).SetParamData(call, kIntVar, &kValue);
         },
         {"TypeByRef: no TypeElement or TypeString before it",
          "SetParamData(4): no complete description before the transfer"},
         11},
        {"array without an element",
         [](CallContext* call) {
             ops(call).TypeArray(call, 1, 1);
             ops(call).SetParamData(call, kIntVar, &kValue);
         },
         {"TypeArray(1,1): no TypeElement or TypeString before it",
          "SetParamData(4): no complete description before the transfer"},
         11},
        {"element only",
         [](CallContext* call) {
             // Without TypeByRef, the description of a scalar variable is incomplete.
             ops(call).TypeElement(call, DataInt);
             ops(call).SetParamData(call, kIntVar, &kValue);
         },
         {"SetParamData(4): no complete description before the transfer"},
         11},
        {"float element for an integer variable",
         [](CallContext* call) {
             ops(call).TypeElement(call, DataFloat);
             ops(call).TypeByRef(call);
             ops(call).SetParamData(call, kIntVar, &kFloatValue);
         },
         {"SetParamData(4): element code -251 for an integer parameter"},
         11},
        {"array description for a variable",
         [](CallContext* call) {
             ops(call).TypeElement(call, DataInt);
             ops(call).TypeArray(call, 1, 1);
             ops(call).SetParamData(call, kIntVar, &kValue);
         },
         {"SetParamData(4): an array description for a parameter that is not an array"},
         11},
        {"by-reference description for an array",
         [](CallContext* call) {
             ops(call).TypeElement(call, DataInt);
             ops(call).TypeByRef(call);
             ops(call).SetParamData(call, kCells, &kValue);
         },
         {"SetParamData(1): a by-reference description for an array parameter"},
         11},
        {"by-reference description for a value",
         [](CallContext* call) {
             ops(call).TypeElement(call, DataInt);
             ops(call).TypeByRef(call);
             ops(call).SetParamData(call, kInt, &kValue);
         },
         {"SetParamData(7): a by-reference description for a parameter passed by value"},
         11},
        {"string for an integer variable",
         [](CallContext* call) {
             ops(call).TypeString(call, 2);
             ops(call).TypeByRef(call);
             ops(call).SetParamData(call, kIntVar, "ab");
         },
         {"SetParamData(4): a string description for an integer parameter"},
         11},
        {"negative string length",
         [](CallContext* call) {
             // Only the negative length is reported; the transfer after it writes nothing, and
             // textVar stays var.
             ops(call).TypeString(call, -1);
             ops(call).TypeByRef(call);
             ops(call).SetParamData(call, kTextVar, "ab");
         },
         {"TypeString(-1): negative length"},
         11},
        {"index past the parameters",
         [](CallContext* call) {
             ops(call).TypeElement(call, DataInt);
             ops(call).TypeByRef(call);
             // Index 8 is one past Everything's seven parameters.
             ops(call).SetParamData(call, 8, &kValue);
         },
         {"SetParamData(8): index 8 outside the 7 parameters"},
         11},
        {"description started twice",
         [](CallContext* call) {
             // The second start is reported, but the description it begins is completed and the
             // write goes through, so intVar becomes 42.
             ops(call).TypeString(call, 1);
             ops(call).TypeElement(call, DataInt);
             ops(call).TypeByRef(call);
             ops(call).SetParamData(call, kIntVar, &kValue);
         },
         {"TypeElement(-253): starts a description while another is open"},
         42},
        {"description completed twice",
         [](CallContext* call) {
             ops(call).TypeElement(call, DataInt);
             ops(call).TypeByRef(call);
             ops(call).TypeByRef(call);
             ops(call).SetParamData(call, kIntVar, &kValue);
         },
         {"TypeByRef: the description is already complete"},
         11},
        {"description left open",
         [](CallContext* call) { ops(call).TypeElement(call, DataInt); },
         {"the handler returned with a description open"},
         11},
    };
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.name);
        EverythingVars vars;
        const CallOutcome outcome = everything(vars, c.run);
        EXPECT_EQ(c.violations, outcome.violations);
        EXPECT_EQ(c.intVarAfter, vars.intVar);
        // No case leaves a new value in the string variable.
        EXPECT_EQ("var", vars.textVar);
    }
}

struct ReadCase {
    const char* name;
    Probe run;
    Strings violations;
};

TEST_F(ReferenceHost, ReadsThatDoNotFitTheParameterAreReported) {
    // The first three cases read by-reference variables by value, which is allowed and reports
    // nothing.
    const std::vector<ReadCase> cases = {
        {"integer variable", [](CallContext* c) { ops(c).GetIntParam(c, kIntVar); }, {}},
        {"float variable", [](CallContext* c) { ops(c).GetFloatParam(c, kFloatVar); }, {}},
        {"string variable", [](CallContext* c) { ops(c).GetStringParam(c, kTextVar); }, {}},
        {"integer of a float", [](CallContext* c) { ops(c).GetIntParam(c, kFloat); },
         {"GetIntParam(6): reads an integer from a float parameter"}},
        {"integer of a string", [](CallContext* c) { ops(c).GetIntParam(c, kText); },
         {"GetIntParam(5): reads an integer from a string parameter"}},
        {"integer of an array", [](CallContext* c) { ops(c).GetIntParam(c, kCells); },
         {"GetIntParam(1): reads an integer from an integer array parameter"}},
        {"float of an integer", [](CallContext* c) { ops(c).GetFloatParam(c, kInt); },
         {"GetFloatParam(7): reads a float from an integer parameter"}},
        {"string of an integer", [](CallContext* c) { ops(c).GetStringParam(c, kIntVar); },
         {"GetStringParam(4): reads a string from an integer parameter"}},
        {"dimension of a scalar", [](CallContext* c) { ops(c).GetArrayDimension(c, kInt, 0); },
         {"GetArrayDimension(7,0): not an array but an integer parameter"}},
        {"third dimension", [](CallContext* c) { ops(c).GetArrayDimension(c, kCells, 2); },
         {"GetArrayDimension(1,2): the array has 2 dimensions"}},
        {"negative dimension", [](CallContext* c) { ops(c).GetArrayDimension(c, kCells, -1); },
         {"GetArrayDimension(1,-1): the array has 2 dimensions"}},
        {"index zero", [](CallContext* c) { ops(c).GetIntParam(c, 0); },
         {"GetIntParam(0): index 0 outside the 7 parameters"}},
        {"index past the parameters", [](CallContext* c) { ops(c).GetFloatParam(c, 8); },
         {"GetFloatParam(8): index 8 outside the 7 parameters"}},
        {"string result of an integer function", [](CallContext* c) { ops(c).SetStringResult(c, "x"); },
         {"SetStringResult: the command has no string result"}},
        {"position outside the interface",
         [](CallContext* c) { reinterpret_cast<void(KESTRANO_CALL*)(CallContext*)>(c->ops->slot4)(c); },
         {"UnusedSlot(4): not an operation of the call context"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EverythingVars vars;
        EXPECT_EQ(c.violations, everything(vars, c.run).violations);
    }
}

struct StringWriteCase {
    int32_t length;
    std::string expected;
};

// The variable becomes exactly the described characters, whatever its capacity and whatever they hold.
TEST_F(ReferenceHost, ByRefStringWriteSetsExactlyTheDescribedCharacters) {
    // The zero byte at index 2 shows that the length counts bytes, not characters up to a zero.
    static const char kSource[] = "ab\0cdefgh";
    // A length of 6 exceeds the variable's capacity of 4 and still reports nothing, because a
    // by-reference write sets the whole described text.
    const std::vector<StringWriteCase> cases = {
        {0, ""},
        {1, "a"},
        {4, std::string("ab\0c", 4)},
        {6, std::string("ab\0cde", 6)},
    };
    for (const StringWriteCase& c : cases) {
        SCOPED_TRACE(c.length);
        std::string variable = "previous";
        probe = [](CallContext* call) {
            // The length comes from Fill's integer at index 2; the string variable is index 1.
            const int32_t length = ops(call).GetIntParam(call, 2);
            ops(call).TypeString(call, length);
            ops(call).TypeByRef(call);
            ops(call).SetParamData(call, 1, kSource);
        };
        const CallOutcome outcome = host->call("Fill", {Arg::integer(c.length), Arg::textVar(variable, 4)});
        EXPECT_EQ(Strings{}, outcome.violations);
        EXPECT_EQ(c.expected, variable);
    }
}

struct GuardCase {
    std::size_t written;  // characters written through the storage pointer, then a zero byte
    std::string expected;
    Strings violations;
};

// With a capacity of 4, four characters and the zero after them fit; five are reported, and the
// variable keeps only the first four.
TEST_F(ReferenceHost, WritesPastAStringsCapacityAreCaught) {
    const std::vector<GuardCase> cases = {
        {3, "xxx", {}},
        {4, "xxxx", {}},
        {5, "xxxx", {"parameter 1: written past the string's capacity of 4 characters"}},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.written);
        // The variable starts as ab, so a written variable can be told apart from one left alone.
        std::string variable = "ab";
        probe = [](CallContext* call) {
            // The count comes from Fill's integer; the handler writes straight into the storage
            // GetStringParam hands out.
            const auto count = static_cast<std::size_t>(ops(call).GetIntParam(call, 2));
            char* storage = ops(call).GetStringParam(call, 1);
            std::memset(storage, 'x', count);
            storage[count] = '\0';
        };
        const CallOutcome outcome =
            host->call("Fill", {Arg::integer(static_cast<int32_t>(c.written)), Arg::textVar(variable, 4)});
        EXPECT_EQ(c.violations, outcome.violations);
        EXPECT_EQ(c.expected, variable);
    }
}

// A string passed by value has room for exactly its own characters.
TEST_F(ReferenceHost, StringValuesHaveRoomForTheirOwnLengthOnly) {
    // valu! has the same five characters as value, so overwriting it in place and returning it as
    // the result stays within its room.
    probe = [](CallContext* call) {
        char* storage = ops(call).GetStringParam(call, 1);
        std::strcpy(storage, "valu!");
        ops(call).SetStringResult(call, storage);
    };
    EXPECT_EQ(Strings{}, host->call("Text", {Arg::text("value")}).violations);
    // values is six characters, one more than the room of five.
    probe = [](CallContext* call) { std::strcpy(ops(call).GetStringParam(call, 1), "values"); };
    EXPECT_EQ(Strings{"parameter 1: written past the string's capacity of 5 characters"},
              host->call("Text", {Arg::text("value")}).violations);
}

TEST_F(ReferenceHost, CallsPickTheRegistrationThatFitsTheArguments) {
    std::vector<int32_t> line(3);
    std::vector<int32_t> grid(4);
    std::vector<float> reals(3);
    int32_t variable = 0;

    // Reset so that only the calls below can set it.
    lastHandler = 0;
    EXPECT_TRUE(host->call("Ints", {Arg::intArray(line, {3})}).found);
    EXPECT_EQ(1, lastHandler);
    EXPECT_TRUE(host->call("Ints", {Arg::intArray(grid, {2, 2})}).found);
    EXPECT_EQ(2, lastHandler);
    // callOverload with 2 names the second registration directly, and the grid fits it.
    EXPECT_TRUE(host->callOverload("Ints", 2, {Arg::intArray(grid, {2, 2})}).found);
    EXPECT_EQ(2, lastHandler);

    lastHandler = 0;
    // Each call below fits no registration: a wrong element type, a scalar, no argument, an
    // unknown name, an overload number past the two, and a plain string where Fill needs a
    // variable.
    EXPECT_FALSE(host->call("Ints", {Arg::floatArray(reals, {3})}).found);
    EXPECT_FALSE(host->call("Ints", {Arg::intVar(variable)}).found);
    EXPECT_FALSE(host->call("Ints", {}).found);
    EXPECT_FALSE(host->call("Missing", {}).found);
    EXPECT_FALSE(host->callOverload("Ints", 3, {Arg::intArray(grid, {2, 2})}).found);
    EXPECT_FALSE(host->call("Fill", {Arg::integer(1), Arg::text("not a variable")}).found);
    // Still 0, so none of those calls reached a handler.
    EXPECT_EQ(0, lastHandler);
}

// ---------------------------------------------------------------------------------------------------------
// Registration

void KESTRANO_CALL someHandler(CallContext*) {}

TEST(ReferenceRegistry, BuildsCommandsFromTheSequence) {
    refhost::Registry registry;
    CommandRegistry* r = registry.object();
    // Constants may sit between commands; they are recorded but add no command.
    r->ops->AddIntConstant(r, "ONE", 1);
    r->ops->AddFunction(r, "Get", someHandler, RegString);
    r->ops->AddParam(r, RegFloat);
    r->ops->AddParam(r, RegInt);
    // MarkByRef marks the integer just added, not the float before it.
    r->ops->MarkByRef(r);
    r->ops->AddProcedure(r, "Put", someHandler);
    r->ops->AddArrayParam(r, RegFloat, 2);
    r->ops->AddStringConstant(r, "TWO", "2");

    ASSERT_EQ(2u, registry.commands().size());
    const refhost::CommandSpec& get = registry.commands()[0];
    EXPECT_EQ("Get", get.name);
    EXPECT_TRUE(get.isFunction);
    EXPECT_EQ(RegString, get.resultType);
    EXPECT_EQ(someHandler, get.handler);
    ASSERT_EQ(2u, get.params.size());
    EXPECT_EQ(RegFloat, get.params[0].type);
    EXPECT_FALSE(get.params[0].byRef);
    EXPECT_EQ(RegInt, get.params[1].type);
    EXPECT_TRUE(get.params[1].byRef);
    const refhost::CommandSpec& put = registry.commands()[1];
    EXPECT_FALSE(put.isFunction);
    ASSERT_EQ(1u, put.params.size());
    EXPECT_EQ(2, put.params[0].dimensions);
    EXPECT_EQ(RegFloat, put.params[0].type);
    EXPECT_EQ(std::optional<int32_t>(1), registry.intConstant("ONE"));
    EXPECT_EQ(std::optional<std::string>("2"), registry.stringConstant("TWO"));
    // Each of the eight registry calls is one event, constants included.
    EXPECT_EQ(8u, registry.events().size());
    EXPECT_EQ(Strings{}, registry.violations());
}

TEST(ReferenceRegistry, ReportsCallsThatMakeNoSense) {
    refhost::Registry registry;
    CommandRegistry* r = registry.object();
    // Seven of the ten calls are faulty and each gives one report, in order; AddProcedure, the
    // one-dimension AddArrayParam and the constant are accepted.
    r->ops->AddParam(r, RegInt);
    r->ops->AddProcedure(r, "Put", someHandler);
    r->ops->MarkByRef(r);
    r->ops->AddArrayParam(r, RegInt, 3);
    r->ops->AddArrayParam(r, RegInt, 1);
    r->ops->MarkByRef(r);
    r->ops->AddParam(r, 7);
    // The constant ends the Put command, so the float parameter after it has no command to attach
    // to.
    r->ops->AddIntConstant(r, "ENDS_PUT", 0);
    r->ops->AddParam(r, RegFloat);
    // Position 2 of the registry table, called directly.
    reinterpret_cast<void(KESTRANO_CALL*)(CommandRegistry*)>(r->ops->slot2)(r);
    // Type codes show in the reports, RegInt as 0 and RegFloat as 1.
    const Strings expected = {
        "AddParam(0): no command to attach the parameter to",
        "MarkByRef(Put): no parameter to mark",
        "AddArrayParam(0,3): arrays have one or two dimensions",
        "MarkByRef(Put): arrays are always shared",
        "AddParam(7): unknown type",
        "AddParam(1): no command to attach the parameter to",
        "registry position 2 called",
    };
    EXPECT_EQ(expected, registry.violations());
}

}  // namespace

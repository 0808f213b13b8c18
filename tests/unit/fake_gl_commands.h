// What the command tests over the fake GL share: the plugin linked into the test program, registered with a
// reference host and running over the recording fake GL; small readers of what the fake recorded; and the
// checks that several families' commands pass alike.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gl/entry_points.h"
#include "refhost/fake_gl.h"
#include "refhost/reference_host.h"
#include "shared/call_values.h"
#include "unit/linked_plugin.h"

namespace fakegl {

using refhost::Arg;
using refhost::CallOutcome;
using refhost::FakeCall;
using refhost::FakeGl;
using refhost::FakeValue;

using namespace callvalues;

using Trace = std::vector<std::string>;

// The calls the fake received, by entry point name.
inline std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const FakeCall& call : FakeGl::instance().calls()) names.push_back(call.name);
    return names;
}

// The integer and float arguments of a call, as GL received them, in order (pointers left out). Every
// 32-bit integer and every float is exact as a double.
inline std::vector<double> numbers(const FakeCall& call) {
    std::vector<double> values;
    for (const FakeValue& value : call.args) {
        if (value.kind == FakeValue::Kind::Int) values.push_back(static_cast<double>(value.i));
        if (value.kind == FakeValue::Kind::Float) values.push_back(value.f);
    }
    return values;
}

// The operations of a call that describe or move the caller's data.
inline std::vector<std::string> transfers(const CallOutcome& outcome) {
    std::vector<std::string> ops;
    for (const std::string& op : outcome.trace)
        if (op.rfind("Type", 0) == 0 || op.find("ParamData") != std::string::npos) ops.push_back(op);
    return ops;
}

// The only call the fake received; fails the test when there was not exactly one.
inline FakeCall onlyCall() {
    const std::vector<FakeCall>& calls = FakeGl::instance().calls();
    EXPECT_EQ(1u, calls.size());
    return calls.empty() ? FakeCall{} : calls.front();
}

// Writes `values` through the pointer argument at `index`, as GL writes its answer.
template <typename T>
void writeThrough(const FakeCall& call, std::size_t index, const std::vector<T>& values) {
    T* destination = call.pointer<T>(index);
    for (std::size_t i = 0; i < values.size(); ++i) destination[i] = values[i];
}

template <typename T>
std::vector<T> sequence(int count, T first = T(1)) {
    std::vector<T> values;
    for (int i = 0; i < count; ++i) values.push_back(first + static_cast<T>(i));
    return values;
}

// The integer arguments of a call, as GL received them, in order.
inline std::vector<int64_t> integers(const FakeCall& call) {
    std::vector<int64_t> values;
    for (const FakeValue& value : call.args)
        if (value.kind == FakeValue::Kind::Int) values.push_back(value.i);
    return values;
}

// Position of the first trace entry equal to `op`, or the trace's size if none.
inline std::size_t traceIndex(const CallOutcome& outcome, const std::string& op) {
    return static_cast<std::size_t>(std::find(outcome.trace.begin(), outcome.trace.end(), op) -
                                    outcome.trace.begin());
}

inline bool traced(const CallOutcome& outcome, const std::string& op) {
    return traceIndex(outcome, op) < outcome.trace.size();
}

// Whether any operation that hands something to the caller appears in the trace.
inline bool wroteAnything(const CallOutcome& outcome) {
    for (const std::string& op : outcome.trace)
        if (op.rfind("Set", 0) == 0) return true;
    return false;
}

// How a getter's integer or float flavour is described to the host and handed its variable or array.
template <typename T>
struct NumberKind;

template <>
struct NumberKind<int32_t> {
    static constexpr const char* kElement = "TypeElement(-253)";
    static constexpr int32_t kUntouchedValue = kUntouched;
    static Arg var(int32_t& v) { return Arg::intVar(v); }
    static Arg array(std::vector<int32_t>& e, std::vector<int32_t> d) { return Arg::intArray(e, std::move(d)); }
};

template <>
struct NumberKind<float> {
    static constexpr const char* kElement = "TypeElement(-251)";
    static constexpr float kUntouchedValue = kUntouchedFloat;
    static Arg var(float& v) { return Arg::floatVar(v); }
    static Arg array(std::vector<float>& e, std::vector<int32_t> d) { return Arg::floatArray(e, std::move(d)); }
};

// A GL answer and the result the caller receives for it.
struct AnswerCase {
    int64_t glAnswer;
    int32_t result;
};

// A location query's GL answer and the result operation the host sees.
struct LocationCase {
    int32_t glAnswer;
    const char* resultOp;
};

// A setter call: the order its parameters are read in, and the numbers GL receives.
struct SetterCase {
    const char* command;
    std::vector<Arg> args;
    Trace trace;
    std::vector<double> glArgs;
};

// A caller's variables, and arrays of `elements` elements, holding values no handler writes.
struct CallerStorage {
    explicit CallerStorage(std::size_t count)
        : elements(count), ints(count, kUntouched), floats(count, kUntouchedFloat) {}

    std::size_t elements;
    int32_t intVar = kUntouched;
    float floatVar = kUntouchedFloat;
    std::string text = "stale";
    std::vector<int32_t> ints;
    std::vector<float> floats;
};

// A registration to call on a context that lacks its GL function, with arguments made afresh for the call.
struct AbsentCase {
    const char* command;
    int overload;
    std::function<std::vector<Arg>()> args;
};

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGl::instance().reset();
        host_ = unit::linkedHost();
        ASSERT_NE(nullptr, host_);
        ASSERT_TRUE(host_->registerCommands());
        install();
    }

    void TearDown() override { FakeGl::instance().reset(); }

    // Hands the fake's entry points, without the removed ones, to the plugin.
    static void install() { ASSERT_TRUE(kestrano::prepareEntryPoints(FakeGl::resolve)); }

    // Takes one entry point away from the plugin, as a context that lacks it would.
    static void withoutEntryPoint(const std::string& name) {
        FakeGl::instance().remove(name);
        install();
    }

    // Calls the `overload`th registration of `name` (1-based, in registration order).
    CallOutcome call(const std::string& name, int overload, std::vector<Arg> args) {
        CallOutcome outcome = host_->callOverload(name, overload, std::move(args));
        EXPECT_TRUE(outcome.found) << name << " #" << overload;
        EXPECT_EQ(std::vector<std::string>{}, outcome.violations) << name << " #" << overload;
        return outcome;
    }

    // Calls the registration of `name` whose parameters fit the arguments, as the host picks one.
    CallOutcome call(const std::string& name, std::vector<Arg> args) {
        CallOutcome outcome = host_->call(name, std::move(args));
        EXPECT_TRUE(outcome.found) << name;
        EXPECT_EQ(std::vector<std::string>{}, outcome.violations) << name;
        return outcome;
    }

    // The handler registered `overload`th under `name`, to drive with a call context of the test's own.
    kestrano::CommandHandler handlerOf(const std::string& name, int overload) const {
        int seen = 0;
        for (const auto& command : host_->registry().commands())
            if (command.name == name && ++seen == overload) return command.handler;
        return nullptr;
    }

    // ------------------------------------------------------------------------------------------------------
    // Checks that commands of several families pass alike

    // `command` (its entry point has the same name) asked about name 9 answers each case's result.
    void expectAnswers(const char* command, std::initializer_list<AnswerCase> cases) {
        for (const AnswerCase c : cases) {
            FakeGl::instance().reset();
            FakeGl::instance().on(command, [&](const FakeCall&) { return c.glAnswer; });
            install();
            const CallOutcome outcome = call(command, {Arg::integer(9)});
            const auto calls = FakeGl::instance().callsTo(command);
            ASSERT_EQ(1u, calls.size());
            EXPECT_EQ(std::vector<int64_t>{9}, integers(calls[0]));
            ASSERT_TRUE(outcome.intResult.has_value());
            EXPECT_EQ(c.result, *outcome.intResult) << c.glAnswer;
        }
    }

    // An object query (object, pname, by-reference integer) reads pname before the object and gives GL
    // both in its own order, with a place to write to.
    void expectQueryReadsPnameFirst(const char* command, int32_t pname) {
        int32_t params = kUntouched;
        const CallOutcome outcome = call(command, {Arg::integer(6), Arg::integer(pname), Arg::intVar(params)});

        const auto calls = FakeGl::instance().callsTo(command);
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ((std::vector<int64_t>{6, pname}), integers(calls[0]));
        EXPECT_NE(nullptr, calls[0].args.at(2).p);
        EXPECT_TRUE(traced(outcome, "GetIntParam(3)"));
        EXPECT_LT(traceIndex(outcome, "GetIntParam(2)"), traceIndex(outcome, "GetIntParam(3)"));
    }

    // GL finds a zeroed block of four values and writes `glWrites` into it; the caller's variable receives
    // `first` and no result is set.
    void expectQueryHandsBackTheFirst(const char* command, int32_t pname, const std::vector<int32_t>& glWrites,
                                      int32_t first) {
        std::vector<int32_t> seenOnEntry;
        FakeGl::instance().on(command, [&](const FakeCall& c) {
            const int32_t* out = c.pointer<int32_t>(2);
            seenOnEntry.assign(out, out + 4);
            writeThrough(c, 2, glWrites);
            return 0;
        });
        install();
        int32_t params = kUntouched;
        const CallOutcome outcome = call(command, {Arg::integer(6), Arg::integer(pname), Arg::intVar(params)});

        EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), seenOnEntry);
        EXPECT_EQ(first, params);
        EXPECT_TRUE(traced(outcome, "TypeElement(-253)"));
        EXPECT_TRUE(traced(outcome, "TypeByRef"));
        EXPECT_TRUE(traced(outcome, "SetParamData(1)"));
        EXPECT_FALSE(outcome.intResult.has_value());
    }

    // For a pname GL writes nothing for, the caller's variable receives zero.
    void expectQueryOfUnknownPnameHandsBackZero(const char* command) {
        int32_t params = kUntouched;
        call(command, {Arg::integer(6), Arg::integer(0x1234), Arg::intVar(params)});
        EXPECT_EQ(1u, FakeGl::instance().callsTo(command).size());
        EXPECT_EQ(0, params);
    }

    // The command made no GL call and handed nothing to the caller; `label` names the case.
    static void expectNothingHandedBack(const CallOutcome& outcome, const std::string& label) {
        EXPECT_TRUE(FakeGl::instance().calls().empty()) << label << ": " << joined(callNames());
        EXPECT_FALSE(outcome.intResult.has_value()) << label;
        EXPECT_FALSE(outcome.stringResult.has_value()) << label;
        EXPECT_FALSE(wroteAnything(outcome)) << label << ": " << joined(outcome.trace);
    }

    // A location query reads the name first, passes the program and the name, and answers GL's answer.
    void expectLocations(const char* command, const std::string& name, std::initializer_list<LocationCase> cases) {
        for (const LocationCase& c : cases) {
            SCOPED_TRACE(c.glAnswer);
            FakeGl::instance().reset();
            std::string nameGlSaw;
            FakeGl::instance().on(command, [&](const FakeCall& glCall) {
                nameGlSaw = glCall.pointer<const char>(1);
                return c.glAnswer;
            });
            const CallOutcome outcome = call(command, {Arg::integer(9), Arg::text(name)});
            EXPECT_EQ((Trace{"GetStringParam(1)", "GetIntParam(2)", c.resultOp}), outcome.trace);
            EXPECT_EQ(std::optional<int32_t>(c.glAnswer), outcome.intResult);
            EXPECT_EQ(std::vector<double>{9}, numbers(onlyCall()));
            EXPECT_EQ(name, nameGlSaw);
        }
    }

    // Each setter reads its parameters in the case's order and gives GL the case's numbers.
    void expectSetters(const std::vector<SetterCase>& cases) {
        for (const SetterCase& c : cases) {
            SCOPED_TRACE(c.command);
            FakeGl::instance().reset();
            const CallOutcome outcome = call(c.command, c.args);
            EXPECT_EQ(c.trace, outcome.trace);
            const FakeCall glCall = onlyCall();
            EXPECT_EQ(c.command, glCall.name);
            EXPECT_EQ(c.glArgs, numbers(glCall));
        }
    }

    // Without its GL function (named as the command) each registration reads nothing, calls nothing, sets no
    // result and leaves the caller's storage, which the cases' arguments refer to, as it was.
    void expectNothingWithoutTheGlFunction(const CallerStorage& caller, const std::vector<AbsentCase>& cases) {
        for (const AbsentCase& c : cases) {
            SCOPED_TRACE(std::string(c.command) + " #" + std::to_string(c.overload));
            FakeGl::instance().reset();
            withoutEntryPoint(c.command);
            const CallOutcome outcome = call(c.command, c.overload, c.args());
            EXPECT_EQ(Trace{}, outcome.trace);
            EXPECT_EQ(std::vector<std::string>{}, callNames());
            EXPECT_FALSE(outcome.intResult.has_value());
        }
        EXPECT_EQ(kUntouched, caller.intVar);
        EXPECT_EQ(kUntouchedFloat, caller.floatVar);
        EXPECT_EQ("stale", caller.text);
        EXPECT_EQ(std::vector<int32_t>(caller.elements, kUntouched), caller.ints);
        EXPECT_EQ(std::vector<float>(caller.elements, kUntouchedFloat), caller.floats);
    }

    std::unique_ptr<refhost::Host> host_;
};

using NumberTypes = ::testing::Types<int32_t, float>;

// The getters that read GL state back into the caller's by-reference variable (registration 1), array (2) or
// table (3), for integers and floats alike; `Commands` names the family's two commands, kInt and kFloat.
template <typename T, typename Commands>
class GetterTest : public CommandTest {
protected:
    struct Traits : NumberKind<T> {
        static constexpr const char* kCommand = std::is_same_v<T, float> ? Commands::kFloat : Commands::kInt;
    };

    static constexpr int kByRef = 1;
    static constexpr int kArray = 2;
    static constexpr int kTable = 3;

    // GL writes `count` values, 1 upwards, whatever room it was given.
    static void glWrites(int count) {
        FakeGl::instance().on(Traits::kCommand, [count](const FakeCall& call) {
            writeThrough(call, 2, sequence<T>(count));
            return 0;
        });
    }

    CallOutcome byReference(int32_t object, int32_t pname, T& variable) {
        return call(Traits::kCommand, kByRef, {Arg::integer(object), Arg::integer(pname), Traits::var(variable)});
    }

    // The array or table registration (`overload`) into `elements`, laid out as `dimensions`.
    CallOutcome intoArray(int overload, int32_t object, int32_t pname, std::vector<T>& elements,
                          std::vector<int32_t> dimensions) {
        return call(Traits::kCommand, overload,
                    {Arg::integer(object), Arg::integer(pname), Traits::array(elements, std::move(dimensions))});
    }

    static std::vector<T> values(std::initializer_list<T> list) { return std::vector<T>(list); }

    // GL writes `glCount` values, 1 upwards; the by-reference variable receives the first, after both
    // integers are read and the variable is described as one element.
    void expectByReferenceReceivesTheFirst(int glCount, int32_t object, int32_t pname) {
        glWrites(glCount);
        T variable = Traits::kUntouchedValue;
        const CallOutcome outcome = byReference(object, pname, variable);
        EXPECT_EQ(T(1), variable);
        EXPECT_EQ((std::vector<double>{static_cast<double>(object), static_cast<double>(pname)}), numbers(onlyCall()));
        EXPECT_EQ((Trace{"GetIntParam(2)", "GetIntParam(3)", Traits::kElement, "TypeByRef", "SetParamData(1)"}),
                  outcome.trace);
    }

    // Where GL writes nothing, the by-reference variable receives zero.
    void expectByReferenceReceivesZero(int32_t object, int32_t pname) {
        T variable = Traits::kUntouchedValue;
        byReference(object, pname, variable);
        EXPECT_EQ(T(0), variable);
    }
};

}  // namespace fakegl

// What the uniform and vertex-attribute command tests share: the plugin linked into the test program,
// registered with a reference host and running over the recording fake GL, and small readers of what the
// fake recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gl/entry_points.h"
#include "refhost/fake_gl.h"
#include "refhost/reference_host.h"
#include "unit/linked_plugin.h"

namespace fakegl {

using refhost::Arg;
using refhost::CallOutcome;
using refhost::FakeCall;
using refhost::FakeGl;
using refhost::FakeValue;

// Values no handler writes, so that an untouched variable or element is told apart from a written zero.
constexpr int32_t kUntouched = 0x5A5A5A5A;
constexpr float kUntouchedFloat = -12345.5f;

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

    CallOutcome call(const std::string& name, std::vector<Arg> args) { return call(name, 1, std::move(args)); }

    // The handler registered `overload`th under `name`, to drive with a call context of the test's own.
    kestrano::CommandHandler handlerOf(const std::string& name, int overload) const {
        int seen = 0;
        for (const auto& command : host_->registry().commands())
            if (command.name == name && ++seen == overload) return command.handler;
        return nullptr;
    }

    std::unique_ptr<refhost::Host> host_;
};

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

}  // namespace fakegl

// What the in-process tests of the checked plugin share: the checked plugin linked into the test program (the
// plugin's objects with the checked registration, as the checked DLL is made), registered with a reference
// host over the recording fake GL, GL's error flag played by the test, and the messages taken by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "checked/check_functions.h"
#include "checked/messages.h"
#include "gl/entry_points.h"
#include "refhost/fake_gl.h"
#include "refhost/reference_host.h"
#include "shared/call_values.h"
#include "unit/linked_plugin.h"

namespace checkedtest {

using namespace callvalues;
using kestrano::GLenum;
using refhost::Arg;
using refhost::CallOutcome;
using refhost::FakeCall;
using refhost::FakeGl;

constexpr GLenum kInvalidEnum = 0x0500;
constexpr GLenum kInvalidValue = 0x0501;
constexpr GLenum kInvalidOperation = 0x0502;

class CheckedTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGl();
        ASSERT_TRUE(kestrano::prepareEntryPoints(FakeGl::resolve));
        ASSERT_TRUE(kestrano::checked::resolveCheckFunctions(FakeGl::resolve));
        kestrano::checked::setMessageSink(&takeMessage);
        host_ = unit::linkedHost();
        ASSERT_TRUE(host_->registerCommands());
    }

    // A fake GL with no calls and no behaviours but the error flag's, no error pending, and no message seen.
    static void resetGl() {
        FakeGl::instance().reset();
        errors().clear();
        messages().clear();
        kestrano::checked::forgetMessagesSeen();
        FakeGl::instance().on("glGetError", [](const FakeCall&) -> int64_t {
            if (errors().empty()) return 0;
            const GLenum error = errors().front();
            errors().pop_front();
            return error;
        });
    }

    void TearDown() override {
        kestrano::checked::setMessageSink(nullptr);
        FakeGl::instance().reset();
    }

    // What GL's error flag answers, read by read: each value once, 0 (no error) for a read that ends a run
    // of errors, and 0 for every read past the last.
    static std::deque<GLenum>& errors() {
        static std::deque<GLenum> queue;
        return queue;
    }

    // The messages written since the test began, each one line as it would be written.
    static std::vector<std::string>& messages() {
        static std::vector<std::string> lines;
        return lines;
    }

    // Calls the `overload`th registration of `name` through the checked plugin; the host must see nothing
    // wrong.
    CallOutcome call(const std::string& name, int overload, std::vector<Arg> args) {
        CallOutcome outcome = host_->callOverload(name, overload, std::move(args));
        EXPECT_TRUE(outcome.found) << name;
        EXPECT_TRUE(outcome.violations.empty()) << name << ": " << joined(outcome.violations);
        return outcome;
    }
    CallOutcome call(const std::string& name, std::vector<Arg> args) { return call(name, 1, std::move(args)); }

    std::unique_ptr<refhost::Host> host_;

private:
    static void takeMessage(const char* line, std::size_t length) { messages().emplace_back(line, length); }
};

}  // namespace checkedtest

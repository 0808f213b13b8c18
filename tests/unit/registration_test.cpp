// The complete registration of the linked plugin: every registry call, in order, against the literal table
// host programs are written against.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "refhost/reference_host.h"
#include "shared/expected_vocabulary.h"
#include "unit/linked_plugin.h"

namespace {

using refhost::Registry;
using refhost::RegistryEvent;
using refhost::RegistryOp;

class CompleteRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = unit::linkedHost();
        ASSERT_NE(nullptr, host_);
    }

    // Runs RegisterCommands through the plugin's own table into `registry`, answering what it returns.
    int registerInto(Registry& registry) { return vocabulary::registerInto(host_->plugin(), registry); }

    std::unique_ptr<refhost::Host> host_;
};

TEST_F(CompleteRegistration, MakesExactlyTheExpectedSequence) {
    Registry registry;
    EXPECT_EQ(1, registerInto(registry));
    vocabulary::expectTheExpectedSequence(registry);
}

TEST_F(CompleteRegistration, CountsConstantsCommandsAndNames) {
    Registry registry;
    registerInto(registry);
    int stringConstants = 0, intConstants = 0;
    std::set<std::string> names;
    for (const RegistryEvent& event : registry.events()) {
        if (event.op == RegistryOp::AddStringConstant) ++stringConstants;
        if (event.op == RegistryOp::AddIntConstant) ++intConstants;
        if (event.op == RegistryOp::AddProcedure || event.op == RegistryOp::AddFunction) names.insert(event.name);
    }
    EXPECT_EQ(1, stringConstants);
    EXPECT_EQ(43, intConstants);
    EXPECT_EQ(55u, registry.commands().size());
    EXPECT_EQ(49u, names.size());
    EXPECT_EQ(std::optional<std::string>("\n"), registry.stringConstant("NL"));
    EXPECT_EQ(std::optional<int32_t>(0x8B52), registry.intConstant("GL_FLOAT_VEC4"));
}

// Overloads share a name but never a handler: the host picks one by the caller's argument shape.
TEST_F(CompleteRegistration, EveryCommandHasItsOwnHandler) {
    Registry registry;
    registerInto(registry);
    EXPECT_EQ(55u, vocabulary::handlersOf(registry).size());
}

TEST_F(CompleteRegistration, RepeatsTheIdenticalSequence) {
    Registry first, second;
    EXPECT_EQ(1, registerInto(first));
    EXPECT_EQ(1, registerInto(second));
    EXPECT_EQ(vocabulary::recordedEvents(first), vocabulary::recordedEvents(second));
    std::vector<kestrano::CommandHandler> firstHandlers, secondHandlers;
    for (const auto& command : first.commands()) firstHandlers.push_back(command.handler);
    for (const auto& command : second.commands()) secondHandlers.push_back(command.handler);
    EXPECT_EQ(firstHandlers, secondHandlers);
}

}  // namespace

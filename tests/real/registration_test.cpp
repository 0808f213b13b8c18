// The complete registration of the built library, loaded as the host loads it: the same sequence of
// registry calls as the literal table host programs are written against, with a handler of its own for
// every command.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "real/real_gl.h"
#include "refhost/reference_host.h"
#include "shared/expected_vocabulary.h"

namespace {

using refhost::Registry;

// Runs RegisterCommands of the shared library's plugin object into `registry`, answering what it returns.
int registerInto(Registry& registry) {
    kestrano::Plugin* plugin = realgl::host().plugin();
    return plugin->ops->RegisterCommands(plugin, registry.object());
}

TEST(LibraryRegistration, MakesExactlyTheExpectedSequenceEveryTime) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Registry registry;
        EXPECT_EQ(1, registerInto(registry));
        const std::vector<std::string> expected = vocabulary::expectedEvents();
        const std::vector<std::string> recorded = vocabulary::recordedEvents(registry);
        EXPECT_EQ(expected.size(), recorded.size());
        for (std::size_t i = 0; i < expected.size() && i < recorded.size(); ++i) {
            EXPECT_EQ(expected[i], recorded[i]) << "registry call " << i;
            if (expected[i] != recorded[i]) break;  // everything after the first difference is shifted
        }
        EXPECT_EQ(std::vector<std::string>{}, registry.violations());
    }
}

TEST(LibraryRegistration, EveryCommandHasItsOwnHandler) {
    Registry registry;
    registerInto(registry);
    std::set<kestrano::CommandHandler> handlers;
    std::set<std::string> names;
    for (const auto& command : registry.commands()) {
        EXPECT_NE(nullptr, command.handler) << command.name;
        handlers.insert(command.handler);
        names.insert(command.name);
    }
    handlers.erase(nullptr);
    EXPECT_EQ(55u, handlers.size());
    EXPECT_EQ(49u, names.size());
}

}  // namespace

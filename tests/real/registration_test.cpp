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
    return vocabulary::registerInto(realgl::host().plugin(), registry);
}

TEST(LibraryRegistration, MakesExactlyTheExpectedSequenceEveryTime) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Registry registry;
        EXPECT_EQ(1, registerInto(registry));
        vocabulary::expectTheExpectedSequence(registry);
    }
}

TEST(LibraryRegistration, EveryCommandHasItsOwnHandler) {
    Registry registry;
    registerInto(registry);
    std::set<std::string> names;
    for (const auto& command : registry.commands()) names.insert(command.name);
    EXPECT_EQ(55u, vocabulary::handlersOf(registry).size());
    EXPECT_EQ(49u, names.size());
}

}  // namespace

// Checks of the plugin's spine (exports, plugin object, registration prologue) that hold the same whether
// the plugin is linked into the test program or loaded from the built library.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "refhost/reference_host.h"
#include "shared/expected_vocabulary.h"

namespace spine {

// The failure text the host shows when Prepare fails: exactly these 70 bytes, no zero byte after them.
inline const std::string kPrepareFailureText =
    "\nUnresolved references to GL Shader Language.\nOpenGL 2.0 is required !";

// The positions of the plugin's table that the host calls on occasions the plugin ignores.
inline constexpr std::array<int, 6> kIgnoredPositions = {1, 3, 4, 5, 6, 8};

inline void expectQueryAnswer(refhost::QueryFunction query) {
    unsigned char description[32];
    std::memset(description, 0xFF, sizeof(description));
    int32_t first = -7;
    int32_t second = -7;
    EXPECT_EQ(3, query(reinterpret_cast<char*>(description), &first, &second));
    EXPECT_EQ(std::string("for Kestrano"), std::string(reinterpret_cast<const char*>(description), 12));
    EXPECT_EQ(0, description[12]);
    for (std::size_t i = 13; i < sizeof(description); ++i) EXPECT_EQ(0xFF, description[i]) << "byte " << i;
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
}

inline std::array<void*, 9> operationsOf(const kestrano::Plugin* plugin) {
    std::array<void*, 9> operations;
    static_assert(sizeof(operations) == sizeof(kestrano::PluginOps), "nine operations");
    std::memcpy(operations.data(), plugin->ops, sizeof(operations));
    return operations;
}

inline void expectStableInit(refhost::InitFunction init) {
    kestrano::Plugin* first = init();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, first->ops);
    const std::array<void*, 9> firstOperations = operationsOf(first);
    kestrano::Plugin* second = init();
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstOperations, operationsOf(second));
    for (std::size_t i = 0; i < firstOperations.size(); ++i) EXPECT_NE(nullptr, firstOperations[i]) << i;
}

// Calls an ignored position the way a host may: with nothing, or with the plugin and arguments of its own.
inline void callIgnoredPosition(kestrano::Plugin* plugin, int position, bool withArguments) {
    void* const* operations = reinterpret_cast<void* const*>(plugin->ops);
    void* operation = operations[position];
    if (withArguments) {
        using WithArguments = void(KESTRANO_CALL*)(kestrano::Plugin*, int32_t, int32_t, void*);
        char scratch[16] = {};
        reinterpret_cast<WithArguments>(operation)(plugin, 7, -1, scratch);
    } else {
        reinterpret_cast<void(KESTRANO_CALL*)()>(operation)();
    }
}

// The string constant NL, then the integer constants in their order, then nothing but commands.
inline void expectVocabularyPrologue(const refhost::Registry& registry) {
    const std::size_t constants = std::size(vocabulary::kIntConstants);
    const std::vector<refhost::RegistryEvent>& events = registry.events();
    ASSERT_GE(events.size(), 1 + constants);
    EXPECT_EQ(refhost::RegistryOp::AddStringConstant, events[0].op);
    EXPECT_EQ("NL", events[0].name);
    EXPECT_EQ(std::string(1, '\x0A'), events[0].text);
    for (std::size_t i = 0; i < constants; ++i) {
        const refhost::RegistryEvent& event = events[1 + i];
        EXPECT_EQ(refhost::RegistryOp::AddIntConstant, event.op) << "event " << 1 + i;
        EXPECT_EQ(std::string(vocabulary::kIntConstants[i].name), event.name) << "event " << 1 + i;
        EXPECT_EQ(vocabulary::kIntConstants[i].value, event.value) << event.name;
    }
    for (std::size_t i = 1 + constants; i < events.size(); ++i) {
        EXPECT_NE(refhost::RegistryOp::AddStringConstant, events[i].op) << "event " << i;
        EXPECT_NE(refhost::RegistryOp::AddIntConstant, events[i].op) << "event " << i;
    }
}

}  // namespace spine

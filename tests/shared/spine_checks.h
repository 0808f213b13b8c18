// Checks of the plugin's spine (exports, plugin object, registration prologue) that hold the same whether
// the plugin is linked into the test program or loaded from the built library.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "refhost/reference_host.h"

namespace spine {

struct KnownIntConstant {
    const char* name;
    int32_t value;
};

// The integer constants the host learns, in the order it learns them.
// clang-format off
inline constexpr KnownIntConstant kKnownIntConstants[] = {
    {"GL_SHADING_LANGUAGE_VERSION", 0x8B8C}, {"GL_FRAGMENT_SHADER", 0x8B30},
    {"GL_VERTEX_SHADER", 0x8B31}, {"GL_SHADER_SOURCE_LENGTH", 0x8B88},
    {"GL_INFO_LOG_LENGTH", 0x8B84}, {"GL_SHADER_TYPE", 0x8B4F},
    {"GL_DELETE_STATUS", 0x8B80}, {"GL_COMPILE_STATUS", 0x8B81},
    {"GL_LINK_STATUS", 0x8B82}, {"GL_VALIDATE_STATUS", 0x8B83},
    {"GL_ATTACHED_SHADERS", 0x8B85}, {"GL_ACTIVE_ATTRIBUTES", 0x8B89},
    {"GL_ACTIVE_ATTRIBUTE_MAX_LENGTH", 0x8B8A}, {"GL_ACTIVE_UNIFORMS", 0x8B86},
    {"GL_ACTIVE_UNIFORM_MAX_LENGTH", 0x8B87}, {"GL_FLOAT", 0x1406},
    {"GL_FLOAT_VEC2", 0x8B50}, {"GL_FLOAT_VEC3", 0x8B51},
    {"GL_FLOAT_VEC4", 0x8B52}, {"GL_INT", 0x1404},
    {"GL_INT_VEC2", 0x8B53}, {"GL_INT_VEC3", 0x8B54},
    {"GL_INT_VEC4", 0x8B55}, {"GL_BOOL", 0x8B56},
    {"GL_BOOL_VEC2", 0x8B57}, {"GL_BOOL_VEC3", 0x8B58},
    {"GL_BOOL_VEC4", 0x8B59}, {"GL_FLOAT_MAT2", 0x8B5A},
    {"GL_FLOAT_MAT3", 0x8B5B}, {"GL_FLOAT_MAT4", 0x8B5C},
    {"GL_SAMPLER_1D", 0x8B5D}, {"GL_SAMPLER_2D", 0x8B5E},
    {"GL_SAMPLER_3D", 0x8B5F}, {"GL_SAMPLER_CUBE", 0x8B60},
    {"GL_SAMPLER_1D_SHADOW", 0x8B61}, {"GL_SAMPLER_2D_SHADOW", 0x8B62},
    {"GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING", 0x889F}, {"GL_VERTEX_ATTRIB_ARRAY_ENABLED", 0x8622},
    {"GL_VERTEX_ATTRIB_ARRAY_SIZE", 0x8623}, {"GL_VERTEX_ATTRIB_ARRAY_STRIDE", 0x8624},
    {"GL_VERTEX_ATTRIB_ARRAY_TYPE", 0x8625}, {"GL_VERTEX_ATTRIB_ARRAY_NORMALIZED", 0x886A},
    {"GL_CURRENT_VERTEX_ATTRIB", 0x8626},
};
// clang-format on
inline constexpr std::size_t kKnownIntConstantCount = sizeof(kKnownIntConstants) / sizeof(kKnownIntConstants[0]);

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

// One registry event as comparable text.
inline std::string describe(const refhost::RegistryEvent& event) {
    switch (event.op) {
        case refhost::RegistryOp::AddStringConstant: return "AddStringConstant " + event.name + "=" + event.text;
        case refhost::RegistryOp::AddIntConstant:
            return "AddIntConstant " + event.name + "=" + std::to_string(event.value);
        case refhost::RegistryOp::AddProcedure: return "AddProcedure " + event.name;
        case refhost::RegistryOp::AddFunction: return "AddFunction " + event.name + " " + std::to_string(event.value);
        case refhost::RegistryOp::AddParam: return "AddParam " + std::to_string(event.value);
        case refhost::RegistryOp::AddArrayParam:
            return "AddArrayParam " + std::to_string(event.value) + " " + std::to_string(event.dimensions);
        case refhost::RegistryOp::MarkByRef: return "MarkByRef";
    }
    return "?";
}

inline std::vector<std::string> describe(const std::vector<refhost::RegistryEvent>& events) {
    std::vector<std::string> lines;
    for (const refhost::RegistryEvent& event : events) lines.push_back(describe(event));
    return lines;
}

// The string constant NL, then the integer constants in their order, then nothing but commands.
inline void expectVocabularyPrologue(const refhost::Registry& registry) {
    const std::vector<refhost::RegistryEvent>& events = registry.events();
    ASSERT_GE(events.size(), 1 + kKnownIntConstantCount);
    EXPECT_EQ(refhost::RegistryOp::AddStringConstant, events[0].op);
    EXPECT_EQ("NL", events[0].name);
    EXPECT_EQ(std::string(1, '\x0A'), events[0].text);
    for (std::size_t i = 0; i < kKnownIntConstantCount; ++i) {
        const refhost::RegistryEvent& event = events[1 + i];
        EXPECT_EQ(refhost::RegistryOp::AddIntConstant, event.op) << "event " << 1 + i;
        EXPECT_EQ(std::string(kKnownIntConstants[i].name), event.name) << "event " << 1 + i;
        EXPECT_EQ(kKnownIntConstants[i].value, event.value) << event.name;
    }
    for (std::size_t i = 1 + kKnownIntConstantCount; i < events.size(); ++i) {
        EXPECT_NE(refhost::RegistryOp::AddStringConstant, events[i].op) << "event " << i;
        EXPECT_NE(refhost::RegistryOp::AddIntConstant, events[i].op) << "event " << i;
    }
}

}  // namespace spine

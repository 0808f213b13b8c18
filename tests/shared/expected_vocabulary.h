// The vocabulary host programs are written against, as one literal table: the string constant, the integer
// constants and every command with its parameter list. Both the linked core and the built library must
// register exactly this sequence; a host program compiled against one release keeps working with the next
// only while it does not change.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "refhost/reference_host.h"

namespace vocabulary {

struct IntConstant {
    const char* name;
    int32_t value;
};

// clang-format off
inline const IntConstant kIntConstants[] = {
    {"GL_SHADING_LANGUAGE_VERSION", 0x8B8C}, {"GL_FRAGMENT_SHADER", 0x8B30}, {"GL_VERTEX_SHADER", 0x8B31},
    {"GL_SHADER_SOURCE_LENGTH", 0x8B88}, {"GL_INFO_LOG_LENGTH", 0x8B84}, {"GL_SHADER_TYPE", 0x8B4F},
    {"GL_DELETE_STATUS", 0x8B80}, {"GL_COMPILE_STATUS", 0x8B81}, {"GL_LINK_STATUS", 0x8B82},
    {"GL_VALIDATE_STATUS", 0x8B83}, {"GL_ATTACHED_SHADERS", 0x8B85}, {"GL_ACTIVE_ATTRIBUTES", 0x8B89},
    {"GL_ACTIVE_ATTRIBUTE_MAX_LENGTH", 0x8B8A}, {"GL_ACTIVE_UNIFORMS", 0x8B86},
    {"GL_ACTIVE_UNIFORM_MAX_LENGTH", 0x8B87}, {"GL_FLOAT", 0x1406}, {"GL_FLOAT_VEC2", 0x8B50},
    {"GL_FLOAT_VEC3", 0x8B51}, {"GL_FLOAT_VEC4", 0x8B52}, {"GL_INT", 0x1404}, {"GL_INT_VEC2", 0x8B53},
    {"GL_INT_VEC3", 0x8B54}, {"GL_INT_VEC4", 0x8B55}, {"GL_BOOL", 0x8B56}, {"GL_BOOL_VEC2", 0x8B57},
    {"GL_BOOL_VEC3", 0x8B58}, {"GL_BOOL_VEC4", 0x8B59}, {"GL_FLOAT_MAT2", 0x8B5A}, {"GL_FLOAT_MAT3", 0x8B5B},
    {"GL_FLOAT_MAT4", 0x8B5C}, {"GL_SAMPLER_1D", 0x8B5D}, {"GL_SAMPLER_2D", 0x8B5E}, {"GL_SAMPLER_3D", 0x8B5F},
    {"GL_SAMPLER_CUBE", 0x8B60}, {"GL_SAMPLER_1D_SHADOW", 0x8B61}, {"GL_SAMPLER_2D_SHADOW", 0x8B62},
    {"GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING", 0x889F}, {"GL_VERTEX_ATTRIB_ARRAY_ENABLED", 0x8622},
    {"GL_VERTEX_ATTRIB_ARRAY_SIZE", 0x8623}, {"GL_VERTEX_ATTRIB_ARRAY_STRIDE", 0x8624},
    {"GL_VERTEX_ATTRIB_ARRAY_TYPE", 0x8625}, {"GL_VERTEX_ATTRIB_ARRAY_NORMALIZED", 0x886A},
    {"GL_CURRENT_VERTEX_ATTRIB", 0x8626},
};

// "name: result; parameters", in registration order. The result is proc, int or string; a parameter is
// int, float or string, followed by & when passed by reference or by [1] / [2] for an array of that many
// dimensions.
inline const char* const kCommands[] = {
    "CreateVertexShader: int;",
    "CreateFragmentShader: int;",
    "glCreateShader: int; int",
    "glDeleteShader: proc; int",
    "glIsShader: int; int",
    "ShaderSource: proc; int, string",
    "SetShaderPath: proc; string",
    "LoadShaderSource: int; int, string",
    "GetShaderSource: string; int",
    "glCompileShader: proc; int",
    "glGetShaderiv: proc; int, int, int&",
    "GetShaderInfoLog: string; int",
    "glCreateProgram: int;",
    "glDeleteProgram: proc; int",
    "glIsProgram: int; int",
    "glValidateProgram: proc; int",
    "glAttachShader: proc; int, int",
    "GetAttachedShaders: int; int, int[1]",
    "glDetachShader: proc; int, int",
    "glLinkProgram: proc; int",
    "glUseProgram: proc; int",
    "glGetProgramiv: proc; int, int, int&",
    "GetProgramInfoLog: string; int",
    "glGetUniformLocation: int; int, string",
    "glGetActiveUniform: proc; int, int, int, int&, int&, int&, string&",
    "glGetUniformiv: proc; int, int, int&",
    "glGetUniformiv: proc; int, int, int[1]",
    "glGetUniformiv: proc; int, int, int[2]",
    "glGetUniformfv: proc; int, int, float&",
    "glGetUniformfv: proc; int, int, float[1]",
    "glGetUniformfv: proc; int, int, float[2]",
    "glUniform1f: proc; int, float",
    "glUniform2f: proc; int, float, float",
    "glUniform3f: proc; int, float, float, float",
    "glUniform4f: proc; int, float, float, float, float",
    "glUniform1i: proc; int, int",
    "glUniform2i: proc; int, int, int",
    "glUniform3i: proc; int, int, int, int",
    "glUniform4i: proc; int, int, int, int, int",
    "glUniformMatrix4fv: proc; int, int, int, float[2]",
    "glGetAttribLocation: int; int, string",
    "glGetActiveAttrib: proc; int, int, int, int&, int&, int&, string&",
    "glGetVertexAttribiv: proc; int, int, int&",
    "glGetVertexAttribiv: proc; int, int, int[1]",
    "glGetVertexAttribfv: proc; int, int, float&",
    "glGetVertexAttribfv: proc; int, int, float[1]",
    "glBindAttribLocation: proc; int, int, string",
    "glDisableVertexAttribArray: proc; int",
    "glEnableVertexAttribArray: proc; int",
    "glVertexAttrib1f: proc; int, float",
    "glVertexAttrib2f: proc; int, float, float",
    "glVertexAttrib3f: proc; int, float, float, float",
    "glVertexAttrib4f: proc; int, float, float, float, float",
    "glVertexAttrib4fv: proc; int, float[1]",
    "wglSwapIntervalEXT: proc; int",
};
// clang-format on

// One registry call as text, the same for an expected and a recorded event.
inline std::string eventText(refhost::RegistryOp op, const std::string& name, int32_t value = 0,
                             int32_t dimensions = 0, const std::string& text = {}) {
    std::ostringstream out;
    switch (op) {
        case refhost::RegistryOp::AddStringConstant:
            out << "AddStringConstant(" << name << ", \"";
            for (char c : text) out << (c == '\n' ? std::string("\\n") : std::string(1, c));
            out << "\")";
            break;
        case refhost::RegistryOp::AddIntConstant: out << "AddIntConstant(" << name << ", 0x" << std::hex << value << ")"; break;
        case refhost::RegistryOp::AddProcedure: out << "AddProcedure(" << name << ")"; break;
        case refhost::RegistryOp::AddFunction: out << "AddFunction(" << name << ", " << value << ")"; break;
        case refhost::RegistryOp::AddParam: out << "AddParam(" << value << ")"; break;
        case refhost::RegistryOp::AddArrayParam: out << "AddArrayParam(" << value << ", " << dimensions << ")"; break;
        case refhost::RegistryOp::MarkByRef: out << "MarkByRef"; break;
    }
    return out.str();
}

inline std::string eventText(const refhost::RegistryEvent& event) {
    return eventText(event.op, event.name, event.value, event.dimensions, event.text);
}

inline int32_t regTypeOf(const std::string& word) {
    if (word == "int") return kestrano::RegInt;
    if (word == "float") return kestrano::RegFloat;
    if (word == "string") return kestrano::RegString;
    return -1;  // an unknown word never matches a recorded event
}

inline std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The registry calls one line of kCommands stands for.
inline std::vector<std::string> commandEvents(const std::string& line) {
    using refhost::RegistryOp;
    std::vector<std::string> events;
    const auto colon = line.find(':');
    const auto semicolon = line.find(';');
    const std::string name = line.substr(0, colon);
    const std::string result = trimmed(line.substr(colon + 1, semicolon - colon - 1));
    if (result == "proc")
        events.push_back(eventText(RegistryOp::AddProcedure, name));
    else
        events.push_back(eventText(RegistryOp::AddFunction, name, regTypeOf(result)));
    std::istringstream params(line.substr(semicolon + 1));
    std::string param;
    while (std::getline(params, param, ',')) {
        param = trimmed(param);
        if (param.empty()) continue;
        const auto bracket = param.find('[');
        if (bracket != std::string::npos) {
            events.push_back(eventText(RegistryOp::AddArrayParam, {}, regTypeOf(param.substr(0, bracket)),
                                       std::stoi(param.substr(bracket + 1))));
        } else if (param.back() == '&') {
            events.push_back(eventText(RegistryOp::AddParam, {}, regTypeOf(param.substr(0, param.size() - 1))));
            events.push_back(eventText(RegistryOp::MarkByRef, {}));
        } else {
            events.push_back(eventText(RegistryOp::AddParam, {}, regTypeOf(param)));
        }
    }
    return events;
}

// The complete sequence: the line-feed constant, the integer constants, then every command.
inline std::vector<std::string> expectedEvents() {
    std::vector<std::string> events;
    events.push_back(eventText(refhost::RegistryOp::AddStringConstant, "NL", 0, 0, "\n"));
    for (const IntConstant& constant : kIntConstants)
        events.push_back(eventText(refhost::RegistryOp::AddIntConstant, constant.name, constant.value));
    for (const char* line : kCommands) {
        const std::vector<std::string> command = commandEvents(line);
        events.insert(events.end(), command.begin(), command.end());
    }
    return events;
}

inline std::vector<std::string> recordedEvents(const refhost::Registry& registry) {
    std::vector<std::string> events;
    for (const refhost::RegistryEvent& event : registry.events()) events.push_back(eventText(event));
    return events;
}

// Runs the plugin's RegisterCommands, through its own table, into `registry`, answering what it returns.
inline int registerInto(kestrano::Plugin* plugin, refhost::Registry& registry) {
    return plugin->ops->RegisterCommands(plugin, registry.object());
}

// The registry received exactly the expected sequence, and no call that makes no sense.
inline void expectTheExpectedSequence(const refhost::Registry& registry) {
    const std::vector<std::string> expected = expectedEvents();
    const std::vector<std::string> recorded = recordedEvents(registry);
    EXPECT_EQ(expected.size(), recorded.size());
    for (std::size_t i = 0; i < expected.size() && i < recorded.size(); ++i) {
        EXPECT_EQ(expected[i], recorded[i]) << "registry call " << i;
        if (expected[i] != recorded[i]) break;  // everything after the first difference is shifted
    }
    EXPECT_EQ(std::vector<std::string>{}, registry.violations());
}

// The distinct handlers of the registered commands; every command must have one.
inline std::set<kestrano::CommandHandler> handlersOf(const refhost::Registry& registry) {
    std::set<kestrano::CommandHandler> handlers;
    for (const auto& command : registry.commands()) {
        EXPECT_NE(nullptr, command.handler) << command.name;
        handlers.insert(command.handler);
    }
    handlers.erase(nullptr);
    return handlers;
}

}  // namespace vocabulary

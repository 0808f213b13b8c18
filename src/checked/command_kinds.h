// What the checked plugin knows about each command beyond its row: which checks and explanations apply,
// worked out from the rows' names when the plugin is compiled, so that a render loop's command finds its
// checks without looking anything up.
#pragma once

#include <array>

#include "plugin/vocabulary.h"

namespace kestrano {
namespace checked {

enum class Kind : uint8_t {
    Other,
    UniformSetter,     // glUniform1f ... glUniform4i
    MatrixSetter,      // glUniformMatrix4fv
    UniformGetter,     // glGetUniformiv, glGetUniformfv
    UniformLocation,   // glGetUniformLocation
    AttribLocation,    // glGetAttribLocation
    ActiveUniform,     // glGetActiveUniform
    ActiveAttrib,      // glGetActiveAttrib
    AttribIndex,       // the commands that take a vertex attribute's index (but glBindAttribLocation)
    BindAttrib,        // glBindAttribLocation
    CreateShader,      // glCreateShader
    Compile,           // glCompileShader
    Link,              // glLinkProgram
    UseProgram,        // glUseProgram
    Attach,            // glAttachShader
    Detach,            // glDetachShader
    ShaderQuery,       // glGetShaderiv
    ProgramQuery,      // glGetProgramiv
    LoadSource,        // LoadShaderSource
    SetPath,           // SetShaderPath
};

constexpr bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr bool startsWith(const char* text, const char* prefix) {
    while (*prefix != '\0' && *text == *prefix) ++text, ++prefix;
    return *prefix == '\0';
}

// The place in the row of the parameter called `name`, as its index counted from the right (1 = the last);
// 0 when the row has no such parameter.
constexpr int32_t indexOf(const CommandRow& row, const char* name) {
    int count = 0;
    while (row.params[count].kind != Param::End) ++count;
    for (int i = 0; i < count; ++i)
        if (sameText(row.params[i].name, name)) return count - i;
    return 0;
}

constexpr Kind kindOf(const char* name) {
    if (sameText(name, "glUniformMatrix4fv")) return Kind::MatrixSetter;
    if (startsWith(name, "glUniform")) return Kind::UniformSetter;
    if (startsWith(name, "glGetUniformLocation")) return Kind::UniformLocation;
    if (startsWith(name, "glGetUniform")) return Kind::UniformGetter;
    if (sameText(name, "glGetAttribLocation")) return Kind::AttribLocation;
    if (sameText(name, "glGetActiveUniform")) return Kind::ActiveUniform;
    if (sameText(name, "glGetActiveAttrib")) return Kind::ActiveAttrib;
    if (sameText(name, "glBindAttribLocation")) return Kind::BindAttrib;
    if (startsWith(name, "glVertexAttrib") || startsWith(name, "glGetVertexAttrib") ||
        sameText(name, "glEnableVertexAttribArray") || sameText(name, "glDisableVertexAttribArray"))
        return Kind::AttribIndex;
    if (sameText(name, "glCreateShader")) return Kind::CreateShader;
    if (sameText(name, "glCompileShader")) return Kind::Compile;
    if (sameText(name, "glLinkProgram")) return Kind::Link;
    if (sameText(name, "glUseProgram")) return Kind::UseProgram;
    if (sameText(name, "glAttachShader")) return Kind::Attach;
    if (sameText(name, "glDetachShader")) return Kind::Detach;
    if (sameText(name, "glGetShaderiv")) return Kind::ShaderQuery;
    if (sameText(name, "glGetProgramiv")) return Kind::ProgramQuery;
    if (sameText(name, "LoadShaderSource")) return Kind::LoadSource;
    if (sameText(name, "SetShaderPath")) return Kind::SetPath;
    return Kind::Other;
}

constexpr std::array<Kind, kCommandCount> kindsOfRows() {
    std::array<Kind, kCommandCount> kinds{};
    for (int row = 0; row < kCommandCount; ++row) kinds[static_cast<std::size_t>(row)] = kindOf(kCommands[row].name);
    return kinds;
}

inline constexpr std::array<Kind, kCommandCount> kKinds = kindsOfRows();

// Where each row has its `location` parameter (0: none): a setter's first check, made on every call.
constexpr std::array<int32_t, kCommandCount> locationsOfRows() {
    std::array<int32_t, kCommandCount> locations{};
    for (int row = 0; row < kCommandCount; ++row)
        locations[static_cast<std::size_t>(row)] = indexOf(kCommands[row], "location");
    return locations;
}

inline constexpr std::array<int32_t, kCommandCount> kLocations = locationsOfRows();

// A uniform setter's shape, from its name: glUniform3f sets three floats, glUniform2i two integers.
struct SetterShape {
    int components;
    bool floats;
};

constexpr SetterShape setterShape(const char* name) {
    // "glUniform" is 9 characters; the count and the type letter follow.
    return {name[9] - '0', name[10] == 'f'};
}


}  // namespace checked
}  // namespace kestrano

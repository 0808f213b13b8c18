// What shadercheck finds out about a shader pair, all of it through the plugin's own commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "active_variable.h"
#include "builtin_vertex.h"
#include "diagnostics.h"
#include "plugin_commands.h"
#include "shader_text.h"

namespace shadercheck {

struct StageReport {
    std::string file;      // empty for the built-in vertex shader
    int32_t shader = 0;
    bool compiled = false;
    std::string log;
    std::shared_ptr<const ShaderText> text;  // what GL compiled, read back through "GetShaderSource"
    std::vector<Diagnostic> diagnostics;
};

struct ProgramReport {
    StageReport vertex;
    StageReport fragment;
    bool builtInVertex = false;
    BuiltInVertexShader builtIn;  // when builtInVertex
    std::vector<std::string> warnings;  // what will draw otherwise than its author may think
    int32_t program = 0;
    bool linked = false;
    std::string linkLog;
    std::vector<Diagnostic> linkDiagnostics;
    std::vector<Declaration> declaredUniforms;  // by either stage's text, whether GL keeps them or not
    bool validated = false;
    int32_t attachedShaders = 0;
    std::vector<ActiveVariable> uniforms;
    std::vector<ActiveVariable> attributes;
};

// Loads, compiles and links the pair, then lists the program's active uniforms and attributes. An empty
// `vertexFile` pairs the fragment shader with the built-in vertex shader. Throws std::runtime_error,
// leaving no shader behind, when a file cannot be read.
ProgramReport checkProgram(Commands& commands, const std::string& vertexFile, const std::string& fragmentFile);

// How the report and the diagnostics name the built-in vertex shader.
constexpr char kBuiltInVertexName[] = "built-in vertex shader";

bool programWorks(const ProgramReport& report);

// Deletes the program and its two shaders through the plugin.
void releaseProgram(Commands& commands, const ProgramReport& report);

}  // namespace shadercheck

// What shadercheck finds out about a shader pair, all of it through the plugin's own commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "shader_text.h"
#include "refhost/reference_host.h"

namespace shadercheck {

struct StageReport {
    std::string file;      // empty for the built-in vertex shader
    int32_t shader = 0;
    bool compiled = false;
    std::string log;
    std::shared_ptr<const ShaderText> text;  // what GL compiled, read back through "GetShaderSource"
    std::vector<Diagnostic> diagnostics;
};

struct ActiveVariable {
    std::string name;
    int32_t type = 0;
    std::string typeName;  // the name of the plugin's constant of that value, or the value in hex
    int32_t size = 0;
    int32_t location = -1;
};

struct ProgramReport {
    StageReport vertex;
    StageReport fragment;
    bool builtInVertex = false;
    std::vector<std::string> builtInHandsOn;  // the fragment shader's inputs the built-in vertex shader writes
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

// Runs plugin commands by name, as a host program calls them.
class Commands {
public:
    explicit Commands(refhost::Host& host) : host_(host) {}

    refhost::CallOutcome run(const std::string& name, std::vector<refhost::Arg> args = {});
    int32_t runInt(const std::string& name, std::vector<refhost::Arg> args = {});
    std::string runString(const std::string& name, std::vector<refhost::Arg> args);
    // The value of the integer constant the plugin registered under `name`, as a host program names it.
    int32_t constant(const std::string& name) const;
    // The name of the integer constant the plugin registered with this value, or the value in hex.
    std::string constantName(int32_t value, const std::string& prefix) const;

private:
    refhost::Host& host_;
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

// The plugin's own error text after a failed Prepare, on one line.
std::string pluginErrorText(refhost::Host& host);

}  // namespace shadercheck

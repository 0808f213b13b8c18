#include "check.h"

#include <stdexcept>

#include "builtin_vertex.h"
#include "shader_text.h"

namespace shadercheck {

using refhost::Arg;

namespace {

constexpr int32_t kNameCapacity = 256;

int32_t queryInt(Commands& commands, const char* command, int32_t object, int32_t pname) {
    int32_t value = 0;
    commands.run(command, {Arg::integer(object), Arg::integer(pname), Arg::intVar(value)});
    return value;
}

// Compiles the shader, which has its source, and reads back its status, its log and the text GL compiled.
StageReport compileStage(Commands& commands, int32_t shader, const std::string& file) {
    StageReport stage;
    stage.file = file;
    stage.shader = shader;
    commands.run("glCompileShader", {Arg::integer(shader)});
    stage.compiled = queryInt(commands, "glGetShaderiv", shader, commands.constant("GL_COMPILE_STATUS")) == 1;
    stage.log = commands.runString("GetShaderInfoLog", {Arg::integer(shader)});
    stage.text = std::make_shared<const ShaderText>(commands.runString("GetShaderSource", {Arg::integer(shader)}));
    stage.diagnostics = readCompileLog(stage.log, file.empty() ? kBuiltInVertexName : file, *stage.text);
    return stage;
}

StageReport compileFile(Commands& commands, const char* createCommand, const std::string& file) {
    const int32_t shader = commands.runInt(createCommand);
    if (commands.runInt("LoadShaderSource", {Arg::integer(shader), Arg::text(file)}) == 0) {
        commands.run("glDeleteShader", {Arg::integer(shader)});
        throw std::runtime_error("cannot read shader file '" + file + "' (missing, empty or not a file)");
    }
    return compileStage(commands, shader, file);
}

StageReport compileText(Commands& commands, const char* createCommand, const std::string& text) {
    const int32_t shader = commands.runInt(createCommand);
    commands.run("ShaderSource", {Arg::integer(shader), Arg::text(text)});
    return compileStage(commands, shader, std::string());
}

// The program's active uniforms or attributes: "glGetActiveUniform" and "glGetUniformLocation", or the
// attribute pair, for every index GL counts.
std::vector<ActiveVariable> listActive(Commands& commands, int32_t program, int32_t countParam,
                                       const char* activeCommand, const char* locationCommand) {
    std::vector<ActiveVariable> variables;
    const int32_t count = queryInt(commands, "glGetProgramiv", program, countParam);
    for (int32_t index = 0; index < count; ++index) {
        ActiveVariable variable;
        int32_t length = 0;
        commands.run(activeCommand, {Arg::integer(program), Arg::integer(index), Arg::integer(kNameCapacity),
                                     Arg::intVar(length), Arg::intVar(variable.size), Arg::intVar(variable.type),
                                     Arg::textVar(variable.name, kNameCapacity)});
        variable.typeName = commands.constantName(variable.type, "GL_");
        variable.location = commands.runInt(locationCommand, {Arg::integer(program), Arg::text(variable.name)});
        variables.push_back(variable);
    }
    return variables;
}

}  // namespace

ProgramReport checkProgram(Commands& commands, const std::string& vertexFile, const std::string& fragmentFile) {
    ProgramReport report;
    if (vertexFile.empty()) {
        report.fragment = compileFile(commands, "CreateFragmentShader", fragmentFile);
        const BuiltInVertexShader builtIn = builtInVertexShader(*report.fragment.text);
        report.vertex = compileText(commands, "CreateVertexShader", builtIn.source);
        report.builtInVertex = true;
        report.builtIn = builtIn;
        for (const std::string& input : builtIn.unwritten)
            report.warnings.push_back("fragment input '" + input + "' is written by no vertex shader: it reads 0. The "
                                      "built-in vertex shader writes the texture coordinate only, into an input "
                                      "named " + textureCoordinateNames() + ", or into the one vec2 input of "
                                      "another name; give a vertex shader of your own for the rest");
    } else {
        report.vertex = compileFile(commands, "CreateVertexShader", vertexFile);
        try {
            report.fragment = compileFile(commands, "CreateFragmentShader", fragmentFile);
        } catch (const std::runtime_error&) {
            commands.run("glDeleteShader", {Arg::integer(report.vertex.shader)});
            throw;
        }
    }
    for (const StageReport* stage : {&report.vertex, &report.fragment})
        report.declaredUniforms.insert(report.declaredUniforms.end(), stage->text->uniforms().begin(),
                                       stage->text->uniforms().end());

    report.program = commands.runInt("glCreateProgram");
    commands.run("glAttachShader", {Arg::integer(report.program), Arg::integer(report.vertex.shader)});
    commands.run("glAttachShader", {Arg::integer(report.program), Arg::integer(report.fragment.shader)});
    if (report.builtInVertex)
        commands.run("glBindAttribLocation",
                     {Arg::integer(report.program), Arg::integer(0), Arg::text(kBuiltInPositionAttribute)});
    commands.run("glLinkProgram", {Arg::integer(report.program)});
    report.linked = queryInt(commands, "glGetProgramiv", report.program, commands.constant("GL_LINK_STATUS")) == 1;
    report.linkLog = commands.runString("GetProgramInfoLog", {Arg::integer(report.program)});
    report.linkDiagnostics = readLinkLog(report.linkLog);
    std::vector<int32_t> attached(8, 0);
    report.attachedShaders =
        commands.runInt("GetAttachedShaders", {Arg::integer(report.program), Arg::intArray(attached, {8})});
    if (!report.linked) return report;
    commands.run("glValidateProgram", {Arg::integer(report.program)});
    const int32_t validateStatus = commands.constant("GL_VALIDATE_STATUS");
    report.validated = queryInt(commands, "glGetProgramiv", report.program, validateStatus) == 1;
    report.uniforms = listActive(commands, report.program, commands.constant("GL_ACTIVE_UNIFORMS"),
                                 "glGetActiveUniform", "glGetUniformLocation");
    report.attributes = listActive(commands, report.program, commands.constant("GL_ACTIVE_ATTRIBUTES"),
                                   "glGetActiveAttrib", "glGetAttribLocation");
    return report;
}

bool programWorks(const ProgramReport& report) {
    return report.vertex.compiled && report.fragment.compiled && report.linked;
}

void releaseProgram(Commands& commands, const ProgramReport& report) {
    commands.run("glDeleteProgram", {Arg::integer(report.program)});
    commands.run("glDeleteShader", {Arg::integer(report.vertex.shader)});
    commands.run("glDeleteShader", {Arg::integer(report.fragment.shader)});
}

}  // namespace shadercheck

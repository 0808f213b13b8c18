/*
 * Compiles a shader pair through the plugin's commands, links it and gathers everything the report
 * needs. When no vertex file is given, the fragment is compiled first and paired with a built-in
 * vertex shader written in its version; its position attribute is bound to index 0 before linking.
 * Validation and the lists of active uniforms and attributes are read only once the link succeeds.
 * The shaders and program stay alive until releaseProgram deletes them.
 */
#include "check.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "builtin_vertex.h"
#include "shader_text.h"

namespace shadercheck {

using refhost::Arg;
namespace fs = std::filesystem;

namespace {

// Each active name is read into at most this many bytes.
constexpr int32_t kNameCapacity = 256;

int32_t queryInt(Commands& commands, const char* command, int32_t object, int32_t pname) {
    // Stays 0 if the command writes nothing, which the status checks treat as failure.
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
    // Only a status of exactly 1 counts as compiled.
    stage.compiled = queryInt(commands, "glGetShaderiv", shader, commands.constant("GL_COMPILE_STATUS")) == 1;
    stage.log = commands.runString("GetShaderInfoLog", {Arg::integer(shader)});
    // The text GL holds is kept, not the file, so diagnostics are placed against what was
    // compiled.
    stage.text = std::make_shared<const ShaderText>(commands.runString("GetShaderSource", {Arg::integer(shader)}));
    // An empty file means the built-in shader, so its messages carry that name.
    stage.diagnostics = readCompileLog(stage.log, file.empty() ? kBuiltInVertexName : file, *stage.text);
    return stage;
}

StageReport compileFile(Commands& commands, const char* createCommand, const std::string& file) {
    const int32_t shader = commands.runInt(createCommand);
    // A result of 0 means the source could not be loaded. The shader is deleted before throwing so
    // it is not left behind.
    if (commands.runInt("LoadShaderSource", {Arg::integer(shader), Arg::text(file)}) == 0) {
        commands.run("glDeleteShader", {Arg::integer(shader)});
        throw std::runtime_error("cannot read shader file '" + file + "' (missing, empty or not a file)");
    }
    return compileStage(commands, shader, file);
}

StageReport compileText(Commands& commands, const char* createCommand, const std::string& text,
                        const std::string& label = std::string()) {
    const int32_t shader = commands.runInt(createCommand);
    commands.run("ShaderSource", {Arg::integer(shader), Arg::text(text)});
    return compileStage(commands, shader, label);
}

// An effect's pass: its messages at the author's lines.
StageReport compileComposed(Commands& commands, const ComposedSource& source) {
    StageReport stage = compileText(commands, "CreateFragmentShader", source.text, source.label);
    stage.effectPass = true;
    // Moves each diagnostic from the composed text's lines to the part of the effect it came from.
    placeInParts(stage.diagnostics, source);
    return stage;
}

StageReport compileFragment(Commands& commands, const FragmentSource& fragment) {
    return fragment.composed ? compileComposed(commands, *fragment.composed)
                             : compileFile(commands, "CreateFragmentShader", fragment.file);
}

// The program's active uniforms or attributes: "glGetActiveUniform" and "glGetUniformLocation", or the
// attribute pair, for every index GL counts.
std::vector<ActiveVariable> listActive(Commands& commands, int32_t program, int32_t countParam,
                                       const char* activeCommand, const char* locationCommand) {
    std::vector<ActiveVariable> variables;
    // The count parameter picks uniforms or attributes; each index below it is asked once.
    const int32_t count = queryInt(commands, "glGetProgramiv", program, countParam);
    for (int32_t index = 0; index < count; ++index) {
        ActiveVariable variable;
        int32_t length = 0;
        // Program, index, room, then length, size and type by reference, and the name capped at
        // kNameCapacity.
        commands.run(activeCommand, {Arg::integer(program), Arg::integer(index), Arg::integer(kNameCapacity),
                                     Arg::intVar(length), Arg::intVar(variable.size), Arg::intVar(variable.type),
                                     Arg::textVar(variable.name, kNameCapacity)});
        // The type is also kept by its constant's name for messages.
        variable.typeName = commands.constantName(variable.type, "GL_");
        // GL's own variables (gl_ModelViewProjectionMatrix, gl_Vertex) have no location to ask for.
        if (variable.name.rfind("gl_", 0) != 0)
            variable.location = commands.runInt(locationCommand, {Arg::integer(program), Arg::text(variable.name)});
        variables.push_back(variable);
    }
    return variables;
}

// A file given alone is taken for a fragment shader; one that reads like a vertex shader gets a word.
std::string vertexShaderHint(const StageReport& fragment) {
    const std::string extension = fs::path(fragment.file).extension().string();
    const bool byName = extension == ".vert" || extension == ".vs" || extension == ".vsh" || extension == ".glslv";
    // Without a vertex-like extension or a write to gl_Position, no hint is given.
    if (!byName && !fragment.text->mentions("gl_Position")) return std::string();
    return "'" + fragment.file + "' looks like a vertex shader (" +
           (byName ? "its name ends in " + extension : std::string("it writes gl_Position")) +
           "), but a file given alone is the fragment shader: give VERTEX FRAGMENT";
}

// A fragment shader alone is paired with the built-in vertex shader, written in its version: a version
// the context lacks fails both with the same message, which is the fragment shader's to show.
void pairWithBuiltInVertex(Commands& commands, ProgramReport& report) {
    report.builtIn = builtInVertexShader(*report.fragment.text);
    report.builtInVertex = true;
    report.vertex = compileText(commands, "CreateVertexShader", report.builtIn.source);
    std::vector<Diagnostic>& vertex = report.vertex.diagnostics;
    const std::vector<Diagnostic>& fragment = report.fragment.diagnostics;
    // Drops each vertex diagnostic whose message a fragment diagnostic already has, so an error
    // shared by both appears once.
    vertex.erase(std::remove_if(vertex.begin(), vertex.end(),
                                [&](const Diagnostic& d) {
                                    return std::any_of(fragment.begin(), fragment.end(), [&](const Diagnostic& f) {
                                        return f.message == d.message;
                                    });
                                }),
                 vertex.end());
    // One warning per fragment input the built-in shader leaves unwritten, listing the names it
    // does write.
    for (const std::string& input : report.builtIn.unwritten)
        report.warnings.push_back("fragment input '" + input + "' is written by no vertex shader: it reads 0. The "
                                  "built-in vertex shader writes the texture coordinate only, into an input named " +
                                  textureCoordinateNames() + ", or into the one vec2 input of another name; give a "
                                  "vertex shader of your own for the rest");
    const std::string hint = vertexShaderHint(report.fragment);
    if (!hint.empty()) report.warnings.push_back(hint);
}

}  // namespace

ProgramReport checkProgram(Commands& commands, const std::string& vertexFile, const std::string& fragmentFile) {
    return checkProgram(commands, vertexFile, FragmentSource{fragmentFile, std::nullopt});
}

ProgramReport checkProgram(Commands& commands, const std::string& vertexFile, const FragmentSource& fragmentSource) {
    ProgramReport report;
    if (vertexFile.empty()) {
        report.fragment = compileFragment(commands, fragmentSource);
        pairWithBuiltInVertex(commands, report);
    } else {
        report.vertex = compileFile(commands, "CreateVertexShader", vertexFile);
        // If the fragment throws, the already-created vertex shader is deleted before the
        // exception continues.
        try {
            report.fragment = compileFragment(commands, fragmentSource);
        } catch (const std::runtime_error&) {
            commands.run("glDeleteShader", {Arg::integer(report.vertex.shader)});
            throw;
        }
    }
    // The uniforms declared in both stages' source, vertex first, whether or not the link keeps
    // them active.
    for (const StageReport* stage : {&report.vertex, &report.fragment})
        report.declaredUniforms.insert(report.declaredUniforms.end(), stage->text->uniforms().begin(),
                                       stage->text->uniforms().end());

    report.program = commands.runInt("glCreateProgram");
    commands.run("glAttachShader", {Arg::integer(report.program), Arg::integer(report.vertex.shader)});
    commands.run("glAttachShader", {Arg::integer(report.program), Arg::integer(report.fragment.shader)});
    // Binding must precede glLinkProgram to take effect; index 0 is where the quad's corners are
    // fed.
    if (report.builtInVertex)
        commands.run("glBindAttribLocation",
                     {Arg::integer(report.program), Arg::integer(0), Arg::text(kBuiltInPositionAttribute)});
    commands.run("glLinkProgram", {Arg::integer(report.program)});
    report.linked = queryInt(commands, "glGetProgramiv", report.program, commands.constant("GL_LINK_STATUS")) == 1;
    report.linkLog = commands.runString("GetProgramInfoLog", {Arg::integer(report.program)});
    report.linkDiagnostics = readLinkLog(report.linkLog);
    // Room for eight shader names; the command's result, the number attached, is what is kept.
    std::vector<int32_t> attached(8, 0);
    report.attachedShaders =
        commands.runInt("GetAttachedShaders", {Arg::integer(report.program), Arg::intArray(attached, {8})});
    // An unlinked program is reported without validation and without any active uniforms or
    // attributes.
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
    // Validation is not required; compiling both stages and linking are enough.
    return report.vertex.compiled && report.fragment.compiled && report.linked;
}

// Deletes the program and both shaders, including the built-in vertex shader when one was used.
void releaseProgram(Commands& commands, const ProgramReport& report) {
    commands.run("glDeleteProgram", {Arg::integer(report.program)});
    commands.run("glDeleteShader", {Arg::integer(report.vertex.shader)});
    commands.run("glDeleteShader", {Arg::integer(report.fragment.shader)});
}

}  // namespace shadercheck

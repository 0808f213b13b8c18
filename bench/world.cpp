/*
 * Writes the shader files the benchmarks read and builds the GL objects their cases act on.
 * writeFiles makes a per-process directory under the temporary directory with a small CRLF vertex
 * shader and two 1 MiB files, LF and CRLF, and records their paths in a World. buildObjects then
 * compiles, links and looks up uniforms through kestrano::gl on whatever context is current,
 * overwriting the World's made-up names with real ones. The small helpers record a failure in a
 * shared message string and carry on, so one call reports whether any step went wrong.
 */
#include "world.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace bench {

using kestrano::gl;
using kestrano::GLenum;


// Every uniform and attribute reaches the output, so that none is optimised away and each has a location.
const char kVertexSource[] =
    "#version 110\n"
    "attribute vec4 position;\n"
    "attribute vec3 normal;\n"
    "uniform mat4 transform;\n"
    "uniform float scale;\n"
    "uniform vec2 offset;\n"
    "uniform vec3 tint;\n"
    "uniform vec4 colour;\n"
    "uniform int mode;\n"
    "uniform ivec2 grid;\n"
    "uniform ivec3 cells;\n"
    "uniform ivec4 flags;\n"
    "varying vec4 shade;\n"
    "\n"
    "void main() {\n"
    "    float count = float(mode + grid.x * grid.y + cells.x + cells.y + cells.z);\n"
    "    float mask = float(flags.x + flags.y + flags.z + flags.w);\n"
    "    shade = colour * scale + vec4(tint * normal, count + mask);\n"
    "    gl_Position = transform * position + vec4(offset, 0.0, 0.0);\n"
    "}\n";

// Only passes the varying on; it is the fragment half of both program and relinkProgram.
const char kFragmentSource[] =
    "#version 110\n"
    "varying vec4 shade;\n"
    "\n"
    "void main() {\n"
    "    gl_FragColor = shade;\n"
    "}\n";

namespace {

// Uses a name it never declares, so compiling fails and brokenShader ends up with an info log.
const char kBrokenSource[] =
    "#version 110\n"
    "void main() {\n"
    "    gl_FragColor = undeclaredColour;\n"
    "}\n";

// Compiles, but the function it calls is defined nowhere: the link fails.
const char kUnlinkableSource[] =
    "#version 110\n"
    "vec4 definedElsewhere(vec4 v);\n"
    "void main() {\n"
    "    gl_Position = definedElsewhere(gl_Vertex);\n"
    "}\n";

// Both large files come to exactly this size; loadLargeFile and plainRead check for 1 << 20.
constexpr std::size_t kLargeFileBytes = 1 << 20;

// Every LF becomes lineEnd and all other bytes are copied as they are, so "a\nb" with "\r\n" gives
// "a\r\nb".
std::string withLineEnds(const std::string& text, const char* lineEnd) {
    std::string converted;
    for (char c : text) {
        if (c == '\n')
            converted += lineEnd;
        else
            converted += c;
    }
    return converted;
}

// Exactly kLargeFileBytes of GLSL-like text: declarations and small functions, then a comment to fill up.
std::string largeSource(const std::string& lineEnd) {
    std::string text = "#version 110" + lineEnd;
    // The loop stops once text reaches this mark, and one block of five lines is well under 256
    // bytes for the indices reached, so the text stays below kLargeFileBytes.
    const std::size_t stop = kLargeFileBytes - 256;
    for (int i = 0; text.size() < stop; ++i) {
        const std::string n = std::to_string(i);
        text += "uniform vec4 weight" + n + ";" + lineEnd;
        text += "// term " + n + ": a weighted sum of the coordinates" + lineEnd;
        text += "float term" + n + "(vec2 uv) {" + lineEnd;
        text += "    return dot(weight" + n + ".xy, uv) * weight" + n + ".z + weight" + n + ".w;" + lineEnd;
        text += "}" + lineEnd;
    }
    // The comment line takes "//", the dashes and lineEnd; if text holds 1048400 bytes with LF,
    // fill is 1048576 - 1048400 - 2 - 1 = 173, and the result is exactly 1 MiB.
    const std::size_t fill = kLargeFileBytes - text.size() - 2 - lineEnd.size();
    text += "//" + std::string(fill, '-') + lineEnd;
    return text;
}

// The stream's state after the write: false when the file could not be opened or written.
bool writeFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
    return static_cast<bool>(file);
}

// The shader is returned whatever happened; error is set only when the compile status disagrees
// with mustCompile, and it replaces any earlier message.
GLuint compiled(GLenum type, const char* source, bool mustCompile, std::string* error) {
    const GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint status = 0;
    gl.glGetShaderiv(shader, kestrano::GL_COMPILE_STATUS, &status);
    if ((status != 0) != mustCompile) *error = mustCompile ? "a shader failed to compile" : "a broken shader compiled";
    return shader;
}

GLuint linked(std::initializer_list<GLuint> shaders, bool mustLink, std::string* error) {
    const GLuint program = gl.glCreateProgram();
    for (GLuint shader : shaders) gl.glAttachShader(program, shader);
    gl.glLinkProgram(program);
    GLint status = 0;
    gl.glGetProgramiv(program, kestrano::GL_LINK_STATUS, &status);
    if ((status != 0) != mustLink) *error = mustLink ? "the program failed to link" : "a broken program linked";
    return program;
}

// GL answers -1 for a uniform that is not active, which is why the vertex shader makes every
// uniform reach its output.
GLint location(GLuint program, const char* name, std::string* error) {
    const GLint found = gl.glGetUniformLocation(program, name);
    if (found < 0) *error = std::string("no location for the uniform ") + name;
    return found;
}

}  // namespace

bool writeFiles(World& world, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code failed;
    // The process id in the name keeps benchmark runs started side by side out of each other's
    // files.
    const fs::path directory = fs::temp_directory_path(failed) / ("kestrano-bench-" + std::to_string(getpid()));
    fs::create_directories(directory, failed);
    if (failed) {
        *error = "cannot create " + directory.string() + ": " + failed.message();
        return false;
    }
    world.directory = directory.string();
    world.shaderFile = (directory / "transform.vert").string();
    world.shaderText = kVertexSource;
    world.largeFileLf = (directory / "large-lf.frag").string();
    world.largeFileCrlf = (directory / "large-crlf.frag").string();
    // Twice a large file's size, all zeros, so a text GL writes has room.
    world.textBlock.assign(2 * kLargeFileBytes, '\0');
    // The small shader is written with CRLF ends, while shaderText keeps the LF form GL should
    // receive after the plugin converts it.
    if (!writeFile(world.shaderFile, withLineEnds(kVertexSource, "\r\n")) ||
        !writeFile(world.largeFileLf, largeSource("\n")) || !writeFile(world.largeFileCrlf, largeSource("\r\n"))) {
        *error = "cannot write the shader files into " + world.directory;
        return false;
    }
    return true;
}

void removeFiles(const World& world) {
    std::error_code ignored;
    // An empty directory means writeFiles never got as far as creating one, and there is nothing
    // to remove.
    if (!world.directory.empty()) std::filesystem::remove_all(world.directory, ignored);
}

bool buildObjects(World& world, std::string* error) {
    std::string failure;
    // Every step runs even after one fails, and failure keeps only the last message set.
    world.vertexShader = compiled(kestrano::GL_VERTEX_SHADER, kVertexSource, true, &failure);
    world.fragmentShader = compiled(kestrano::GL_FRAGMENT_SHADER, kFragmentSource, true, &failure);
    world.program = linked({world.vertexShader, world.fragmentShader}, true, &failure);
    world.relinkProgram = linked({world.vertexShader, world.fragmentShader}, true, &failure);
    world.emptyProgram = gl.glCreateProgram();
    world.sourceShader = gl.glCreateShader(kestrano::GL_VERTEX_SHADER);
    world.brokenShader = compiled(kestrano::GL_FRAGMENT_SHADER, kBrokenSource, false, &failure);
    // The vertex shader compiles, but linking it alone cannot resolve definedElsewhere; that
    // shader is not kept in the World.
    world.failedProgram = linked({compiled(kestrano::GL_VERTEX_SHADER, kUnlinkableSource, true, &failure)}, false, &failure);
    world.scale = location(world.program, "scale", &failure);
    world.offset = location(world.program, "offset", &failure);
    world.tint = location(world.program, "tint", &failure);
    world.colour = location(world.program, "colour", &failure);
    world.transform = location(world.program, "transform", &failure);
    world.mode = location(world.program, "mode", &failure);
    world.grid = location(world.program, "grid", &failure);
    world.cells = location(world.program, "cells", &failure);
    world.flags = location(world.program, "flags", &failure);
    // Leaves the program current, as the cases expect; use() makes it current again for Mesa.
    gl.glUseProgram(world.program);
    if (failure.empty()) return true;
    *error = failure;
    return false;
}

}  // namespace bench

// What the benchmark cases act on: GL objects and uniform locations of one context (a real program on Mesa,
// made-up names over the null GL), and the shader files in a directory of their own.
#pragma once

#include <string>
#include <vector>

#include "gl/constants.h"
#include "gl/entry_points.h"

namespace bench {

using kestrano::GLint;
using kestrano::GLuint;

struct World {
    // A linked program in use, with uniforms of every setter's kind and two attributes.
    GLuint vertexShader = 1;
    GLuint fragmentShader = 2;
    GLuint program = 3;
    GLuint relinkProgram = 4;   // the same two shaders: linked again and again, attributes bound
    GLuint emptyProgram = 5;    // nothing attached: shaders are attached to it and detached again
    GLuint sourceShader = 6;    // receives sources
    GLuint brokenShader = 7;    // failed to compile: it has a log
    GLuint failedProgram = 8;   // failed to link: it has a log
    GLint scale = 0, offset = 1, tint = 2, colour = 3, transform = 4;  // float, vec2, vec3, vec4, mat4
    GLint mode = 5, grid = 6, cells = 7, flags = 8;                    // int, ivec2, ivec3, ivec4
    GLuint attribute = 1;  // a generic attribute other than 0, which aliases the vertex position

    std::string directory;       // the files' own directory (absolute)
    std::string shaderFile;      // the vertex shader's text, CRLF line ends (absolute path)
    std::string shaderText;      // that text as GL receives it: LF line ends
    std::string largeFileLf;     // 1 MiB of GLSL-like text, LF line ends
    std::string largeFileCrlf;   // the same lines with CRLF line ends
    std::vector<char> textBlock; // where the baselines let GL write texts
};

// The shader sources of the program in use.
extern const char kVertexSource[];
extern const char kFragmentSource[];

// Writes the files into a new directory under the system's temporary directory and fills in their paths.
bool writeFiles(World& world, std::string* error);
void removeFiles(const World& world);

// Builds the GL objects on the current context through kestrano::gl, which must be prepared for it, and
// leaves the program in use. False (and what failed) when GL refused any of it.
bool buildObjects(World& world, std::string* error);

}  // namespace bench

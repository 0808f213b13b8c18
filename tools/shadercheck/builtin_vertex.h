// The vertex shader shadercheck pairs with a fragment shader that comes alone. It covers the frame with
// the quad and hands the texture coordinate (0,0 at the bottom left, 1,1 at the top right) on to every
// input of the fragment shader that bears one of the names fragment shaders commonly read it by, and to
// the fragment shader's one vec2 input of another name, when it has exactly one.
#pragma once

#include <string>
#include <vector>

#include "shader_text.h"

namespace shadercheck {

// The shader's one attribute, bound to index 0 before the program links: the quad's corners.
constexpr char kBuiltInPositionAttribute[] = "position";

struct BuiltInVertexShader {
    std::string source;
    std::vector<std::string> handsOn;  // the fragment shader's inputs it writes
    std::string byType;                // of those, the one vec2 input it writes for its type, not its name
    std::vector<std::string> unwritten;  // the fragment shader's inputs it does not write: they read 0
};

// The names under which the built-in vertex shader hands the texture coordinate on, for messages.
std::string textureCoordinateNames();

// Written in the fragment shader's GLSL version, so that the two link.
BuiltInVertexShader builtInVertexShader(const ShaderText& fragment);

}  // namespace shadercheck

// The vertex shader shadercheck pairs with a fragment shader that comes alone. It covers the frame with
// the quad and hands the texture coordinate (0,0 at the bottom left, 1,1 at the top right) on to every
// input of the fragment shader that bears one of the names fragment shaders commonly read it by.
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
};

// Written in the fragment shader's GLSL version, so that the two link.
BuiltInVertexShader builtInVertexShader(const ShaderText& fragment);

}  // namespace shadercheck

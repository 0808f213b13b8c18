/*
 * Writes a vertex shader for a fragment shader that comes alone, in the fragment's own GLSL
 * version. The shader passes the quad's position through and writes a texture coordinate into each
 * vector input named like one, plus the sole vec2 input of another name when there is exactly one.
 * Every other input is listed as unwritten. Fixed-function desktop shaders that mention
 * gl_TexCoord also get gl_TexCoord[0].
 */
#include "builtin_vertex.h"

#include <algorithm>

namespace shadercheck {
namespace {

// The names under which fragment shaders written for other tools read the texture coordinate.
const char* const kTextureCoordinateNames[] = {
    "uv",        "vUv",        "vUV",        "v_uv",         "texCoord",  "texcoord",   "TexCoord",
    "vTexCoord", "v_texCoord", "v_texcoord", "fragTexCoord", "tex_coord", "texCoord0", "vTexCoord0",
};

bool isTextureCoordinateName(const std::string& name) {
    return std::find(std::begin(kTextureCoordinateNames), std::end(kTextureCoordinateNames), name) !=
           std::end(kTextureCoordinateNames);
}

// Maps position.xy from -1..1 onto 0..1, so x = -1 gives 0 and x = 1 gives 1. A vec3 gets z 0; any
// other type is written as a vec4 with z 0 and w 1.
std::string coordinateAs(const std::string& type) {
    if (type == "vec2") return "position.xy * 0.5 + 0.5";
    if (type == "vec3") return "vec3(position.xy * 0.5 + 0.5, 0.0)";
    return "vec4(position.xy * 0.5 + 0.5, 0.0, 1.0)";
}

}  // namespace

std::string textureCoordinateNames() {
    std::string names;
    // Joins the names with ", " and no trailing separator.
    for (const char* name : kTextureCoordinateNames) names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

BuiltInVertexShader builtInVertexShader(const ShaderText& fragment) {
    const GlslVersion& version = fragment.version();
    // GLSL 1.30 and GLSL ES 3.00 replaced attribute and varying with in and out.
    const bool inOut = version.es ? version.number >= 300 : version.number >= 130;
    BuiltInVertexShader shader;
    std::string declarations = std::string(inOut ? "in" : "attribute") + " vec4 " + kBuiltInPositionAttribute + ";\n";
    std::string body = std::string("    gl_Position = ") + kBuiltInPositionAttribute + ";\n";
    const std::vector<Declaration>& inputs = fragment.inputs();
    const auto otherVec2 = [](const Declaration& input) {
        return input.type == "vec2" && !isTextureCoordinateName(input.name);
    };
    // Only an exact count of one vec2 input outside the known names qualifies. With two such
    // inputs, neither is written.
    const bool oneOtherVec2 = std::count_if(inputs.begin(), inputs.end(), otherVec2) == 1;
    for (const Declaration& input : inputs) {
        const bool vector = input.type == "vec2" || input.type == "vec3" || input.type == "vec4";
        const bool byName = vector && isTextureCoordinateName(input.name);
        // An input is written if it is a vector bearing a known name, or if it is that single
        // other vec2. Anything else, including a float named uv, is left unwritten.
        if (!byName && !(oneOtherVec2 && otherVec2(input))) {
            shader.unwritten.push_back(input.name);
            continue;
        }
        declarations += std::string(inOut ? "out " : "varying ") + input.type + " " + input.name + ";\n";
        body += "    " + input.name + " = " + coordinateAs(input.type) + ";\n";
        shader.handsOn.push_back(input.name);
        // byType records which input was chosen by type, so callers can name it.
        if (!byName) shader.byType = input.name;
    }
    // Fragment shaders of the fixed-function era read GL's own varying.
    if (!inOut && !version.es && fragment.mentions("gl_TexCoord")) {
        body += "    gl_TexCoord[0] = " + coordinateAs("vec4") + ";\n";
        shader.handsOn.push_back("gl_TexCoord[0]");
    }
    // The fragment's version line goes first so that both shaders compile as the same version;
    // with no version line, nothing is prepended.
    shader.source = (version.line.empty() ? "" : version.line + "\n") + declarations + "void main() {\n" + body + "}\n";
    return shader;
}

}  // namespace shadercheck

// What shadercheck reads from a shader's text: its version, what it declares, the vertex shader it is
// given when it comes alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_vertex.h"
#include "shader_text.h"

namespace shadercheck {
namespace {

// Flattens each Declaration into "type name[arraySize]" so a whole list compares in one EXPECT_EQ.
// The expectations below show a declaration that is not an array with size 0, as in "vec3
// tint[0]".
std::vector<std::string> names(const std::vector<Declaration>& declarations) {
    std::vector<std::string> list;
    for (const Declaration& d : declarations) list.push_back(d.type + " " + d.name + "[" + std::to_string(d.arraySize) + "]");
    return list;
}

// Each case gives the text, the number, the ES flag and the #version line as read. With no
// #version the number is 110 and the line is empty. Spaces are trimmed at the line's ends but kept
// inside it. 100 counts as ES with no "es" word. A #version inside a block comment is passed over.
TEST(ShaderText, ReadsTheVersion) {
    struct Case {
        const char* text;
        int number;
        bool es;
        const char* line;
    } cases[] = {
        {"void main() {}\n", 110, false, ""},
        {"// a comment first\n#version 120\nvoid main() {}\n", 120, false, "#version 120"},
        {"  #  version 330 core \n", 330, false, "#  version 330 core"},
        {"#version 300 es\n", 300, true, "#version 300 es"},
        {"#version 100\n", 100, true, "#version 100"},
        {"/* #version 450 */\n#version 130\n", 130, false, "#version 130"},
    };
    for (const Case& c : cases) {
        const ShaderText text(c.text);
        EXPECT_EQ(c.number, text.version().number) << c.text;
        EXPECT_EQ(c.es, text.version().es) << c.text;
        EXPECT_EQ(c.line, text.version().line) << c.text;
    }
}

// Real uniforms are mixed with look-alikes. Two declared at once share vec3. A precision word and
// an initializer on the next line are dropped. A struct type, whether declared before or inline,
// names the uniform's type. A size given by a macro is reported as 0. The #define, the commented
// lines and the parameter uniformish are not counted.
TEST(ShaderText, FindsTheDeclaredUniforms) {
    const ShaderText text(
        "#version 120\n"
        "#define uniform_count 3\n"
        "uniform vec3 palette[4], tint;   // two at once\n"
        "// uniform float commented;\n"
        "/* uniform float alsoCommented; */\n"
        "uniform highp float\n"
        "    spread = 1.5;\n"
        "struct Light { vec3 colour; };\n"
        "uniform Light lights[2];\n"
        "uniform struct Spot { float angle; } spot;\n"
        "uniform float sized[N];\n"
        "float f(in float uniformish) { return uniformish; }\n"
        "void main() { float local; }\n");
    EXPECT_EQ((std::vector<std::string>{"vec3 palette[4]", "vec3 tint[0]", "float spread[0]", "Light lights[2]",
                                        "Spot spot[0]", "float sized[0]"}),
              names(text.uniforms()));
}

// Before GLSL 1.30 only `varying` declares an input, and a precision word such as lowp is dropped
// from its type. A local named in_ is not an input.
TEST(ShaderText, FindsAFragmentShadersInputs) {
    EXPECT_EQ((std::vector<std::string>{"vec2 uv[0]", "vec4 colour[0]"}),
              names(ShaderText("#version 110\nvarying vec2 uv;\nvarying lowp vec4 colour;\n"
                               "void main() { float in_ = 1.0; }\n")
                        .inputs()));
    // From GLSL 1.30 `in` declares them too, but not the `in` of a function's parameters.
    EXPECT_EQ((std::vector<std::string>{"vec2 vUv[0]", "vec3 normal[0]"}),
              names(ShaderText("#version 330\nin vec2 vUv;\nflat in vec3 normal;\nout vec4 c;\n"
                               "float f(in float x) { return x; }\nvoid main() {}\n")
                        .inputs()));
    // A local named `in` inside main in a 1.10 shader yields no input at all.
    EXPECT_TRUE(ShaderText("#version 110\nvoid main() { float in = 1.0; }\n").inputs().empty());
}

TEST(ShaderText, GivesEachLineOfTheText) {
    const ShaderText text("one\ntwo\n\nfour");
    EXPECT_EQ("one", text.lineText(1));
    EXPECT_EQ("two", text.lineText(2));
    EXPECT_EQ("", text.lineText(3));
    EXPECT_EQ("four", text.lineText(4));
    EXPECT_EQ("", text.lineText(5));
    EXPECT_EQ("", text.lineText(0));
}

// The built-in vertex shader speaks the fragment shader's GLSL and writes the inputs it knows by name.
TEST(BuiltInVertexShader, WritesTheTextureCoordinateUnderTheFragmentShadersNames) {
    // handsOn lists the fragment inputs the generated shader writes. In the first case the vec3
    // normal is declared but left out. A vec4 input gets the coordinate padded with 0.0 and 1.0.
    struct Case {
        const char* what;
        const char* fragment;
        const char* expected;
        std::vector<std::string> handsOn;
    } cases[] = {
        {"GLSL 1.10, no #version", "varying vec2 v_texcoord;\nvarying vec3 normal;\nvoid main() {}\n",
         "attribute vec4 position;\n"
         "varying vec2 v_texcoord;\n"
         "void main() {\n"
         "    gl_Position = position;\n"
         "    v_texcoord = position.xy * 0.5 + 0.5;\n"
         "}\n",
         {"v_texcoord"}},
        {"GLSL ES 3.00, a vec4", "#version 300 es\nprecision mediump float;\nin vec4 vUv;\nout vec4 c;\n",
         "#version 300 es\n"
         "in vec4 position;\n"
         "out vec4 vUv;\n"
         "void main() {\n"
         "    gl_Position = position;\n"
         "    vUv = vec4(position.xy * 0.5 + 0.5, 0.0, 1.0);\n"
         "}\n",
         {"vUv"}},
        {"GL's own varying", "#version 120\nvoid main() { gl_FragColor = gl_TexCoord[0]; }\n",
         "#version 120\n"
         "attribute vec4 position;\n"
         "void main() {\n"
         "    gl_Position = position;\n"
         "    gl_TexCoord[0] = vec4(position.xy * 0.5 + 0.5, 0.0, 1.0);\n"
         "}\n",
         {"gl_TexCoord[0]"}},
    };
    // The whole generated source is compared as exact text, so any change to its spacing or line
    // order breaks these cases even if the shader would still work.
    for (const Case& c : cases) {
        const BuiltInVertexShader shader = builtInVertexShader(ShaderText(c.fragment));
        EXPECT_EQ(c.expected, shader.source) << c.what;
        EXPECT_EQ(c.handsOn, shader.handsOn) << c.what;
    }
}

// The lines of a shader's text before its main().
std::vector<std::string> linesBeforeMain(const std::string& source) {
    // Splits on '\n' and stops at the first line starting "void main" in its first column. A last
    // piece with no newline after it is never added, since the npos check breaks before the push.
    // For "a\nb\nvoid main() {" it gives {"a", "b"}.
    std::vector<std::string> lines;
    for (size_t start = 0; start < source.size();) {
        const size_t end = source.find('\n', start);
        const std::string line = source.substr(start, end - start);
        if (line.compare(0, 9, "void main") == 0 || end == std::string::npos) break;
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// GLSL 1.30 and GLSL ES 3.00 replaced `attribute` and `varying` with `in` and `out`: the built-in vertex
// shader follows from exactly those versions on.
TEST(BuiltInVertexShader, DeclaresInAndOutFromGlsl130AndGlslEs300) {
    // Each case pairs a #version line with the lines expected before main. An empty version stands
    // for a shader without the directive, and ES 1.00 keeps attribute and varying.
    struct Case {
        const char* version;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {"attribute vec4 position;", "varying vec2 uv;"}},
        {"#version 120", {"#version 120", "attribute vec4 position;", "varying vec2 uv;"}},
        {"#version 130", {"#version 130", "in vec4 position;", "out vec2 uv;"}},
        {"#version 150", {"#version 150", "in vec4 position;", "out vec2 uv;"}},
        {"#version 330 core", {"#version 330 core", "in vec4 position;", "out vec2 uv;"}},
        {"#version 100", {"#version 100", "attribute vec4 position;", "varying vec2 uv;"}},
        {"#version 300 es", {"#version 300 es", "in vec4 position;", "out vec2 uv;"}},
    };
    for (const Case& c : cases) {
        // The fragment's qualifier is taken from the expected output: a last line starting "out "
        // makes the fragment declare "in vec2 uv;", otherwise "varying vec2 uv;". For "#version
        // 130" the fragment is "#version 130\nin vec2 uv;\n"; for "" it starts with an empty line.
        const bool inOut = c.expected.back().compare(0, 4, "out ") == 0;
        const std::string fragment = std::string(c.version) + "\n" + (inOut ? "in" : "varying") + " vec2 uv;\n";
        EXPECT_EQ(c.expected, linesBeforeMain(builtInVertexShader(ShaderText(fragment)).source)) << c.version;
    }
}

}  // namespace
}  // namespace shadercheck

/*
 * Builds the full shader a pass compiles from a fixed header, the Common code, the pass's code and
 * a footer whose main calls mainImage, recording the line where each author part begins. After
 * compiling, placeInParts takes that same composed source and moves each diagnostic onto its own
 * part's line numbers, or explains it when it falls in the header or footer.
 */
#include "effect_source.h"

#include <algorithm>

namespace shadercheck {
namespace {

// What the site puts before every pass's code.
const char kHeader[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "#define HW_PERFORMANCE 1\n"
    "uniform vec3 iResolution;\n"
    "uniform float iTime;\n"
    "uniform float iTimeDelta;\n"
    "uniform float iFrameRate;\n"
    "uniform int iFrame;\n"
    "uniform vec4 iMouse;\n"
    "uniform vec4 iDate;\n"
    "uniform float iSampleRate;\n"
    "uniform float iChannelTime[4];\n"
    "uniform vec3 iChannelResolution[4];\n"
    "uniform sampler2D iChannel0;\n"
    "uniform sampler2D iChannel1;\n"
    "uniform sampler2D iChannel2;\n"
    "uniform sampler2D iChannel3;\n";

// And after it: the colour starts opaque black, and mainImage gives it.
const char kFooter[] =
    "out vec4 shadercheck_fragColor;\n"
    "void main() {\n"
    "    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);\n"
    "    mainImage(colour, gl_FragCoord.xy);\n"
    "    shadercheck_fragColor = colour;\n"
    "}\n";

// Each part ends in LF, so this count plus one is the line where the next part starts.
int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Appends an author's code as a part of its own, ending in a line end.
void appendPart(ComposedSource& source, const std::string& label, const std::string& code) {
    // Empty code adds no part, so its label never names a line.
    if (code.empty()) return;
    // The line end is added so the next part or the footer starts on its own line and the counts
    // stay exact.
    const std::string lines = code.back() == '\n' ? code : code + "\n";
    source.parts.push_back({label, lineCount(source.text) + 1, lineCount(lines)});
    source.text += lines;
}

}  // namespace

ComposedSource composePass(const Effect& effect, const EffectPass& pass) {
    ComposedSource source;
    source.label = pass.label;
    source.text = kHeader;
    appendPart(source, effect.commonLabel, effect.common);
    appendPart(source, pass.label, pass.code);
    source.text += kFooter;
    return source;
}

void placeInParts(std::vector<Diagnostic>& diagnostics, const ComposedSource& source) {
    const int headerLines = lineCount(kHeader);
    for (Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.line == 0) continue;  // a message of no known form names no line
        const auto part = std::find_if(source.parts.begin(), source.parts.end(), [&](const SourcePart& p) {
            return diagnostic.line >= p.firstLine && diagnostic.line < p.firstLine + p.lineCount;
        });
        if (part != source.parts.end()) {
            diagnostic.file = part->label;
            diagnostic.line -= part->firstLine - 1;
            continue;
        }
        // Parts follow the header directly, so a line at or below its length is in the header, any
        // other in the footer.
        const char* where = diagnostic.line <= headerLines
                                ? " (in the header shadercheck puts before the pass's code, which declares the "
                                  "uniforms and iChannel0 to iChannel3)"
                                : " (in the footer shadercheck puts after the pass's code, whose main calls "
                                  "mainImage(fragColor, gl_FragCoord.xy): is mainImage defined as "
                                  "void mainImage(out vec4 fragColor, in vec2 fragCoord), and is every brace and "
                                  "comment of the code closed?)";
        diagnostic.file = source.label;
        // The message names the pass and severity itself; line, column and source line are
        // cleared, as they point into text the author never wrote.
        diagnostic.message = source.label + ": " + diagnostic.severity + ": " + diagnostic.message + where;
        diagnostic.line = 0;
        diagnostic.column = 0;
        diagnostic.sourceLine.clear();
    }
}

}  // namespace shadercheck

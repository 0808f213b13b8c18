// The text an effect's pass is compiled from, as the site composes it: its header (GLSL ES 3.00, the
// precisions, the uniforms and iChannel0 to iChannel3), the Common code, the pass's code, then its footer, whose
// main calls mainImage. Which lines of that text are whose is kept beside it, so that a compiler's message is
// shown at the author's file and line, never in the lines the tool adds.
#pragma once

#include <string>
#include <vector>

#include "diagnostics.h"
#include "effect.h"

namespace shadercheck {

// Lines of the composed text that are an author's: Common's, or the pass's code.
struct SourcePart {
    std::string label;  // "effect.json[Common]", "bufferA.glsl"
    int firstLine = 1;  // in the composed text
    int lineCount = 0;
};

struct ComposedSource {
    std::string label;  // the pass's code: messages about the lines the tool adds are named by it
    std::string text;
    std::vector<SourcePart> parts;
};

ComposedSource composePass(const Effect& effect, const EffectPass& pass);

// Moves messages placed in the composed text to the part and line they point to. A message about the header
// or the footer is named by the pass, without a line, and says which it is.
void placeInParts(std::vector<Diagnostic>& diagnostics, const ComposedSource& source);

}  // namespace shadercheck

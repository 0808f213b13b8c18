// What shadercheck reads from a shader's text itself, as GL received it: the version it asks for, the
// names it declares, and which line and column of it a compiler's message points to.
#pragma once

#include <string>
#include <vector>

namespace shadercheck {

struct GlslVersion {
    int number = 110;   // 110 when the text has no #version
    bool es = false;    // "#version 100" and "#version 300 es"
    std::string line;   // the #version line as written, empty when there is none
};

// A declaration at the outermost level: `uniform vec3 palette[4]` is {"vec3", "palette", 4}.
struct Declaration {
    std::string type;
    std::string name;
    int arraySize = 0;  // 0 when not an array, or sized by something other than a number
};

// A place in the text: 1-based line and column; column 0 when the message gives none.
struct TextPlace {
    int line = 0;
    int column = 0;
};

class ShaderText {
public:
    explicit ShaderText(const std::string& text);

    const GlslVersion& version() const { return version_; }
    // Every `uniform` declaration (arrays by their name alone), comments skipped.
    const std::vector<Declaration>& uniforms() const { return uniforms_; }
    // A fragment shader's inputs: its `varying` declarations, or `in` ones from GLSL 1.30 and in GLSL ES 3.
    const std::vector<Declaration>& inputs() const { return inputs_; }
    bool mentions(const std::string& word) const;

    // The line (and column) of this text that a compiler means by line `line` of source string
    // `sourceString`, as numbered after the text's #line directives; line 0 when the text has no such line.
    TextPlace lineOf(int sourceString, int line) const;
    // The same for Mesa's messages, whose column counts characters of the line as its preprocessor left
    // it: every run of blanks and comments is one space there, and a comment that spans lines joins them.
    TextPlace mesaPlace(int sourceString, int line, int column) const;

    // Line `line` (1-based) without its line end; empty past the end.
    std::string lineText(int line) const;

private:
    struct LineFacts {
        int sourceString = 0;
        int number = 0;               // what the compiler calls this line
        std::vector<TextPlace> mesa;  // where each character of the line after Mesa's preprocessor came from
    };

    std::vector<std::string> withoutComments();
    void readVersion(const std::vector<std::string>& code);
    void numberLines(const std::vector<std::string>& code);
    void readDeclarations(const std::vector<std::string>& code);
    int indexOf(int sourceString, int line) const;

    std::vector<std::string> lines_;
    std::vector<LineFacts> facts_;
    std::vector<std::string> words_;  // identifiers and symbols, comments and directives left out
    GlslVersion version_;
    std::vector<Declaration> uniforms_;
    std::vector<Declaration> inputs_;
};

}  // namespace shadercheck

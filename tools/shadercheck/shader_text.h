// What shadercheck reads from a shader's text itself, as GL received it: the version it asks for, the
// names it declares, and which line and column of it a compiler's message points to.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "preprocessor.h"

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

// How a driver numbers the place its message gives.
enum class Numbering {
    Standard,          // lines as GLSL numbers them after a #line; no column
    MesaCompiler,      // Mesa's compiler: the line and column in its preprocessor's output
    MesaPreprocessor,  // Mesa's preprocessor: the line after "#line N" is N, columns counted as written
};

// A message's place, as the log gives it.
struct LogPlace {
    Numbering numbering = Numbering::Standard;
    int sourceString = 0;
    int line = 0;
    int column = 0;                  // 0 when the log gives none
    std::vector<std::string> names;  // the names the message quotes, which the line it means holds
};

// "in the expansion of NAME" at `place`, in the macro's definition.
struct ExpansionStep {
    std::string name;
    TextPlace place;
};

struct SourcePlace {
    TextPlace place;                        // line 0 when the text has no line of that number
    std::vector<ExpansionStep> expansions;  // when the place lies in macro expansions: the outermost first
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

    // The place in this text a message means. Where the numbering in force (#line may count down or
    // repeat) gives several lines that number, the one that can hold the column and the names the message
    // quotes is taken, then the first at or after line `notBefore` (a log follows the text), then the first.
    // A column Mesa counts on its preprocessor's output is traced back through squeezed blanks, comments,
    // joined lines and macro expansions: a place inside a macro's expansion is the macro's use, with the
    // expansions it came out of.
    SourcePlace locate(const LogPlace& where, int notBefore = 0) const;
    // The line a compiler means by line `line` of source string `sourceString`, numbered as GLSL does.
    TextPlace lineOf(int sourceString, int line) const;
    // The place Mesa's compiler means by a line and column of its preprocessor's output.
    TextPlace mesaPlace(int sourceString, int line, int column) const;

    // When `place` is the first character of code on its line: the place just after the last character of
    // code on the line of code before, unless that line ends a statement or opens a block already (`;`,
    // `{`) or is a directive. A syntax error there most often means that line lacks its `;`. Line 0 when not.
    TextPlace semicolonMayBeMissing(const TextPlace& place) const;

    // Line `line` (1-based) without its line end; empty past the end.
    std::string lineText(int line) const;

private:
    std::vector<std::string> withoutComments() const;
    void readVersion();
    void readDeclarations();
    void indexNumbers();
    struct Candidate;
    Candidate candidate(Numbering numbering, size_t index) const;
    int chooseLine(const LogPlace& where, int notBefore) const;
    SourcePlace traced(const Origin& origin) const;

    std::vector<std::string> lines_;
    std::vector<std::string> code_;  // the lines with every comment blanked out, column for column
    Preprocessed preprocessed_;
    // Each numbering's line numbers, with the lines that bear them: output lines for Mesa's compiler, the
    // text's lines for the others.
    std::unordered_map<int, std::vector<int>> linesNumbered_[3];
    std::vector<std::string> words_;  // identifiers and symbols, comments and directives left out
    GlslVersion version_;
    std::vector<Declaration> uniforms_;
    std::vector<Declaration> inputs_;
};

}  // namespace shadercheck

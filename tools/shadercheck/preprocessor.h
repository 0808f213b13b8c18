// What Mesa's GLSL preprocessor makes of a shader's text, followed closely enough to say where every
// character of its output was written. Mesa's compiler counts a message's column on that output, where
// blanks and comments are squeezed, lines are joined (by a backslash, by a comment that spans them, by a
// macro call whose arguments do) and every macro is expanded; its preprocessor counts its own messages'
// columns on the text as written. Knowing each output character's origin, a place in the output is traced
// back to the text: to the character itself, or to a macro's use and the expansions it came out of.
//
// The model follows Mesa's rules for what changes a column or a line number: tokens and the blanks
// between them, macro expansion with its arguments, pasting and its painting of names met inside their
// own expansion, conditional groups, #line. It does not know which extensions the driver offers, so their
// macros (GL_ARB_...) count as undefined. However hostile the text, its work is bounded: past a budget
// of tokens no further macro is expanded.
#pragma once

#include <string>
#include <vector>

namespace shadercheck {

// A place in the text: 1-based line and column; column 0 when a message gives none.
struct TextPlace {
    int line = 0;
    int column = 0;
};

// Where one character of the preprocessor's output was written: its place in the text, and the expansion
// it came out of (an index into Preprocessed::expansions), -1 when it stands on the line the compiler
// reads, written there itself or as a macro's argument.
struct Origin {
    TextPlace place;
    int expansion = -1;
};

// One expansion of a macro: the macro's name and where that name was used, which may lie in the
// expansion of another macro.
struct Expansion {
    std::string name;
    Origin use;
};

// How a line is numbered: the source string and number of a #line, counted on from there.
struct LineNumber {
    int sourceString = 0;
    int number = 0;
};

// One line of the preprocessor's output, as the compiler reads and numbers it.
struct OutputLine {
    LineNumber number;
    int textLine = 0;             // the line of the text it starts on
    std::string text;
    std::vector<Origin> origins;  // one for each character of text
};

// A line of the text as the preprocessor reads it: with the lines its backslashes continue it onto (which
// stay empty themselves, so that the lines after keep their numbers).
struct JoinedLine {
    std::string text;
    struct Piece {
        size_t offset;  // where the piece starts in text
        TextPlace start;
    };
    std::vector<Piece> pieces;

    // The place in the text of text[offset]; past the end, as far past the end of its last line.
    TextPlace place(size_t offset) const;
};

struct Preprocessed {
    std::vector<OutputLine> output;
    std::vector<Expansion> expansions;
    // Index 0 is the text's line 1.
    std::vector<JoinedLine> lines;
    std::vector<LineNumber> preprocessorNumbers;  // how the preprocessor numbers the line in its messages
    std::vector<LineNumber> standardNumbers;      // as GLSL's own rules number it
};

// `version`, `es` and `compatibility` come from the text's #version, which decides the macros predefined
// and the compiler's #line: before GLSL 3.30 it numbers the line after "#line N" N + 1, from GLSL 3.30 and
// in GLSL ES, N (Mesa's preprocessor numbers it N in every version).
Preprocessed preprocess(const std::vector<std::string>& lines, int version, bool es, bool compatibility);

}  // namespace shadercheck

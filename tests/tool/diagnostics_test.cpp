// Compiler logs in each driver's form, printed as editors read them: known answers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "diagnostics.h"
#include "shader_text.h"

namespace shadercheck {
namespace {

// Reads `log` against `source` under the name shader.frag and prints every diagnostic in order
// into one string, so each expected text below is the whole output: the message line, then the
// numbered source line, then the caret line when there is a column.
std::string printed(const std::string& log, const std::string& source) {
    std::ostringstream out;
    for (const Diagnostic& diagnostic : readCompileLog(log, "shader.frag", ShaderText(source)))
        printDiagnostic(out, diagnostic);
    return out.str();
}

const std::string kSource =
    "#version 110\n"
    "uniform vec3 colour;\n"
    "void main() {\n"
    "    gl_FragColor = vec4(colour, 1.0) + lum;\n"
    "}\n";

TEST(Diagnostics, EachDriverFormBecomesFileLineColumn) {
    struct Case {
        const char* form;
        const char* log;
        const char* expected;
    } cases[] = {
        {"Mesa, its column counted with blanks squeezed", "0:4(37): error: `lum' undeclared\n",
         "shader.frag:4:40: error: `lum' undeclared\n"
         "    4 |     gl_FragColor = vec4(colour, 1.0) + lum;\n"
         "      |                                        ^\n"},
        {"Mesa warning", "0:2(14): warning: unused uniform\n",
         "shader.frag:2:14: warning: unused uniform\n"
         "    2 | uniform vec3 colour;\n"
         "      |              ^\n"},
        {"Mesa preprocessor error keeps its words", "0:1(1): preprocessor error: #version must come first\n",
         "shader.frag:1:1: error: preprocessor error: #version must come first\n"
         "    1 | #version 110\n"
         "      | ^\n"},
        {"ERROR: 0:L:", "ERROR: 0:4: 'lum' : undeclared identifier\n",
         "shader.frag:4: error: 'lum' : undeclared identifier\n"
         "    4 |     gl_FragColor = vec4(colour, 1.0) + lum;\n"},
        {"WARNING: 0:L:", "WARNING: 0:2: 'colour' : unused\n",
         "shader.frag:2: warning: 'colour' : unused\n"
         "    2 | uniform vec3 colour;\n"},
        {"0(L) : error C0000:", "0(4) : error C1008: undefined variable \"lum\"\n",
         "shader.frag:4: error: C1008: undefined variable \"lum\"\n"
         "    4 |     gl_FragColor = vec4(colour, 1.0) + lum;\n"},
        {"0(L) : warning", "0(1) : warning C7547: extension not supported\n",
         "shader.frag:1: warning: C7547: extension not supported\n"
         "    1 | #version 110\n"},
        {"a line past the text's end has no source line", "0:9(1): error: unexpected end of file\n",
         "shader.frag:9:1: error: unexpected end of file\n"},
        {"Mesa's continuation lines are notes under their message",
         "0:4(20): error: no matching function for call to `f(float)'; candidates are:\n"
         "0:4(20): error:    vec4 f(vec4)\n",
         "shader.frag:4:23: error: no matching function for call to `f(float)'; candidates are:\n"
         "    4 |     gl_FragColor = vec4(colour, 1.0) + lum;\n"
         "      |                       ^\n"
         "shader.frag:4:23: note: vec4 f(vec4)\n"},
        {"CRLF line ends and blank lines", "\r\n0:3(1): error: one\r\n\r\n",
         "shader.frag:3:1: error: one\n"
         "    3 | void main() {\n"
         "      | ^\n"},
        {"a form of no known driver passes unchanged", "Fragment shader failed to compile with errors:\n",
         "Fragment shader failed to compile with errors:\n"},
    };
    // `c.form` names the failing case, because all cases run through one assertion.
    for (const Case& c : cases) EXPECT_EQ(c.expected, printed(c.log, kSource)) << c.form;
}

TEST(Diagnostics, LinesAreNumberedAsTheTextsLineDirectivesSay) {
    struct Case {
        const char* what;
        std::string source;
        const char* log;
        int line;
    } cases[] = {
        // Before GLSL 3.30 the line after "#line N" is N + 1; from 3.30 on, and in GLSL ES, it is N.
        {"GLSL 1.10", "#version 110\n#line 100\nvoid main() {\n  x;\n}\n", "0:102(3): error: x\n", 4},
        {"GLSL 3.30", "#version 330\n#line 100\nvoid main() {\n  x;\n}\n", "0:101(3): error: x\n", 4},
        {"GLSL ES 1.00", "#version 100\n#line 100\nvoid main() {\n  x;\n}\n", "0:101(3): error: x\n", 4},
        {"a source string number", "#version 110\n#line 10 7\nvoid main() {\n  x;\n}\n", "7:12(3): error: x\n", 4},
        {"a source string number the driver leaves out", "#version 110\n#line 10 7\nvoid main() {\n  x;\n}\n",
         "0:12(3): error: x\n", 4},
        {"the ERROR: form", "#version 110\n#line 50\n\nvoid main() { x; }\n", "ERROR: 0:52: 'x' : undeclared\n", 4},
        {"the 0(L) form", "#version 330\n#line 50\n\nvoid main() { x; }\n", "0(51) : error C1008: x\n", 4},
        {"no directive", "#version 110\nvoid main() {\n  x;\n}\n", "0:3(3): error: x\n", 3},
    };
    for (const Case& c : cases) {
        const std::vector<Diagnostic> diagnostics = readCompileLog(c.log, "shader.frag", ShaderText(c.source));
        // Each log holds exactly one message, so indexing [0] is only reached when the count
        // matched.
        ASSERT_EQ(1u, diagnostics.size()) << c.what;
        EXPECT_EQ(c.line, diagnostics[0].line) << c.what;
        EXPECT_EQ(ShaderText(c.source).lineText(c.line), diagnostics[0].sourceLine) << c.what;
    }
}

// Mesa counts a message's column on the line its preprocessor hands on: every run of blanks and comments
// one space, and a comment that spans lines joins the line after it to the one before.
TEST(Diagnostics, MesaColumnsPointAtTheCharacterInTheFile) {
    // mesaLine and mesaColumn are places on the squeezed text; line and column are places in the
    // file. For example, "        x   =    colour;" squeezes to " x = colour;", where `c` is
    // column 6. In the file, 8 spaces, `x`, 3 spaces, `=` and 4 spaces come first, so `c` is
    // column 18.
    struct Case {
        const char* what;
        std::string source;
        int mesaLine, mesaColumn;
        int line, column;
    } cases[] = {
        {"no blanks before", "x = colour;\n", 1, 5, 1, 5},
        {"spaces before and between", "        x   =    colour;\n", 1, 6, 1, 18},
        {"tabs", "\t\tx\t=\tcolour;\n", 1, 6, 1, 7},
        {"a comment between", "x /* note */ = colour;\n", 1, 5, 1, 16},
        {"a comment without blanks around it", "x/* note */=colour;\n", 1, 4, 1, 13},
        {"a comment to the line's end before", "// c\n  x = colour;\n", 2, 6, 2, 7},
        {"a comment over two lines", "a = 1; /* one\n two */ x = colour;\n", 1, 12, 2, 13},
        {"past the line's end", "x;\n", 1, 5, 1, 5},
        {"no column", "x;\n", 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const TextPlace place = ShaderText(c.source).mesaPlace(0, c.mesaLine, c.mesaColumn);
        EXPECT_EQ(c.line, place.line) << c.what;
        EXPECT_EQ(c.column, place.column) << c.what;
    }
}

// "\t\ty;" squeezes to " y;", so Mesa column 2 becomes file column 3. The caret line copies the
// two tabs rather than spaces, so it stays under `y` at any tab width.
TEST(Diagnostics, CaretKeepsTheLinesTabs) {
    EXPECT_EQ("shader.frag:2:3: error: `y' undeclared\n"
              "    2 | \t\ty;\n"
              "      | \t\t^\n",
              printed("0:2(2): error: `y' undeclared\n", "void main() {\n\t\ty;\n}\n"));
}

// readLinkLog takes no file name or text. Each message prints as "severity: message" with no file
// prefix and no source line, and severity is read from the message's leading word.
TEST(Diagnostics, LinkMessagesNameNoFile) {
    std::ostringstream out;
    const std::vector<Diagnostic> diagnostics =
        readLinkLog("error: linking with uncompiled/unspecialized shader\nwarning: something odd\n");
    ASSERT_EQ(2u, diagnostics.size());
    for (const Diagnostic& diagnostic : diagnostics) printDiagnostic(out, diagnostic);
    EXPECT_EQ("error: linking with uncompiled/unspecialized shader\nwarning: something odd\n", out.str());
    EXPECT_EQ("error", diagnostics[0].severity);
    EXPECT_EQ("warning", diagnostics[1].severity);
}

// Mesa's link log runs two messages together when neither shader compiled (as for a "#version 500" pair).
TEST(Diagnostics, MessagesALogRunsTogetherAreReadApart) {
    // The two messages are joined with no line end between them, and the second ends without one.
    // They still come back as two messages, each printed with a line end.
    std::ostringstream out;
    for (const Diagnostic& diagnostic : readLinkLog("error: linking with uncompiled/unspecialized shadererror: "
                                                    "linking with uncompiled/unspecialized shader"))
        printDiagnostic(out, diagnostic);
    EXPECT_EQ("error: linking with uncompiled/unspecialized shader\n"
              "error: linking with uncompiled/unspecialized shader\n",
              out.str());
    // A message that only holds the word stays whole.
    EXPECT_EQ("shader.frag:4:40: error: `terror' undeclared\n"
              "    4 |     gl_FragColor = vec4(colour, 1.0) + lum;\n"
              "      |                                        ^\n",
              printed("0:4(37): error: `terror' undeclared\n", kSource));
}

// A place inside a macro's expansion is shown at the macro's use, then at the macro's definition.
TEST(Diagnostics, AnExpansionsNoteShowsTheMacrosDefinition) {
    EXPECT_EQ("shader.frag:3:11: error: `radius' undeclared\n"
              "    3 | float a = R;\n"
              "      |           ^\n"
              "shader.frag:2:11: note: in the expansion of R\n"
              "    2 | #define R radius\n"
              "      |           ^\n",
              printed("0:3(11): error: `radius' undeclared\n", "#version 110\n#define R radius\nfloat a = R;\n"));
}

// dump() is compared as text, so the key order matters: file, line, column, severity, message. The
// column is the mapped 40, not Mesa's 37. The line no form matches becomes a note with null line
// and column.
TEST(Diagnostics, JsonCarriesFileLineColumnSeverityMessage) {
    const std::vector<Diagnostic> diagnostics =
        readCompileLog("0:4(37): error: `lum' undeclared\nsomething else\n", "shader.frag", ShaderText(kSource));
    ASSERT_EQ(2u, diagnostics.size());
    EXPECT_EQ(R"({"file":"shader.frag","line":4,"column":40,"severity":"error","message":"`lum' undeclared"})",
              diagnosticJson(diagnostics[0]).dump());
    EXPECT_EQ(R"({"file":"shader.frag","line":null,"column":null,"severity":"note","message":"something else"})",
              diagnosticJson(diagnostics[1]).dump());
}

}  // namespace
}  // namespace shadercheck

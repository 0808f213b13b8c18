// Where Mesa's messages land in the file once its preprocessor has been at the text: known answers. Every
// log line below is what Mesa 22.3 (llvmpipe) wrote when it compiled the shader above its table, in a
// fragment shader (a vertex shader gets the same places); each row pins the line and column the author is
// shown, and the notes under it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "shader_text.h"

namespace shadercheck {
namespace {

// "LINE:COLUMN severity" for each message the log gives, with a note's words.
std::vector<std::string> places(const std::string& source, const std::string& log) {
    std::vector<std::string> list;
    for (const Diagnostic& d : readCompileLog(log, "shader.frag", ShaderText(source))) {
        std::string entry = std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.severity;
        if (d.severity == "note") entry += ": " + d.message;
        list.push_back(entry);
    }
    return list;
}

struct Case {
    const char* what;
    const char* log;
    std::vector<std::string> expected;
};

void expectPlaces(const std::string& source, const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.expected, places(source, c.log)) << c.what;
}

TEST(MessagePlaces, ThroughMacros) {
    const std::string source =
        "#version 110\n"
        "#define PI 3.14159265\n"
        "#define TWO_PI (2.0 * PI)\n"
        "#define RADIUS radius\n"
        "#define AREA (PI * RADIUS * RADIUS)\n"
        "#define BLEND(a, b) ((a) * (b))\n"
        "#define MIX(a) BLEND(a, 0.5)\n"
        "#define ONE 1.\n"
        "#define A_LONG_NAME_FOR_TWO 2.\n"
        "uniform float size;\n"
        "void main() {\n"
        "    float a = PI + TWO_PI + angle;\n"                // 12
        "    float b = AREA;\n"                               // 13
        "    float c = BLEND(size, colour) + 1.0;\n"          // 14
        "    float d = MIX(tint);\n"                          // 15
        "    float e = ONE + A_LONG_NAME_FOR_TWO + shade;\n"  // 16
        "    gl_FragColor = vec4(a + b + c + d + e);\n"
        "}\n";
    expectPlaces(source, {
        {"after object-like macros, one of them nested", "0:12(46): error: `angle' undeclared\n", {"12:29 error"}},
        {"inside an object-like macro's expansion",
         "0:12(12): error: operands to arithmetic operators must be numeric\n",
         {"12:15 error", "2:12 note: in the expansion of PI"}},
        {"inside a macro inside a macro", "0:13(26): error: `radius' undeclared\n",
         {"13:15 error", "5:20 note: in the expansion of AREA", "4:16 note: in the expansion of RADIUS"}},
        {"the same macro's second use in that expansion", "0:13(35): error: `radius' undeclared\n",
         {"13:15 error", "5:29 note: in the expansion of AREA", "4:16 note: in the expansion of RADIUS"}},
        {"a misspelt argument of a function-like macro", "0:14(23): error: `colour' undeclared\n", {"14:27 error"}},
        {"inside a function-like macro's expansion",
         "0:14(13): error: operands to arithmetic operators must be numeric\n",
         {"14:15 error", "6:22 note: in the expansion of BLEND"}},
        {"a misspelt argument handed on to a second macro", "0:15(14): error: `tint' undeclared\n", {"15:19 error"}},
        {"inside a function-like macro called by another",
         "0:15(13): error: operands to arithmetic operators must be numeric\n",
         {"15:15 error", "7:16 note: in the expansion of MIX", "6:22 note: in the expansion of BLEND"}},
        {"after macros whose expansions are shorter than their names", "0:16(22): error: `shade' undeclared\n",
         {"16:43 error"}},
        {"a line without macros", "0:17(26): warning: `b' used uninitialized\n", {"17:29 warning"}},
    });
}

TEST(MessagePlaces, ThroughPastingEmptyAndBuiltInMacrosAndMacrosThatNameThemselves) {
    const std::string source =
        "#version 110\n"
        "#define A(x) x\n"
        "#define N()\n"
        "#define P(a, b) a ## b\n"
        "#define SELF SELF + 1.0\n"
        "#define M1 M2\n"
        "#define M2 M1\n"
        "void main() {\n"
        "    float a = __LINE__ + __VERSION__ + foo1;\n"  // 9
        "    float b = N() + foo2;\n"                     // 10
        "    float c = P(fo, o3) + foo4;\n"               // 11
        "    float d = SELF + foo5;\n"                    // 12
        "    float e = M1 + foo6;\n"                      // 13
        "    float f = A\n"                               // 14
        "        + foo7;\n"
        "    float g = A\n"                               // 16
        "(foo8) + foo9;\n"
        "    float h = foo10;\n"                          // 18
        "}\n";
    expectPlaces(source, {
        {"after __LINE__ and __VERSION__", "0:9(22): error: `foo1' undeclared\n", {"9:40 error"}},
        {"after an empty function-like macro, which leaves a blank", "0:10(16): error: `foo2' undeclared\n",
         {"10:21 error"}},
        {"a name pasted together from arguments", "0:11(12): error: `foo3' undeclared\n", {"11:17 error"}},
        {"after a pasted name", "0:11(19): error: `foo4' undeclared\n", {"11:27 error"}},
        {"a macro's name inside its own expansion", "0:12(12): error: `SELF' undeclared\n",
         {"12:15 error", "5:14 note: in the expansion of SELF"}},
        {"after it", "0:12(25): error: `foo5' undeclared\n", {"12:22 error"}},
        {"two macros that name each other", "0:13(12): error: `M1' undeclared\n",
         {"13:15 error", "6:12 note: in the expansion of M1", "7:12 note: in the expansion of M2"}},
        {"a function-like macro's name at a line's end joins the next line", "0:14(17): error: `foo7' undeclared\n",
         {"15:11 error"}},
        {"its arguments on the next line", "0:15(12): error: `foo8' undeclared\n", {"17:2 error"}},
        {"two lines joined before: numbered two less", "0:16(12): error: `foo10' undeclared\n", {"18:15 error"}},
    });
}

TEST(MessagePlaces, ThroughConditionalGroups) {
    const std::string source =
        "#version 110\n"
        "#define Q 1\n"
        "#if Q > 0 && defined(Q)\n"
        "#define OCT 8\n"
        "#else\n"
        "#define OCT 4000000\n"
        "#endif\n"
        "#ifdef GL_ES\n"
        "#define PREC lowp long\n"
        "#elif __VERSION__ >= 110\n"
        "#define PREC\n"
        "#endif\n"
        "#define LN __LINE__\n"
        "#define SP(x)     x\n"
        "void main() {\n"
        "    float b = OCT + foo2;\n"            // 16
        "    PREC float c = foo3;\n"             // 17
        "    float d = __FILE__ + LN + foo4;\n"  // 18
        "    float e = SP( 1.0 ) + foo5;\n"      // 19
        "    float f = SP  (2.0) + foo6;\n"      // 20
        "    float g = SP() + foo7;\n"           // 21
        "}\n";
    expectPlaces(source, {
        {"the #if group taken", "0:16(16): error: `foo2' undeclared\n", {"16:21 error"}},
        {"the #elif group taken, its macro empty", "0:17(14): error: `foo3' undeclared\n", {"17:20 error"}},
        {"a macro that gives __LINE__", "0:18(21): error: `foo4' undeclared\n", {"18:31 error"}},
        {"an argument's blanks dropped", "0:19(18): error: `foo5' undeclared\n", {"19:27 error"}},
        {"blanks between a macro's name and its arguments", "0:20(18): error: `foo6' undeclared\n", {"20:27 error"}},
        {"an empty argument", "0:21(15): error: `foo7' undeclared\n", {"21:22 error"}},
    });
}

TEST(MessagePlaces, ThroughJoinedLines) {
    const std::string source =
        "#version 110\n"
        "#define SUM(x, y) \\\n"
        "    ((x) + \\\n"
        "     (y))\n"
        "void main() {\n"
        "    float a = 1.0 + \\\n"
        "        grain;\n"
        "    float b = SUM(1.0,\n"
        "                  noise) + a;\n"
        "    /* a comment\n"
        "       over two lines */ float c = b + glow;\n"
        "    float d = c + dust;\n"
        "    gl_FragColor = vec4(d);\n"
        "}\n";
    expectPlaces(source, {
        {"a line continued by a backslash", "0:6(18): error: `grain' undeclared\n", {"7:9 error"}},
        {"the continued line's start", "0:6(12): error: operands to arithmetic operators must be numeric\n",
         {"6:15 error"}},
        {"a macro call's arguments over two lines", "0:8(22): error: `noise' undeclared\n", {"9:19 error"}},
        {"inside a macro defined over three lines",
         "0:8(13): error: operands to arithmetic operators must be numeric\n",
         {"8:15 error", "3:6 note: in the expansion of SUM"}},
        {"after a comment over two lines", "0:9(16): error: `glow' undeclared\n", {"11:40 error"}},
        // Mesa does not give back the line a call's arguments took: from there on its numbers are one less.
        {"after the call over two lines", "0:11(16): error: `dust' undeclared\n", {"12:19 error"}},
    });
}

// A tool wrote a header, then "#line 1" for the author's file, so the numbers count down; later two
// "#line 20" repeat a number. Each message still lands on its line.
TEST(MessagePlaces, ThroughLineDirectivesThatCountDownAndRepeat) {
    const std::string body =
        "// A header a tool wrote before the author's file.\n"
        "uniform float shade;\n"
        "uniform vec2 resolution;\n"
        "// the header's last line\n"
        "#line 1\n"
        "// the author's file\n"
        "uniform float time;\n"
        "void main() {\n"
        "    float x = time * speed;\n"  // 10
        "#line 20\n"
        "    float y = x * gain;\n"      // 12
        "#line 20\n"
        "    float z = y + bias;\n"      // 14
        "    gl_FragColor = vec4(z * shade);\n"
        "}\n";
    const std::vector<std::string> expected = {"10:22 error",  "10:15 error", "12:15 warning", "12:19 error",
                                               "12:15 error",  "14:15 warning", "14:19 error", "14:15 error",
                                               "15:25 warning"};
    // GLSL 1.10 numbers the line after "#line N" N + 1, GLSL 3.30 N.
    EXPECT_EQ(expected, places("#version 110\n" + body,
                               "0:5(19): error: `speed' undeclared\n"
                               "0:5(12): error: operands to arithmetic operators must be numeric\n"
                               "0:21(12): warning: `x' used uninitialized\n"
                               "0:21(16): error: `gain' undeclared\n"
                               "0:21(12): error: operands to arithmetic operators must be numeric\n"
                               "0:21(12): warning: `y' used uninitialized\n"
                               "0:21(16): error: `bias' undeclared\n"
                               "0:21(12): error: operands to arithmetic operators must be numeric\n"
                               "0:22(22): warning: `z' used uninitialized\n"));
    EXPECT_EQ(expected, places("#version 330\n" + body,
                               "0:4(19): error: `speed' undeclared\n"
                               "0:4(12): error: operands to arithmetic operators must be numeric\n"
                               "0:20(12): warning: `x' used uninitialized\n"
                               "0:20(16): error: `gain' undeclared\n"
                               "0:20(12): error: operands to arithmetic operators must be numeric\n"
                               "0:20(12): warning: `y' used uninitialized\n"
                               "0:20(16): error: `bias' undeclared\n"
                               "0:20(12): error: operands to arithmetic operators must be numeric\n"
                               "0:21(22): warning: `z' used uninitialized\n"));
}

// Mesa's preprocessor counts its columns as written, blanks and all, and numbers the line after "#line N"
// N in every GLSL version.
TEST(MessagePlaces, PreprocessorMessagesOnIndentedDirectivesBeforeAndAfterALineDirective) {
    const std::string body =
        "    #ifdf FAST\n"
        "\t#endif\n"
        "#line 20\n"
        "  #  elif\n"
        " #ifdf SLOW\n"
        "void main() {}\n";
    const char* const log =
        "0:2(5): preprocessor error: Illegal non-directive after #\n"
        "0:3(2): preprocessor error: #endif without #if\n"
        "\n"
        "0:20(3): preprocessor error: #elif without #if\n"
        "\n"
        "0:20(3): preprocessor warning: ignoring illegal #elif without expression\n"
        "0:21(2): preprocessor error: Illegal non-directive after #\n";
    const std::vector<std::string> expected = {"2:5 error", "3:2 error", "5:3 error", "5:3 warning", "6:2 error"};
    for (const char* version : {"#version 110\n", "#version 330\n"})
        EXPECT_EQ(expected, places(version + body, log)) << version;
}

// Two lines that share a number in different source strings are different lines. Mesa's preprocessor
// gives the source string; its compiler always says 0, and the names its messages quote tell them apart.
TEST(MessagePlaces, LinesOfTheSameNumberInDifferentSourceStrings) {
    const std::string directives = "#version 110\n#line 10 1\n#ifdf one\n#line 10 2\n#ifdf two\nvoid main() {}\n";
    EXPECT_EQ((std::vector<std::string>{"3:1 error", "5:1 error"}),
              places(directives,
                     "1:10(1): preprocessor error: Illegal non-directive after #\n"
                     "2:10(1): preprocessor error: Illegal non-directive after #\n"));
    const std::string code = "#version 110\n#line 10 1\nfloat a = one;\n#line 10 2\nfloat b = two;\n";
    EXPECT_EQ((std::vector<std::string>{"3:11 error", "5:11 error"}),
              places(code, "0:11(11): error: `one' undeclared\n0:11(11): error: `two' undeclared\n"));
    // The drivers whose logs read "ERROR: S:N:" give the source string too, and number as GLSL does.
    EXPECT_EQ((std::vector<std::string>{"5:0 error", "3:0 error"}),
              places(code, "ERROR: 2:11: '' : syntax error\nERROR: 1:11: '' : syntax error\n"));
}

// A syntax error at a line's first token most often means the line of code before lacks its `;`.
TEST(MessagePlaces, ASyntaxErrorAtALinesStartNotesThatTheLineBeforeMayLackASemicolon) {
    EXPECT_EQ((std::vector<std::string>{"3:1 error", "2:22 note: the previous line may lack a `;`"}),
              places("#version 110\n"
                     "struct S { float x; }\n"
                     "void main() {\n"
                     "    gl_FragColor = vec4(1.0);\n"
                     "}\n",
                     "0:3(1): error: syntax error, unexpected VOID_TOK, expecting ',' or ';'\n"));
    EXPECT_EQ((std::vector<std::string>{"6:5 error", "3:18 note: the previous line may lack a `;`"}),
              places("#version 110\n"
                     "void main() {\n"
                     "    float a = 1.0 // the rest of the line\n"
                     "    // a comment line\n"
                     "\n"
                     "    float b = 2.0;\n"
                     "}\n",
                     "0:6(2): error: syntax error, unexpected BASIC_TYPE_TOK, expecting ',' or ';'\n"));
    // Not where the error stands inside the line.
    EXPECT_EQ((std::vector<std::string>{"5:11 error"}),
              places("#version 110\n"
                     "void main() {\n"
                     "    float a = 1.0;\n"
                     "    a = a +\n"
                     "        b c;\n"
                     "}\n",
                     "0:5(4): error: syntax error, unexpected NEW_IDENTIFIER, expecting ',' or ';'\n"));
}

// What the compiler reads of #version and #extension is what Mesa's preprocessor hands on: the directive
// with its blanks squeezed, or the rest of the line as written.
TEST(MessagePlaces, InTheDirectivesTheCompilerReads) {
    EXPECT_EQ((std::vector<std::string>{"1:16 error"}),
              places("  #  version   500\nvoid main() {}\n",
                     "0:1(10): error: GLSL 5.00 is not supported. Supported versions are: 1.10, 1.20, 1.30, 1.40, "
                     "1.50, 3.30, 4.00, 4.10, 4.20, 4.30, 4.40, 4.50, 1.00 ES, 3.00 ES, 3.10 ES, and 3.20 ES\n"));
    EXPECT_EQ((std::vector<std::string>{"2:18 error"}),
              places("#version 110\n  #  extension   GL_foo_bar : require  // a comment\nvoid main() {}\n",
                     "0:2(14): error: extension `GL_foo_bar' unsupported in fragment shader\n"));
}

std::string repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

// Macros that name themselves or each other stop where Mesa's preprocessor stops them; nesting and growth
// past any real shader's stop at a budget, the place still on the line.
TEST(AnyText, MacrosThatRecurseNestOrGrow) {
    EXPECT_EQ((std::vector<std::string>{"2:15 error"}),
              places("#define A A\nfloat x = A + y;\n", "0:2(15): error: `y' undeclared\n"));
    EXPECT_EQ((std::vector<std::string>{"3:11 error", "1:11 note: in the expansion of A",
                                        "2:11 note: in the expansion of B"}),
              places("#define A B\n#define B A\nfloat x = A + y;\n", "0:3(11): error: `A' undeclared\n"));
    const std::string call = "#define F(x) (x)\nfloat v = " + repeated("F(", 40) + "y" + repeated(")", 40) + ";\n";
    EXPECT_EQ((std::vector<std::string>{"2:91 error"}), places(call, "0:2(51): error: `y' undeclared\n"));
    // Nested deeper than any shader: the place stays on the line.
    const std::string deep = "#define F(x) (x)\nfloat v = " + repeated("F(", 5000) + "y" + repeated(")", 5000) + ";\n";
    const std::vector<Diagnostic> deepPlace = readCompileLog("0:2(11): error: `y' undeclared\n", "s", ShaderText(deep));
    ASSERT_FALSE(deepPlace.empty());
    EXPECT_EQ(2, deepPlace[0].line);
    // Each macro doubles the last: 2^31 tokens, far past the budget. The place is the use; of the 31
    // expansions it lies in, the outermost five and the innermost five are shown.
    std::string doubling = "#define A0 x x\n";
    for (int i = 1; i <= 30; ++i) {
        const std::string last = "A" + std::to_string(i - 1);
        doubling += "#define A" + std::to_string(i) + " " + last + " " + last + "\n";
    }
    doubling += "float v = A30;\n";
    const std::vector<std::string> grown = places(doubling, "0:32(11): error: `x' undeclared\n");
    ASSERT_EQ(11u, grown.size());
    EXPECT_EQ("32:11 error", grown[0]);
    EXPECT_EQ("31:13 note: in the expansion of A30", grown[1]);
    EXPECT_EQ("1:12 note: in the expansion of A0", grown[10]);
}

// Lines of a megabyte, a comment that never ends, zero bytes and bytes that are not UTF-8 are text like any.
TEST(AnyText, LongLinesOpenCommentsAndStrangeBytes) {
    const std::string longLine =
        "#define A a\nfloat v = " + repeated("A + ", 100000) + repeated("b + ", 150000) + "y;\n";
    EXPECT_EQ((std::vector<std::string>{"2:1000011 error"}),
              places(longLine, "0:2(1000011): error: `y' undeclared\n"));
    EXPECT_EQ((std::vector<std::string>{"2:11 error", "4:1 error"}),
              places("float a = 1.0;\nfloat b = y;\n/* never closed\nfloat c = z;\n",
                     "0:2(11): error: `y' undeclared\n0:4(1): preprocessor error: Unterminated comment\n"));
    EXPECT_EQ((std::vector<std::string>{"2:11 error"}),
              places(std::string("float a = 1.0;\0\nfloat b = y;\n", 28), "0:2(11): error: `y' undeclared\n"));
    EXPECT_EQ((std::vector<std::string>{"2:13 error"}),
              places("// \xff\xfe\nfloat \xe9t\xe9 = y;\n", "0:2(13): error: `y' undeclared\n"));
}

// A log may say anything: numbers past any int, a column far past the line's end, a line of a megabyte.
TEST(AnyLog, AbsurdNumbersAndLongLines) {
    const std::string source = "float a = 1.0;\n";
    EXPECT_EQ((std::vector<std::string>{"2147483647:2147483647 error"}),
              places(source, "0:99999999999999999999(99999999999999999999): error: x\n"));
    std::ostringstream out;
    for (const Diagnostic& d : readCompileLog("0:1(2147483647): error: x\n", "s", ShaderText(source)))
        printDiagnostic(out, d);
    EXPECT_EQ("s:1:2147483647: error: x\n"
              "    1 | float a = 1.0;\n"
              "      |               ^\n",
              out.str());
    const std::string message(1 << 20, 'x');
    const std::vector<Diagnostic> long_ = readCompileLog("0:1(1): error: " + message + "\n", "s", ShaderText(source));
    ASSERT_EQ(1u, long_.size());
    EXPECT_EQ(message, long_[0].message);
}

}  // namespace
}  // namespace shadercheck

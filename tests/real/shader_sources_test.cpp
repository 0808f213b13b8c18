// The shader source commands through the built library on a real GL context: text from the host, text from
// files as programs write them (any line breaks, a byte-order mark, either separator), and the current
// directory that relative file names start from.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "real/host_program.h"
#include "real/real_gl.h"
#include "shared/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

using namespace hostprogram;
using scratch::CurrentDirectoryGuard;
using scratch::ScratchDirectory;

// A source the tests put in place first, so that a command that must not reach GL visibly leaves it.
constexpr char kEarlierSource[] = "// earlier source\n";

constexpr char kVertexLf[] = "#version 110\nattribute vec4 position;\nvoid main()\n{\n    gl_Position = position;\n}\n";
constexpr char kFragmentLf[] = "#version 110\nvoid main()\n{\n    gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);\n}\n";

// `text` with every LF written as `lineBreak`.
std::string withLineBreaks(const std::string& text, const std::string& lineBreak) {
    std::string out;
    // Each character is copied except LF, which becomes `lineBreak`; for example, "a\nb" with
    // "\r\n" gives "a\r\nb", so a text with six LFs grows by six bytes.
    for (const char c : text) out += c == '\n' ? lineBreak : std::string(1, c);
    return out;
}

// Each test gets shaders from `make`, loads or sets text into them, and checks the result through
// `sourceOf` and `compileStatus`, with files kept in `files_`.
class ShaderSources : public ObjectTest {
protected:
    // A new shader holding kEarlierSource, deleted when the test ends.
    int32_t make(const char* command = "CreateVertexShader") {
        const int32_t shader = ObjectTest::make(command);
        // Every shader starts with this text, so a later load that reaches GL is told apart from
        // one that leaves the shader as it was.
        call("ShaderSource", {Arg::integer(shader), Arg::text(kEarlierSource)});
        return shader;
    }

    // LoadShaderSource's result; -1 when it set none.
    int32_t load(int32_t shader, const std::string& name) {
        const CallOutcome outcome = call("LoadShaderSource", {Arg::integer(shader), Arg::text(name)});
        EXPECT_TRUE(outcome.intResult.has_value()) << name;
        // -1 is kept apart from 0, which the tests expect when a file is refused.
        return outcome.intResult.value_or(-1);
    }

    // The shader's source as GetShaderSource hands it back; "<none>" when it set no result.
    std::string sourceOf(int32_t shader) {
        return call("GetShaderSource", {Arg::integer(shader)}).stringResult.value_or("<none>");
    }

    int32_t compileStatus(int32_t shader) {
        call("glCompileShader", {Arg::integer(shader)});
        // Compiling first is needed because GL_COMPILE_STATUS only reflects the last compile; 1
        // means the text compiled.
        return shaderiv(shader, GL_COMPILE_STATUS);
    }

    // An absolute path, so loads through it do not depend on the current directory.
    std::string inDirectory(const char* name) const { return (files_.path() / name).string(); }

    ScratchDirectory files_;
};

// ---------------------------------------------------------------------------------------------------------
// ShaderSource

TEST_F(ShaderSources, ShaderSourceGivesGlTheTextThatThenCompiles) {
    const int32_t shader = make();
    const CallOutcome outcome = call("ShaderSource", {Arg::integer(shader), Arg::text(kVertexLf)});
    // ShaderSource sets no integer result, unlike LoadShaderSource.
    EXPECT_FALSE(outcome.intResult.has_value());
    EXPECT_EQ(kVertexLf, sourceOf(shader));
    EXPECT_EQ(1, compileStatus(shader));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

TEST_F(ShaderSources, ShaderSourceWithAnEmptyTextReplacesTheEarlierSource) {
    const int32_t shader = make();
    call("ShaderSource", {Arg::integer(shader), Arg::text("")});
    // GL may report an empty source as no text at all (no result) or as an empty one.
    const CallOutcome outcome = call("GetShaderSource", {Arg::integer(shader)});
    // value_or("") folds both of GL's answers into one expected value.
    EXPECT_EQ("", outcome.stringResult.value_or(""));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// ---------------------------------------------------------------------------------------------------------
// LoadShaderSource: what GL receives

struct FileCase {
    // Appended to every failed expectation, so the failing case can be named.
    const char* label;
    const char* command;
    std::string bytes;
    int32_t length;          // as stored on disk
    std::string glSource;    // what GetShaderSource shows afterwards
};

TEST_F(ShaderSources, LoadShaderSourceGivesGlTheFileWithLfLineBreaksAndItCompiles) {
    // 82 is kVertexLf's size: 13 + 25 + 12 + 2 + 28 + 2 bytes over six lines, so CRLF adds 6 (88)
    // and a BOM adds 3 (85, 91); kFragmentLf is 74 over five lines (CRLF 79, and CR keeps 74).
    const FileCase cases[] = {
        {"vertex, lf", "CreateVertexShader", kVertexLf, 82, kVertexLf},
        {"vertex, crlf", "CreateVertexShader", withLineBreaks(kVertexLf, "\r\n"), 88, kVertexLf},
        {"fragment, crlf", "CreateFragmentShader", withLineBreaks(kFragmentLf, "\r\n"), 79, kFragmentLf},
        {"fragment, cr", "CreateFragmentShader", withLineBreaks(kFragmentLf, "\r"), 74, kFragmentLf},
        {"vertex, bom and lf", "CreateVertexShader", std::string("\xEF\xBB\xBF") + kVertexLf, 85, kVertexLf},
        {"vertex, bom and crlf", "CreateVertexShader", "\xEF\xBB\xBF" + withLineBreaks(kVertexLf, "\r\n"), 91,
         kVertexLf},
    };
    for (const FileCase& c : cases) {
        const int32_t shader = make(c.command);
        // The same name is overwritten by each case, so each load reads only that case's bytes.
        files_.write("case.glsl", c.bytes);
        EXPECT_EQ(c.length, load(shader, inDirectory("case.glsl"))) << c.label;

        const std::string source = sourceOf(shader);
        EXPECT_EQ(c.glSource, source) << c.label;
        // No CR survives, whether it came as CRLF or as a lone CR.
        EXPECT_EQ(std::string::npos, source.find('\r')) << c.label;
        // rfind from position 0 returns 0 only when the source starts with "#version", which shows
        // the BOM was dropped.
        EXPECT_EQ(0u, source.rfind("#version", 0)) << c.label;
        EXPECT_EQ(1, compileStatus(shader)) << c.label;
        EXPECT_EQ(realgl::kNoError, realgl::glError()) << c.label;
    }
}

TEST_F(ShaderSources, LoadShaderSourceGivesGlOnlyTheTextBeforeAZeroByteYetAnswersTheWholeLength) {
    const int32_t shader = make();
    const std::string valid = "#version 110\nvoid main(){ gl_Position = gl_Vertex; }\n";
    files_.write("zero.vert", valid + std::string(1, '\0') + " this is not GLSL at all {{{");

    // 82 counts all bytes on disk: the 53 valid bytes, the zero byte and the 28 bytes after it.
    EXPECT_EQ(82, load(shader, inDirectory("zero.vert")));
    EXPECT_EQ(valid, sourceOf(shader));
    EXPECT_EQ(1, compileStatus(shader));
}

// ---------------------------------------------------------------------------------------------------------
// LoadShaderSource: what never reaches GL

TEST_F(ShaderSources, LoadShaderSourceAnswersZeroAndLeavesTheSourceForWhatIsNoReadableNonEmptyFile) {
    files_.write("empty.vert", "");
    // A directory whose name looks like a shader file, so only its kind makes it unreadable.
    fs::create_directories(files_.path() / "shaders.vert");
    struct Case {
        const char* label;
        std::string name;
    };
    const Case cases[] = {
        {"missing file", inDirectory("missing.vert")},
        {"empty file", inDirectory("empty.vert")},
        {"directory", inDirectory("shaders.vert")},
        {"empty name", ""},
    };
    for (const Case& c : cases) {
        const int32_t shader = make();
        EXPECT_EQ(0, load(shader, c.name)) << c.label;
        // The source is still kEarlierSource, which shows nothing reached GL.
        EXPECT_EQ(kEarlierSource, sourceOf(shader)) << c.label;
        EXPECT_EQ(realgl::kNoError, realgl::glError()) << c.label;
    }
}

// ---------------------------------------------------------------------------------------------------------
// SetShaderPath and relative names

TEST_F(ShaderSources, RelativeNamesWithEitherSeparatorAreFoundFromTheDirectorySetShaderPathEntered) {
    // Restores the process directory at the end, because SetShaderPath and the loop below change
    // it.
    CurrentDirectoryGuard restore;
    const std::string bytes = withLineBreaks(kVertexLf, "\r\n");
    files_.write("glsl/vertex/basic.vert", bytes);
    // The same path with every '/' replaced by '\', to check that SetShaderPath accepts that
    // separator.
    std::string backslashed = files_.path().generic_string();
    for (char& c : backslashed)
        if (c == '/') c = '\\';

    struct Case {
        std::string path;  // given to SetShaderPath
        fs::path entered;
        const char* name;  // given to LoadShaderSource
    };
    const Case cases[] = {
        {files_.path().generic_string(), files_.path(), "glsl/vertex/basic.vert"},
        {files_.path().generic_string(), files_.path(), "glsl\\vertex\\basic.vert"},
        {backslashed + "\\glsl", files_.path() / "glsl", "vertex\\basic.vert"},
        {backslashed + "\\glsl", files_.path() / "glsl", "vertex/basic.vert"},
    };
    for (const Case& c : cases) {
        // Starting from the temp directory each time means a passing check can only come from
        // SetShaderPath changing the directory.
        fs::current_path(fs::temp_directory_path());
        const CallOutcome outcome = call("SetShaderPath", {Arg::text(c.path)});
        EXPECT_FALSE(outcome.intResult.has_value());
        // equivalent compares what the paths point to, so separator and spelling differences do
        // not matter.
        EXPECT_TRUE(fs::equivalent(c.entered, fs::current_path())) << c.path << " -> " << fs::current_path();

        const int32_t shader = make();
        // 88 is the CRLF file's size on disk, while GL receives the 82-byte LF text.
        EXPECT_EQ(88, load(shader, c.name)) << c.path << " + " << c.name;
        EXPECT_EQ(kVertexLf, sourceOf(shader)) << c.name;
        EXPECT_EQ(1, compileStatus(shader)) << c.name;
    }
}

TEST_F(ShaderSources, SetShaderPathToADirectoryThatCannotBeEnteredLeavesTheCurrentDirectory) {
    CurrentDirectoryGuard restore;
    files_.write("here.vert", kVertexLf);
    const fs::path notADirectory = files_.write("plain.txt", "text");
    // Starts in files_, so the relative name here.vert resolves only while the directory stays
    // unchanged.
    fs::current_path(files_.path());
    for (const std::string& path : {inDirectory("no such directory"), inDirectory("missing/deeper"),
                                    notADirectory.string()}) {
        call("SetShaderPath", {Arg::text(path)});
        EXPECT_TRUE(fs::equivalent(files_.path(), fs::current_path())) << path << " -> " << fs::current_path();
        // Relative names still start from where the process was.
        const int32_t shader = make();
        // 82 is the size of the LF file written above, which can only be found if the directory is
        // still files_.
        EXPECT_EQ(82, load(shader, "here.vert")) << path;
    }
}

}  // namespace

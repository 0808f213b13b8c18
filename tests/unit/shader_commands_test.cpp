// The shader object and shader source commands over the recording fake GL: which GL function each command
// reaches, with which arguments, in which order the parameters are read, what comes back to the caller, and
// what a file given to LoadShaderSource turns into before GL sees it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

#include "shared/scratch_directory.h"
#include "unit/fake_gl_commands.h"

namespace {

namespace fs = std::filesystem;

using namespace fakegl;
using scratch::CurrentDirectoryGuard;
using scratch::ScratchDirectory;

// A file of `size` bytes that occupies (almost) no disk space. False if the file system refuses it.
bool makeSparseFile(const fs::path& path, int64_t size) {
#if defined(_WIN32)
    // On Windows the path is opened in its wide-character form, and `_chsize_s` then extends the
    // empty file to `size` bytes without the test writing any of them. The descriptor is closed
    // before the result is checked, so a refused size does not leave it open.
    const int fd = _wopen(path.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return false;
    const bool sized = _chsize_s(fd, size) == 0;
    _close(fd);
    if (!sized) return false;
#else
    { std::ofstream create(path, std::ios::binary); }
    // `resize_file` extends the freshly created empty file in one step, so the test never writes
    // gigabytes itself. A refusal comes back through `error` rather than as an exception.
    std::error_code error;
    fs::resize_file(path, static_cast<std::uintmax_t>(size), error);
    if (error) return false;
#endif
    // The size is read back because success from the resize alone does not prove the file really
    // has `size` bytes. A shorter file would make the caller test the wrong case, so it skips
    // instead.
    std::error_code error2;
    return fs::file_size(path, error2) == static_cast<std::uintmax_t>(size) && !error2;
}

// Adds to `CommandTest` a capture of every source text GL is given, which the `ShaderSource` and
// `LoadShaderSource` tests compare against.
class ShaderCommands : public CommandTest {
protected:
    // Records the text of every source GL is given (it may only be read during the call).
    void recordSources() {
        // Argument 2 of `glShaderSource` is the array of string pointers, and only its first entry
        // is copied: every call checked here passes a count of one. A null array or null entry is
        // still recorded, as `<null>`, so the number of recorded sources always equals the number
        // of calls.
        FakeGl::instance().on("glShaderSource", [this](const FakeCall& c) {
            const auto* strings = static_cast<const char* const*>(c.args.at(2).p);
            sources_.push_back(strings != nullptr && strings[0] != nullptr ? std::string(strings[0]) : "<null>");
            return 0;
        });
    }

    // Each `glShaderSource` call appends to this list, so tests that loop over cases clear it
    // before each case.
    std::vector<std::string> sources_;
};

// ---------------------------------------------------------------------------------------------------------
// Creating shaders

struct CreateCase {
    const char* command;
    std::vector<int32_t> arguments;
    // This is the one integer `glCreateShader` must see. For the two fixed commands it is their
    // own type. For the raw entry point it is the caller's int32 taken as unsigned 32 bits, so -1
    // arrives as 0xFFFFFFFF.
    int64_t typeGlReceives;
};

TEST_F(ShaderCommands, CreateCommandsPassTheirTypeAndAnswerGlsNameAsThe32BitPattern) {
    // `CreateVertexShader` and `CreateFragmentShader` take no arguments and send 0x8B31 and
    // 0x8B30. The raw entry point forwards whatever it is given, including 0 and -1.
    const CreateCase cases[] = {
        {"CreateVertexShader", {}, 0x8B31},
        {"CreateFragmentShader", {}, 0x8B30},
        {"glCreateShader", {0x8B31}, 0x8B31},
        {"glCreateShader", {0x8B30}, 0x8B30},
        {"glCreateShader", {0}, 0},
        {"glCreateShader", {-1}, 0xFFFFFFFF},
    };
    // `created` is the 64-bit name the fake GL returns, and `result` is the int32 the caller must
    // then get back.
    struct Answer {
        int64_t created;
        int32_t result;
    };
    for (const CreateCase& c : cases) {
        // 5 and 0 pass through unchanged. 0x80000003 has bit 31 set, so its low 32 bits read as
        // signed give INT32_MIN + 3, which shows the name is reinterpreted, not clamped.
        for (const Answer a : {Answer{5, 5}, Answer{0, 0}, Answer{0x80000003, INT32_MIN + 3}}) {
            // Each case and answer pair starts from an empty fake, so `calls()` holds only the one
            // call made here and no earlier handler remains.
            FakeGl::instance().reset();
            FakeGl::instance().on("glCreateShader", [&](const FakeCall&) { return a.created; });
            install();
            std::vector<Arg> args;
            for (const int32_t value : c.arguments) args.push_back(Arg::integer(value));
            const CallOutcome outcome = call(c.command, std::move(args));

            const auto& calls = FakeGl::instance().calls();
            ASSERT_EQ(1u, calls.size()) << c.command;
            EXPECT_EQ("glCreateShader", calls[0].name);
            EXPECT_EQ(std::vector<int64_t>{c.typeGlReceives}, integers(calls[0])) << c.command;
            ASSERT_TRUE(outcome.intResult.has_value()) << c.command;
            EXPECT_EQ(a.result, *outcome.intResult) << c.command << " " << a.created;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// One name in

TEST_F(ShaderCommands, IsShaderAnswersOneOrZeroFromTheLowEightBits) {
    // Each pair is what GL returns and what the caller gets. Only the low eight bits decide: 0xFF
    // answers 1, 0x100 has those bits clear and answers 0, and 0x101 answers 1 again.
    expectAnswers("glIsShader", {{1, 1}, {0, 0}, {0xFF, 1}, {0x100, 0}, {0x101, 1}});
}

// ---------------------------------------------------------------------------------------------------------
// glGetShaderiv

TEST_F(ShaderCommands, GetShaderivReadsPnameBeforeShaderAndPassesThemInGlsOrder) {
    expectQueryReadsPnameFirst("glGetShaderiv", GL_COMPILE_STATUS);
}

TEST_F(ShaderCommands, GetShaderivHandsBackTheFirstOfUpToFourValuesGlWritesIntoAZeroedBlock) {
    // The fake fills four ints, and only the first, 35633, may reach the caller. The later three
    // must not leak into the result.
    expectQueryHandsBackTheFirst("glGetShaderiv", GL_SHADER_TYPE, {35633, -5, 1000, 77}, 35633);
}

TEST_F(ShaderCommands, GetShaderivOfAPnameGlWritesNothingForHandsBackZero) {
    expectQueryOfUnknownPnameHandsBackZero("glGetShaderiv");
}

// ---------------------------------------------------------------------------------------------------------
// GetShaderSource and GetShaderInfoLog

struct TextCommand {
    const char* command;
    // The pname passed to `glGetShaderiv` to learn how many characters, zero included, the fetch
    // needs.
    int32_t lengthParam;
    // The GL entry point that copies the text into the caller's block.
    const char* fetch;
};

// Both commands follow the same path: a validity check, a length query, then the fetch. One
// parameterised suite therefore covers both.
const TextCommand kTextCommands[] = {
    {"GetShaderSource", GL_SHADER_SOURCE_LENGTH, "glGetShaderSource"},
    {"GetShaderInfoLog", GL_INFO_LOG_LENGTH, "glGetShaderInfoLog"},
};

class ShaderTextCommands : public ShaderCommands, public ::testing::WithParamInterface<TextCommand> {
protected:
    // A fake shader `shader` whose text is `text` and whose reported length is `reported`: the fetch writes
    // the text through the pointer it is given (as much as bufSize allows, like GL) and records what it saw.
    void fakeShader(int64_t shader, int32_t reported, const std::string& text) {
        const TextCommand& c = GetParam();
        FakeGl& fake = FakeGl::instance();
        // Only `shader` counts as a shader; every other name answers 0. The test for names that
        // are no shader relies on this.
        fake.on("glIsShader", [shader](const FakeCall& call) { return call.args.at(0).i == shader ? 1 : 0; });
        fake.on("glGetShaderiv", [c, reported](const FakeCall& call) {
            // Only the pname of the command under test gets `reported` written. For any other
            // pname the block is left as the handler passed it.
            if (call.args.at(1).i == c.lengthParam) *call.pointer<int32_t>(2) = reported;
            return 0;
        });
        fake.on(c.fetch, [this, text](const FakeCall& call) {
            // Argument 1 is the capacity, argument 2 the length pointer (checked to be null), and
            // argument 3 the output block.
            const auto bufSize = static_cast<int32_t>(call.args.at(1).i);
            char* out = call.pointer<char>(3);
            // The block is zero-filled, one byte beyond the capacity GL is told.
            blockOnEntry_.assign(out, out + bufSize + 1);
            if (bufSize > 0) {
                // Like GL, at most `bufSize - 1` characters are copied so the zero terminator
                // fits. With `bufSize` 9 and the 8-byte text `"ab\0cdefg"`, all 8 bytes are copied
                // and `out[8]` gets the zero.
                const std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufSize - 1));
                std::memcpy(out, text.data(), n);
                out[n] = '\0';
            }
            return 0;
        });
        install();
    }
    // Empty until the fetch runs, so a test that never reaches the fetch sees an empty string
    // here.
    std::string blockOnEntry_;
};

TEST_P(ShaderTextCommands, AskTheLengthThenFetchWithThatCapacityAndNoLengthPointer) {
    const TextCommand& c = GetParam();
    // The text has 17 characters, and the reported 18 counts its terminating zero, as GL's length
    // does.
    fakeShader(7, 18, "attribute vec4 p;");
    const CallOutcome outcome = call(c.command, {Arg::integer(7)});

    ASSERT_TRUE(outcome.stringResult.has_value());
    EXPECT_EQ("attribute vec4 p;", *outcome.stringResult);
    EXPECT_FALSE(outcome.intResult.has_value());
    // The host trace must record `GetIntParam(1)`, the read of the shader name.
    EXPECT_TRUE(traced(outcome, "GetIntParam(1)"));

    const auto& calls = FakeGl::instance().calls();
    // There are exactly three GL calls in a fixed order: `glIsShader`, then the length query, then
    // the fetch.
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("glIsShader", calls[0].name);
    EXPECT_EQ(std::vector<int64_t>{7}, integers(calls[0]));
    EXPECT_EQ("glGetShaderiv", calls[1].name);
    EXPECT_EQ((std::vector<int64_t>{7, c.lengthParam}), integers(calls[1]));
    EXPECT_EQ(std::string(c.fetch), calls[2].name);
    // The fetch's capacity is exactly the reported length, 18, with no extra allowance added.
    EXPECT_EQ((std::vector<int64_t>{7, 18}), integers(calls[2]));
    // A null length pointer means the handler never learns from GL how much was written. It relies
    // on the zero terminator instead, which the next test exercises.
    EXPECT_EQ(nullptr, calls[2].args.at(2).p);
    EXPECT_EQ(std::string(19, '\0'), blockOnEntry_);
}

TEST_P(ShaderTextCommands, HandBackTheTextUpToItsFirstZero) {
    const TextCommand& c = GetParam();
    // A zero inside the text ends what the caller receives, so only `"ab"` comes back, not the
    // eight bytes written.
    fakeShader(4, 9, std::string("ab\0cdefg", 8));
    const CallOutcome outcome = call(c.command, {Arg::integer(4)});
    ASSERT_TRUE(outcome.stringResult.has_value());
    EXPECT_EQ("ab", *outcome.stringResult);
}

TEST_P(ShaderTextCommands, HandBackAnEmptyTextWhenGlWritesNothing) {
    const TextCommand& c = GetParam();
    // `glIsShader` accepts any name and the length query says 12, but no handler is set for the
    // fetch. The block it gets therefore keeps its zeros, and the caller receives an empty string
    // rather than none.
    FakeGl::instance().on("glIsShader", [](const FakeCall&) { return 1; });
    FakeGl::instance().on("glGetShaderiv", [](const FakeCall& call) {
        *call.pointer<int32_t>(2) = 12;
        return 0;
    });
    install();
    const CallOutcome outcome = call(c.command, {Arg::integer(4)});
    EXPECT_EQ(1u, FakeGl::instance().callsTo(c.fetch).size());
    ASSERT_TRUE(outcome.stringResult.has_value());
    EXPECT_EQ("", *outcome.stringResult);
}

TEST_P(ShaderTextCommands, SetNoResultAndFetchNothingWhenGlReportsNoText) {
    const TextCommand& c = GetParam();
    // Zero, -1 and INT32_MIN each mean no text. The handler still asks for the length once, but
    // then sets no result and never fetches.
    for (const int32_t reported : {0, -1, INT32_MIN}) {
        FakeGl::instance().reset();
        fakeShader(4, reported, "never fetched");
        const CallOutcome outcome = call(c.command, {Arg::integer(4)});
        EXPECT_FALSE(outcome.stringResult.has_value()) << reported;
        EXPECT_FALSE(wroteAnything(outcome)) << reported;
        EXPECT_EQ(1u, FakeGl::instance().callsTo("glGetShaderiv").size());
        EXPECT_TRUE(FakeGl::instance().callsTo(c.fetch).empty()) << reported;
    }
}

TEST_P(ShaderTextCommands, AskTheLengthThroughAZeroedBlockSoALengthGlDoesNotWriteIsNoText) {
    const TextCommand& c = GetParam();
    std::vector<int32_t> seenOnEntry;
    FakeGl::instance().on("glIsShader", [](const FakeCall&) { return 1; });
    // No value is written here, so the snapshot shows what the handler's block held before GL
    // answered.
    FakeGl::instance().on("glGetShaderiv", [&](const FakeCall& call) {
        const int32_t* out = call.pointer<int32_t>(2);
        seenOnEntry.assign(out, out + 4);
        return 0;
    });
    install();
    const CallOutcome outcome = call(c.command, {Arg::integer(4)});

    // Four zeroed ints: a length GL leaves unwritten reads as 0 and is treated like a reported 0.
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), seenOnEntry);
    EXPECT_FALSE(outcome.stringResult.has_value());
    EXPECT_TRUE(FakeGl::instance().callsTo(c.fetch).empty());
}

TEST_P(ShaderTextCommands, AskGlNothingMoreForANameThatIsNoShader) {
    const TextCommand& c = GetParam();
    fakeShader(4, 10, "not this one");
    // Only 4 is a shader, so each of these names stops after `glIsShader`. That gives three calls
    // in all, and the -1 arrives as 0xFFFFFFFF.
    for (const int32_t name : {0, 5, -1}) {
        const CallOutcome outcome = call(c.command, {Arg::integer(name)});
        EXPECT_FALSE(outcome.stringResult.has_value()) << name;
        EXPECT_FALSE(wroteAnything(outcome)) << name;
    }
    const auto& calls = FakeGl::instance().calls();
    ASSERT_EQ(3u, calls.size());
    for (const FakeCall& made : calls) EXPECT_EQ("glIsShader", made.name);
    EXPECT_EQ(std::vector<int64_t>{0xFFFFFFFF}, integers(calls[2]));
}

TEST_P(ShaderTextCommands, FetchALongTextWhole) {
    const TextCommand& c = GetParam();
    std::string text;
    // This builds more than 100000 characters. The reported length is the size plus one for the
    // zero, so the fetch's limit of `bufSize - 1` copies every character.
    for (int line = 0; text.size() < 100000; ++line) text += "// line " + std::to_string(line) + "\n";
    fakeShader(2, static_cast<int32_t>(text.size() + 1), text);
    const CallOutcome outcome = call(c.command, {Arg::integer(2)});
    ASSERT_TRUE(outcome.stringResult.has_value());
    EXPECT_EQ(text, *outcome.stringResult);
}

// The test name is taken from the command, so each instance is listed as `GetShaderSource` or
// `GetShaderInfoLog`.
INSTANTIATE_TEST_SUITE_P(Shaders, ShaderTextCommands, ::testing::ValuesIn(kTextCommands),
                         [](const ::testing::TestParamInfo<TextCommand>& info) {
                             return std::string(info.param.command);
                         });

// ---------------------------------------------------------------------------------------------------------
// ShaderSource

TEST_F(ShaderCommands, ShaderSourceGivesGlTheHostsTextAsOneStringWithNoLengths) {
    // The three texts are plain, empty and CRLF. The last shows `ShaderSource` leaves carriage
    // returns alone, unlike `LoadShaderSource`.
    for (const std::string& text : {std::string("void main(){ gl_Position = gl_Vertex; }"), std::string(""),
                                    std::string("#version 110\r\nvoid main(){}\r\n")}) {
        FakeGl::instance().reset();
        sources_.clear();
        recordSources();
        install();
        const CallOutcome outcome = call("ShaderSource", {Arg::integer(12), Arg::text(text)});

        const auto calls = FakeGl::instance().callsTo("glShaderSource");
        ASSERT_EQ(1u, calls.size());
        // These are the shader name and a count of one string.
        EXPECT_EQ((std::vector<int64_t>{12, 1}), integers(calls[0]));
        // A null lengths array tells GL to read the string up to its zero, so the host text must
        // reach GL zero-terminated.
        EXPECT_EQ(nullptr, calls[0].args.at(3).p);
        // The host's own text, unchanged: no line breaks are rewritten here.
        EXPECT_EQ(std::vector<std::string>{text}, sources_);
        EXPECT_FALSE(wroteAnything(outcome));
        EXPECT_FALSE(outcome.intResult.has_value());
    }
}

// ---------------------------------------------------------------------------------------------------------
// LoadShaderSource

class LoadShaderSource : public ShaderCommands {
protected:
    // Recording and installation happen once here for tests that make a single load. The
    // table-driven test repeats both after each reset.
    void SetUp() override {
        ShaderCommands::SetUp();
        recordSources();
        install();
    }

    CallOutcome load(int32_t shader, const std::string& name) {
        return call("LoadShaderSource", {Arg::integer(shader), Arg::text(name)});
    }

    ScratchDirectory files_;
};

struct FileCase {
    const char* label;
    std::string bytes;
    std::string glText;
    // This is the length of the file in bytes, answered even when the text given to GL is shorter.
    int32_t result;
};

TEST_F(LoadShaderSource, GivesGlTheTextWithLineBreaksAsLfAndNoByteOrderMarkAndAnswersTheFileLength) {
    // Each CR becomes LF unless an LF follows it, so `"a\r\r\nb"` gives `"a\n\nb"`, while
    // `"a\n\rb"` keeps two breaks. A byte order mark is dropped only as the first three bytes. A
    // zero byte ends the text but not the count: `"ab\r\n\0cd\r\n"` gives `"ab\n"` and answers 9.
    const FileCase cases[] = {
        {"lf", "a\nb\n", "a\nb\n", 4},
        {"crlf", "a\r\nb\r\n", "a\nb\n", 6},
        {"lone cr", "a\rb\r", "a\nb\n", 4},
        {"cr cr lf", "a\r\r\nb", "a\n\nb", 5},
        {"mixed", "a\r\n\rb\n\r\nc", "a\n\nb\n\nc", 9},
        {"cr at the end", "#version 110\r", "#version 110\n", 13},
        {"lf cr", "a\n\rb", "a\n\nb", 4},
        {"bom", "\xEF\xBB\xBF#version 110\n", "#version 110\n", 16},
        {"bom and crlf", "\xEF\xBB\xBFx\r\ny", "x\ny", 7},
        {"bom not first", "x\xEF\xBB\xBF", "x\xEF\xBB\xBF", 4},
        {"half a bom", "\xEF\xBBx", "\xEF\xBBx", 3},
        {"zero byte", std::string("ab\r\n\0cd\r\n", 9), "ab\n", 9},
        {"zero byte first", std::string("\0abc", 4), "", 4},
        {"cr before a zero byte", std::string("a\r\0\nb", 5), "a\n", 5},
        {"one byte", "x", "x", 1},
    };
    // Each case rewrites the same file name and resets the fake, so the recorded sources and calls
    // belong to that case alone.
    for (const FileCase& c : cases) {
        const fs::path file = files_.write("case.glsl", c.bytes);
        FakeGl::instance().reset();
        sources_.clear();
        recordSources();
        install();
        const CallOutcome outcome = load(21, file.string());

        ASSERT_TRUE(outcome.intResult.has_value()) << c.label;
        EXPECT_EQ(c.result, *outcome.intResult) << c.label;
        EXPECT_EQ(std::vector<std::string>{c.glText}, sources_) << c.label;
        const auto calls = FakeGl::instance().callsTo("glShaderSource");
        ASSERT_EQ(1u, calls.size()) << c.label;
        EXPECT_EQ((std::vector<int64_t>{21, 1}), integers(calls[0])) << c.label;
        EXPECT_EQ(nullptr, calls[0].args.at(3).p) << c.label;
    }
}

TEST_F(LoadShaderSource, GivesGlALargeFileWholeInOneString) {
    std::string bytes;
    std::string expected;
    // Lines end in CRLF, LF and CR in turn, so every conversion occurs many times across a file
    // over 300000 bytes long.
    for (int line = 0; bytes.size() < 300000; ++line) {
        const std::string text = "float f" + std::to_string(line) + " = " + std::to_string(line) + ".0;";
        bytes += text + (line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\n" : "\r");
        expected += text + "\n";
    }
    const fs::path file = files_.write("large.glsl", bytes);
    const CallOutcome outcome = load(3, file.string());

    ASSERT_TRUE(outcome.intResult.has_value());
    EXPECT_EQ(static_cast<int32_t>(bytes.size()), *outcome.intResult);
    ASSERT_EQ(1u, sources_.size());
    // The sizes are compared first and the texts through a plain bool. A mismatch then reports two
    // lengths instead of printing two 300000-character strings.
    EXPECT_EQ(expected.size(), sources_[0].size());
    EXPECT_TRUE(expected == sources_[0]);
}

TEST_F(LoadShaderSource, AnswersZeroAndLeavesGlAloneForWhatIsNoReadableNonEmptyFile) {
    files_.write("empty.glsl", "");
    fs::create_directories(files_.path() / "folder.glsl");
    struct Case {
        const char* label;
        std::string name;
    };
    const Case cases[] = {
        {"missing", (files_.path() / "missing.glsl").string()},
        {"missing directory", (files_.path() / "nowhere" / "a.glsl").string()},
        {"empty file", (files_.path() / "empty.glsl").string()},
        {"directory", (files_.path() / "folder.glsl").string()},
        {"empty name", ""},
    };
    // No reset happens in this loop, so a GL call made by any case would still show in the checks
    // after it.
    for (const Case& c : cases) {
        const CallOutcome outcome = load(5, c.name);
        ASSERT_TRUE(outcome.intResult.has_value()) << c.label;
        EXPECT_EQ(0, *outcome.intResult) << c.label;
    }
    EXPECT_TRUE(FakeGl::instance().calls().empty());
    EXPECT_TRUE(sources_.empty());
}

TEST_F(LoadShaderSource, AnswersZeroWithoutCallingGlForAFileOfTwoGibibytesOrMore) {
    // 4 GiB + 1 has a length of 1 in its low 32 bits.
    for (const int64_t size : {int64_t{2147483648}, int64_t{4294967297}}) {
        const fs::path file = files_.path() / ("huge-" + std::to_string(size) + ".glsl");
        // Skipping here marks the test skipped rather than passed when the scratch file system
        // cannot hold such a file.
        if (!makeSparseFile(file, size)) GTEST_SKIP() << "the file system refuses a sparse file of " << size;
        const CallOutcome outcome = load(5, file.string());
        std::error_code ignored;
        // The file is removed before the assertions, since a failed ASSERT returns early and would
        // otherwise leave it behind.
        fs::remove(file, ignored);

        ASSERT_TRUE(outcome.intResult.has_value()) << size;
        EXPECT_EQ(0, *outcome.intResult) << size;
        EXPECT_TRUE(FakeGl::instance().calls().empty()) << size;
    }
}

TEST_F(LoadShaderSource, FindsARelativeNameWrittenWithEitherSeparator) {
    // The guard puts the working directory back when the test ends, so later tests resolve names
    // as before.
    CurrentDirectoryGuard restore;
    files_.write("shaders/vertex/plain.vert", "void main(){}\r\n");
    fs::current_path(files_.path());
    for (const std::string name : {"shaders/vertex/plain.vert", "shaders\\vertex\\plain.vert"}) {
        sources_.clear();
        const CallOutcome outcome = load(8, name);
        ASSERT_TRUE(outcome.intResult.has_value()) << name;
        // 15 is the byte length of `"void main(){}\r\n"`. GL receives 14 characters after the CRLF
        // becomes LF.
        EXPECT_EQ(15, *outcome.intResult) << name;
        EXPECT_EQ(std::vector<std::string>{"void main(){}\n"}, sources_) << name;
    }
}

// ---------------------------------------------------------------------------------------------------------
// SetShaderPath

TEST_F(ShaderCommands, SetShaderPathEntersADirectoryWrittenWithEitherSeparator) {
    ScratchDirectory files;
    const fs::path target = files.path() / "one" / "two";
    fs::create_directories(target);
    std::string forward = target.generic_string();
    std::string backward = forward;
    // This is the same directory with every forward slash turned into a backslash.
    std::replace(backward.begin(), backward.end(), '/', '\\');
    for (const std::string& path : {forward, backward}) {
        // The guard is inside the loop, so each spelling starts from the original directory.
        // Otherwise the second could pass merely by staying where the first left it.
        CurrentDirectoryGuard restore;
        const CallOutcome outcome = call("SetShaderPath", {Arg::text(path)});
        // `equivalent` compares the directories themselves, since `current_path` may spell the
        // same directory differently from `target`.
        EXPECT_TRUE(fs::equivalent(target, fs::current_path())) << path << " -> " << fs::current_path();
        EXPECT_FALSE(wroteAnything(outcome));
        EXPECT_TRUE(FakeGl::instance().calls().empty());
    }
}

// Among them paths longer than the system takes, written with either separator: the one the platform does
// not use is turned in a copy, which must hold every byte of the path and its zero.
TEST_F(ShaderCommands, SetShaderPathLeavesTheCurrentDirectoryWhereItCannotEnter) {
    ScratchDirectory files;
    const fs::path file = files.write("plain.txt", "not a directory");
    CurrentDirectoryGuard restore;
    fs::current_path(files.path());
    std::string longForward, longBackward;
    // Each long path is 5000 bytes, and the prefixes of 4095 and 4096 bytes fall on either side of
    // a 4096-byte boundary.
    for (int i = 0; i < 2500; ++i) longForward += "d/", longBackward += "d\\";
    for (const std::string& path : {(files.path() / "missing").string(), file.string(), std::string(""), longForward,
                                    longBackward, longBackward.substr(0, 4095), longBackward.substr(0, 4096)}) {
        call("SetShaderPath", {Arg::text(path)});
        EXPECT_TRUE(fs::equivalent(files.path(), fs::current_path())) << path.size();
        // No such file exists wherever the name leads, so the load must answer 0. With the long
        // paths, this also feeds the same over-long names through `LoadShaderSource`.
        const CallOutcome outcome = call("LoadShaderSource", {Arg::integer(5), Arg::text(path + "x.glsl")});
        ASSERT_TRUE(outcome.intResult.has_value()) << path.size();
        EXPECT_EQ(0, *outcome.intResult) << path.size();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Entry points the context lacks

struct MissingCase {
    const char* command;
    const char* removed;
};

TEST_F(ShaderCommands, AHandlerWhoseEntryPointIsMissingCallsNoGlAndHandsNothingBack) {
    ScratchDirectory files;
    const std::string sourceFile = files.write("present.glsl", "void main(){}\n").string();
    // Each text command appears three times because any one of its three GL calls can be the
    // missing one. The create commands all lose `glCreateShader`.
    const MissingCase cases[] = {
        {"CreateVertexShader", "glCreateShader"},   {"CreateFragmentShader", "glCreateShader"},
        {"glCreateShader", "glCreateShader"},       {"glDeleteShader", "glDeleteShader"},
        {"glIsShader", "glIsShader"},               {"glCompileShader", "glCompileShader"},
        {"glGetShaderiv", "glGetShaderiv"},         {"GetShaderSource", "glIsShader"},
        {"GetShaderSource", "glGetShaderiv"},       {"GetShaderSource", "glGetShaderSource"},
        {"GetShaderInfoLog", "glIsShader"},         {"GetShaderInfoLog", "glGetShaderiv"},
        {"GetShaderInfoLog", "glGetShaderInfoLog"}, {"ShaderSource", "glShaderSource"},
        {"LoadShaderSource", "glShaderSource"},
    };
    for (const MissingCase& c : cases) {
        FakeGl& fake = FakeGl::instance();
        fake.reset();
        // Everything else answers as for a live shader with text, so only the missing entry point can stop it.
        fake.on("glCreateShader", [](const FakeCall&) { return 3; });
        fake.on("glIsShader", [](const FakeCall&) { return 1; });
        fake.on("glGetShaderiv", [](const FakeCall& call) {
            *call.pointer<int32_t>(2) = 6;
            return 0;
        });
        // The removal only takes effect through the `prepareEntryPoints` call that follows, which
        // resolves the table again through the fake.
        fake.remove(c.removed);
        // Without glCreateShader the preparation reports failure, yet the table is filled all the same.
        kestrano::prepareEntryPoints(FakeGl::resolve);

        // `kUntouched` shows whether `glGetShaderiv` wrote through the caller's variable. It must
        // keep this value.
        int32_t params = kUntouched;
        std::vector<Arg> args;
        const std::string command = c.command;
        // Each command gets the arguments it reads, with shader 3 everywhere. The two create
        // commands take none.
        if (command == "glGetShaderiv") {
            args = {Arg::integer(3), Arg::integer(GL_SHADER_TYPE), Arg::intVar(params)};
        } else if (command == "ShaderSource") {
            args = {Arg::integer(3), Arg::text("void main(){}")};
        } else if (command == "LoadShaderSource") {
            args = {Arg::integer(3), Arg::text(sourceFile)};
        } else if (command != "CreateVertexShader" && command != "CreateFragmentShader") {
            args = {Arg::integer(3)};
        }
        const CallOutcome outcome = call(command, std::move(args));

        expectNothingHandedBack(outcome, command + " without " + c.removed);
        EXPECT_EQ(kUntouched, params) << command << " without " << c.removed;
    }
    // The fake is restored and installed again, so the table no longer lacks the entry point
    // removed in the last case.
    FakeGl::instance().reset();
    install();
}

}  // namespace

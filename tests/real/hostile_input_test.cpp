// What a host program gets for the worst arguments it can pass, through the built library on a real GL
// context: sizes far too large or negative, counts the caller's array cannot back, arrays with no element or
// a single one, names of no object or of the wrong kind, and file names that lead to no readable shader
// source. Every call must stay within the caller's storage (the reference host records any transfer past
// it), answer what the table says and leave the process running.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <cstdio>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "real/host_program.h"
#include "real/real_gl.h"
#include "shared/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

using namespace callvalues;
using hostprogram::Arg;
using hostprogram::call;
using hostprogram::CallOutcome;
using hostprogram::Program;

constexpr int32_t kInt32Max = 2147483647;
constexpr int32_t kInt32Min = -2147483647 - 1;
constexpr int32_t kNotAnObject = 123456;

// One active attribute ("position", 8 characters) and one active uniform ("color", 5 characters).
constexpr char kVertex[] = "#version 110\nattribute vec4 position;\nvoid main() { gl_Position = position; }\n";
constexpr char kFragment[] = "#version 110\nuniform vec4 color;\nvoid main() { gl_FragColor = color; }\n";
// A mat4 uniform to set with counts the caller's array cannot back.
constexpr char kMatrixVertex[] =
    "#version 110\nattribute vec4 position;\nuniform mat4 model;\nvoid main() { gl_Position = model * position; }\n";
constexpr char kMatrixFragment[] = "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }\n";

// The generic attribute the tests set and read; 0 aliases the vertex position.
constexpr int32_t kAttrib = 1;

std::vector<float> counting(float from, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(from + static_cast<float>(i));
    return values;
}

class HostileInput : public realgl::RealGlTest {
protected:
    void SetUp() override {
        realgl::RealGlTest::SetUp();
        program_ = std::make_unique<Program>(kVertex, kFragment);
        ASSERT_TRUE(program_->ok()) << program_->log();
        program_->use();
        color_ = program_->uniformLocation("color");
        ASSERT_LE(0, color_);
        call("glUniform4f", {Arg::integer(color_), Arg::real(7), Arg::real(8), Arg::real(9), Arg::real(10)});
        call("glVertexAttrib4f", {Arg::integer(kAttrib), Arg::real(1), Arg::real(2), Arg::real(3), Arg::real(4)});
    }

    void TearDown() override {
        program_.reset();
        realgl::clearGlErrors();
    }

    std::vector<float> currentAttrib() {
        std::vector<float> values(4, kUntouchedFloat);
        call("glGetVertexAttribfv", 2,
             {Arg::integer(kAttrib), Arg::integer(GL_CURRENT_VERTEX_ATTRIB), Arg::floatArray(values, {4})});
        return values;
    }

    std::unique_ptr<Program> program_;
    int32_t color_ = -1;
};

// ---------------------------------------------------------------------------------------------------------
// Sizes and counts

// GL never receives more room than the plugin's own name block, nor a negative size: the caller gets the
// whole name for any large bufSize, and for zero or a negative one an empty name with the size and type.
TEST_F(HostileInput, ActiveVariableBufSizeHugeZeroOrNegative) {
    struct Case {
        const char* command;
        int32_t bufSize;
        int32_t length;
        const char* name;
    };
    const Case cases[] = {
        {"glGetActiveUniform", kInt32Max, 5, "color"}, {"glGetActiveUniform", 0, 0, ""},
        {"glGetActiveUniform", -1, 0, ""},             {"glGetActiveUniform", kInt32Min, 0, ""},
        {"glGetActiveAttrib", kInt32Max, 8, "position"}, {"glGetActiveAttrib", 0, 0, ""},
        {"glGetActiveAttrib", -1, 0, ""},                {"glGetActiveAttrib", kInt32Min, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " bufSize " + std::to_string(c.bufSize));
        int32_t length = kUntouched, size = kUntouched, type = kUntouched;
        std::string name = "stale";
        call(c.command, {Arg::integer(program_->id()), Arg::integer(0), Arg::integer(c.bufSize), Arg::intVar(length),
                         Arg::intVar(size), Arg::intVar(type), Arg::textVar(name, 0)});
        EXPECT_EQ(c.length, length);
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(1, size);
        EXPECT_EQ(GL_FLOAT_VEC4, type);
        EXPECT_EQ(0u, realgl::glError());
    }
}

// GL receives only whole matrices read from the caller's array: a count far past them is cut to what the
// array holds, and a count below one (or an array without a whole matrix) reaches GL not at all.
TEST_F(HostileInput, MatrixCountHugeNegativeOrBeyondTheArray) {
    Program matrices(kMatrixVertex, kMatrixFragment);
    ASSERT_TRUE(matrices.ok()) << matrices.log();
    matrices.use();
    const int32_t model = matrices.uniformLocation("model");
    ASSERT_LE(0, model);
    const std::vector<float> before = counting(100, 16);
    const std::vector<float> given = counting(1, 16);
    struct Case {
        int32_t count;
        std::vector<int32_t> dimensions;
        bool set;
    };
    const Case cases[] = {
        {kInt32Max, {4, 4}, true}, {kInt32Max, {1, 16}, true}, {-5, {4, 4}, false}, {kInt32Min, {4, 4}, false},
        {0, {4, 4}, false},        {1, {1, 1}, false},         {1, {0, 4}, false},  {1, {3, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " over " + std::to_string(c.dimensions[0]) + "x" +
                     std::to_string(c.dimensions[1]));
        std::vector<float> start = before;
        call("glUniformMatrix4fv", {Arg::integer(model), Arg::integer(1), Arg::integer(0), Arg::floatArray(start, {4, 4})});
        std::vector<float> values = given;
        values.resize(static_cast<std::size_t>(c.dimensions[0] * c.dimensions[1]));
        call("glUniformMatrix4fv",
             {Arg::integer(model), Arg::integer(c.count), Arg::integer(0), Arg::floatArray(values, c.dimensions)});
        std::vector<float> now(16, kUntouchedFloat);
        call("glGetUniformfv", 2, {Arg::integer(matrices.id()), Arg::integer(model), Arg::floatArray(now, {16})});
        EXPECT_EQ(c.set ? given : before, now);
        EXPECT_EQ(0u, realgl::glError());
    }
    program_->use();
}

// ---------------------------------------------------------------------------------------------------------
// Arrays with no element and with one

// The getters fill as many elements as the caller's array has: none, or the first value GL writes.
TEST_F(HostileInput, GettersIntoArraysOfNoElementAndOfOne) {
    enum Target { Uniform, Attrib };
    struct Case {
        const char* command;
        int overload;
        Target target;
        std::vector<int32_t> dimensions;
        std::vector<float> expected;  // as floats for both element types
    };
    const Case cases[] = {
        {"glGetUniformiv", 2, Uniform, {0}, {}},        {"glGetUniformiv", 2, Uniform, {1}, {7}},
        {"glGetUniformiv", 3, Uniform, {0, 0}, {}},     {"glGetUniformiv", 3, Uniform, {1, 1}, {7}},
        {"glGetUniformiv", 3, Uniform, {0, 16}, {}},    {"glGetUniformiv", 3, Uniform, {16, 0}, {}},
        {"glGetUniformfv", 2, Uniform, {0}, {}},        {"glGetUniformfv", 2, Uniform, {1}, {7}},
        {"glGetUniformfv", 3, Uniform, {0, 0}, {}},     {"glGetUniformfv", 3, Uniform, {1, 1}, {7}},
        {"glGetVertexAttribiv", 2, Attrib, {0}, {}},    {"glGetVertexAttribiv", 2, Attrib, {1}, {4}},
        {"glGetVertexAttribfv", 2, Attrib, {0}, {}},    {"glGetVertexAttribfv", 2, Attrib, {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " #" + std::to_string(c.overload) + " of " +
                     std::to_string(c.expected.size()));
        std::size_t elements = 1;
        for (const int32_t size : c.dimensions) elements *= static_cast<std::size_t>(size);
        const std::string command = c.command;
        const bool ints = command.compare(command.size() - 2, 2, "iv") == 0;
        const bool uniform = c.target == Uniform;
        const Arg first = Arg::integer(uniform ? program_->id() : kAttrib);
        const int32_t attribPname =
            command == "glGetVertexAttribiv" ? GL_VERTEX_ATTRIB_ARRAY_SIZE : GL_CURRENT_VERTEX_ATTRIB;
        const Arg second = Arg::integer(uniform ? color_ : attribPname);
        std::vector<float> got;
        if (ints) {
            std::vector<int32_t> values(elements, kUntouched);
            call(c.command, c.overload, {first, second, Arg::intArray(values, c.dimensions)});
            for (const int32_t value : values) got.push_back(static_cast<float>(value));
        } else {
            got.assign(elements, kUntouchedFloat);
            call(c.command, c.overload, {first, second, Arg::floatArray(got, c.dimensions)});
        }
        EXPECT_EQ(c.expected, got);
        EXPECT_EQ(0u, realgl::glError());
    }
}

TEST_F(HostileInput, GetAttachedShadersIntoArraysOfNoElementAndOfOne) {
    std::vector<int32_t> none;
    EXPECT_EQ(2, call("GetAttachedShaders", {Arg::integer(program_->id()), Arg::intArray(none, {0})}).intResult);
    EXPECT_TRUE(none.empty());

    std::vector<int32_t> one(1, kUntouched);
    EXPECT_EQ(2, call("GetAttachedShaders", {Arg::integer(program_->id()), Arg::intArray(one, {1})}).intResult);
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ(1, call("glIsShader", {Arg::integer(one[0])}).intResult);
    EXPECT_EQ(0u, realgl::glError());
}

// The setters read only elements the caller's array has: no element leaves GL's value as it was; one
// element sets the first component and the others keep GL's defaults.
TEST_F(HostileInput, VertexAttribFromArraysOfNoElementAndOfOne) {
    struct Case {
        std::vector<float> elements;
        std::vector<int32_t> dimensions;
        std::vector<float> current;
    };
    const Case cases[] = {
        {{}, {0}, {1, 2, 3, 4}},
        {{}, {-3}, {1, 2, 3, 4}},
        {{6.5f}, {1}, {6.5f, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dimensions[0]);
        call("glVertexAttrib4f", {Arg::integer(kAttrib), Arg::real(1), Arg::real(2), Arg::real(3), Arg::real(4)});
        std::vector<float> values = c.elements;
        call("glVertexAttrib4fv", {Arg::integer(kAttrib), Arg::floatArray(values, c.dimensions)});
        EXPECT_EQ(c.current, currentAttrib());
        EXPECT_EQ(0u, realgl::glError());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Names that are not objects

// Stand-ins the cases use for objects made when the test runs.
constexpr int32_t kTheShader = -1001;
constexpr int32_t kTheProgram = -1002;

TEST_F(HostileInput, NamesThatAreNoObjectOrTheWrongKind) {
    const int32_t shader = call("CreateVertexShader", {}).intResult.value_or(0);
    ASSERT_NE(0, shader);
    const auto resolve = [&](int32_t name) {
        return name == kTheShader ? shader : name == kTheProgram ? program_->id() : name;
    };
    struct Case {
        const char* command;
        std::vector<int32_t> names;
        std::optional<int32_t> intResult;  // unset: the command sets no result
    };
    const Case cases[] = {
        {"glIsShader", {kNotAnObject}, 0},
        {"glIsShader", {0}, 0},
        {"glIsShader", {kTheProgram}, 0},
        {"glIsProgram", {kNotAnObject}, 0},
        {"glIsProgram", {0}, 0},
        {"glIsProgram", {kTheShader}, 0},
        {"GetShaderInfoLog", {kNotAnObject}, std::nullopt},
        {"GetShaderInfoLog", {kTheProgram}, std::nullopt},
        {"GetShaderSource", {0}, std::nullopt},
        {"GetProgramInfoLog", {kNotAnObject}, std::nullopt},
        {"GetProgramInfoLog", {kTheShader}, std::nullopt},
        {"glCompileShader", {kNotAnObject}, std::nullopt},
        {"glDeleteShader", {kNotAnObject}, std::nullopt},
        {"glLinkProgram", {kTheShader}, std::nullopt},
        {"glValidateProgram", {0}, std::nullopt},
        {"glUseProgram", {kNotAnObject}, std::nullopt},
        {"glAttachShader", {kNotAnObject, kTheProgram}, std::nullopt},
        {"glDetachShader", {kTheProgram, kNotAnObject}, std::nullopt},
        {"glDeleteProgram", {kTheShader}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<Arg> args;
        std::string label = c.command;
        for (const int32_t name : c.names) {
            args.push_back(Arg::integer(resolve(name)));
            label += " " + std::to_string(name);
        }
        SCOPED_TRACE(label);
        const CallOutcome outcome = call(c.command, args);
        EXPECT_EQ(c.intResult, outcome.intResult);
        EXPECT_FALSE(outcome.stringResult.has_value());
    }
    program_->use();  // glUseProgram of no program may have left none in use

    // Queries about no object hand back the zero the value started as; lists and locations their "none".
    int32_t status = kUntouched;
    call("glGetShaderiv", {Arg::integer(kNotAnObject), Arg::integer(GL_COMPILE_STATUS), Arg::intVar(status)});
    EXPECT_EQ(0, status);
    status = kUntouched;
    call("glGetProgramiv", {Arg::integer(shader), Arg::integer(GL_LINK_STATUS), Arg::intVar(status)});
    EXPECT_EQ(0, status);
    for (const int32_t name : {kNotAnObject, shader, 0}) {
        std::vector<int32_t> list(4, kUntouched);
        EXPECT_EQ(0, call("GetAttachedShaders", {Arg::integer(name), Arg::intArray(list, {4})}).intResult) << name;
        EXPECT_EQ(std::vector<int32_t>(4, kUntouched), list) << name;
    }
    EXPECT_EQ(-1, call("glGetUniformLocation", {Arg::integer(kNotAnObject), Arg::text("color")}).intResult);
    EXPECT_EQ(-1, call("glGetAttribLocation", {Arg::integer(shader), Arg::text("position")}).intResult);
    call("glDeleteShader", {Arg::integer(shader)});
}

// ---------------------------------------------------------------------------------------------------------
// File names

class HostileFiles : public HostileInput {
protected:
    void SetUp() override {
        HostileInput::SetUp();
        shader_ = call("CreateVertexShader", {}).intResult.value_or(0);
        ASSERT_NE(0, shader_);
        call("ShaderSource", {Arg::integer(shader_), Arg::text(kEarlier)});
    }

    void TearDown() override {
        call("glDeleteShader", {Arg::integer(shader_)});
        HostileInput::TearDown();
    }

    std::optional<int32_t> load(const std::string& name) {
        return call("LoadShaderSource", {Arg::integer(shader_), Arg::text(name)}).intResult;
    }

    std::string source() { return call("GetShaderSource", {Arg::integer(shader_)}).stringResult.value_or("<none>"); }

    // A name 10,000 characters long, under `directory`.
    static std::string longName(const fs::path& directory) {
        const std::string base = directory.string() + static_cast<char>(fs::path::preferred_separator);
        return base + std::string(10000 - base.size(), 'a');
    }

    static constexpr char kEarlier[] = "// earlier source\n";
    scratch::ScratchDirectory files_;
    int32_t shader_ = 0;
};

// A name that leads to no regular file gives 0 and GL keeps the source it had; a file of line breaks alone
// is read like any other.
TEST_F(HostileFiles, LoadShaderSourceFromNamesOfNoReadableFile) {
    struct Case {
        const char* label;
        std::string name;
        int32_t result;
        std::string source;
    };
    fs::create_directories(files_.path() / "folder.vert");
    const Case cases[] = {
        {"missing file", (files_.path() / "missing.vert").string(), 0, kEarlier},
        {"directory", (files_.path() / "folder.vert").string(), 0, kEarlier},
        {"10,000 characters", longName(files_.path()), 0, kEarlier},
        {"empty name", "", 0, kEarlier},
        {"empty file", files_.write("empty.vert", "").string(), 0, kEarlier},
        {"line breaks only", files_.write("breaks.vert", "\r\n\r\n\n").string(), 5, "\n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        call("ShaderSource", {Arg::integer(shader_), Arg::text(kEarlier)});
        EXPECT_EQ(c.result, load(c.name));
        EXPECT_EQ(c.source, source());
    }
}

// A file past 2 GiB cannot be a shader source the plugin would read whole: it gives 0 without reading it.
TEST_F(HostileFiles, LoadShaderSourceOfAFileLargerThan2GiB) {
    const std::string name = files_.write("huge.vert", "void main() {}\n").string();
    const std::uintmax_t size = (std::uintmax_t{1} << 31) + 16;
    std::error_code error;
    fs::resize_file(name, size, error);
    if (error || fs::file_size(name, error) != size) GTEST_SKIP() << "no sparse file of 2 GiB here: " << error.message();
    EXPECT_EQ(0, load(name));
    EXPECT_EQ(kEarlier, source());
}

// How many files the process may have open at once: the C runtime's streams on Windows (512 unless the program
// raises it), and on Linux the system's limit, lowered while the test runs, so that a command that left one
// file open a call would run out of them within a few hundred calls.
class OpenFileLimit {
public:
#if defined(_WIN32)
    OpenFileLimit() : limit_(_getmaxstdio()) {}
#else
    OpenFileLimit() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
        if (setrlimit(RLIMIT_NOFILE, &lowered) == 0) limit_ = static_cast<int>(lowered.rlim_cur);
    }
    ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
#endif
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;

    int limit() const { return limit_; }

private:
    int limit_ = 0;
#if !defined(_WIN32)
    rlimit saved_{};
#endif
};

// Every way to 0 closes what it opened: after more calls on a directory and on an empty file than the
// process may have files open, a shader file is still read.
TEST_F(HostileFiles, LoadShaderSourceOnADirectoryAndAnEmptyFileManyTimesLeavesNoFileOpen) {
    fs::create_directories(files_.path() / "folder.vert");
    const std::string folder = (files_.path() / "folder.vert").string();
    const std::string empty = files_.write("empty.vert", "").string();
    const std::string shader = "void main() {}\n";
    const std::string file = files_.write("plain.vert", shader).string();
    const OpenFileLimit open;
    ASSERT_LT(0, open.limit());
    ASSERT_EQ(15, load(file));
    int nonZero = 0;
    for (int i = 0; i < open.limit() + 16; ++i) {
        nonZero += load(folder) != 0 ? 1 : 0;
        nonZero += load(empty) != 0 ? 1 : 0;
    }
    EXPECT_EQ(0, nonZero);
    call("ShaderSource", {Arg::integer(shader_), Arg::text(kEarlier)});
    EXPECT_EQ(15, load(file));
    EXPECT_EQ(shader, source());
}

// A path that cannot be entered leaves the current directory where it was.
TEST_F(HostileFiles, SetShaderPathToNoEnterableDirectory) {
    const fs::path start = fs::current_path();
    const std::string file = files_.write("plain.vert", "void main() {}\n").string();
    const std::string cases[] = {longName(files_.path()), (files_.path() / "missing").string(), file, ""};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path.size());
        const CallOutcome outcome = call("SetShaderPath", {Arg::text(path)});
        EXPECT_FALSE(outcome.intResult.has_value());
        EXPECT_EQ(start, fs::current_path());
    }
    fs::current_path(start);
}

}  // namespace

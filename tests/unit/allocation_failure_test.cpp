// Every heap block a command takes, refused in turn: the command stops there, with no GL call that needs the
// block, nothing written to the caller and no result. The C library's malloc and calloc are wrapped in this
// program (native build, see tests/CMakeLists.txt) so that a test can refuse the one block of a given size,
// and count the blocks a command takes; the host's and the tests' own storage comes from operator new and is
// neither refused nor counted.
#if !defined(_WIN32)
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shared/scratch_directory.h"
#include "unit/fake_gl_commands.h"

namespace {

std::size_t refusedBytes = 0;  // 0: nothing is refused
int refusals = 0;
int blocksTaken = 0;

}  // namespace

extern "C" void* __real_malloc(std::size_t bytes);
extern "C" void* __real_calloc(std::size_t count, std::size_t size);

extern "C" void* __wrap_malloc(std::size_t bytes) {
    if (refusedBytes != 0 && bytes == refusedBytes) {
        ++refusals;
        return nullptr;
    }
    ++blocksTaken;
    return __real_malloc(bytes);
}

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    if (refusedBytes != 0 && count * size == refusedBytes) {
        ++refusals;
        return nullptr;
    }
    ++blocksTaken;
    return __real_calloc(count, size);
}

namespace {

using namespace fakegl;
using scratch::CurrentDirectoryGuard;
using scratch::ScratchDirectory;
namespace fs = std::filesystem;

// The files the process has open, so that a command that leaves one open shows.
std::size_t openFiles() {
    std::size_t count = 0;
    for (auto entry = fs::directory_iterator("/proc/self/fd"); entry != fs::directory_iterator(); ++entry) ++count;
    return count;
}

// Refuses every block of `bytes` bytes while it lives.
class Refused {
public:
    explicit Refused(std::size_t bytes) {
        refusedBytes = bytes;
        refusals = 0;
    }
    ~Refused() { refusedBytes = 0; }
    Refused(const Refused&) = delete;
    Refused& operator=(const Refused&) = delete;
};

class AllocationFailure : public CommandTest {
protected:
    // GL reports `value` for every shader and program parameter, and that every name is a shader and a program.
    static void reportEverywhere(int32_t value) {
        for (const char* query : {"glGetShaderiv", "glGetProgramiv"})
            FakeGl::instance().on(query, [value](const FakeCall& c) {
                *c.pointer<int32_t>(2) = value;
                return 0;
            });
        FakeGl::instance().on("glIsShader", [](const FakeCall&) { return 1; });
        FakeGl::instance().on("glIsProgram", [](const FakeCall&) { return 1; });
        install();
    }

    static void expectNothingHappened(const CallOutcome& outcome, const char* entryPoint) {
        EXPECT_EQ(1, refusals);
        EXPECT_TRUE(FakeGl::instance().callsTo(entryPoint).empty()) << entryPoint;
        EXPECT_FALSE(outcome.intResult.has_value());
        EXPECT_FALSE(outcome.stringResult.has_value());
        EXPECT_EQ(0, outcome.writes);
    }
};

// The texts GL sizes: the block of the reported length and its zero.
TEST_F(AllocationFailure, TextOfTheLengthGlReports) {
    const std::pair<const char*, const char*> commands[] = {{"GetShaderInfoLog", "glGetShaderInfoLog"},
                                                            {"GetShaderSource", "glGetShaderSource"},
                                                            {"GetProgramInfoLog", "glGetProgramInfoLog"}};
    for (const auto& [command, fetch] : commands) {
        SCOPED_TRACE(command);
        FakeGl::instance().reset();
        reportEverywhere(77777);
        Refused refused(77778);
        expectNothingHappened(call(command, {Arg::integer(3)}), fetch);
    }
}

TEST_F(AllocationFailure, NamesOfTheAttachedShaders) {
    reportEverywhere(7777);
    std::vector<int32_t> shaders(3, kUntouched);
    Refused refused(7777 * sizeof(int32_t));
    expectNothingHappened(call("GetAttachedShaders", {Arg::integer(3), Arg::intArray(shaders, {3})}),
                          "glGetAttachedShaders");
    EXPECT_EQ((std::vector<int32_t>{kUntouched, kUntouched, kUntouched}), shaders);
}

// Arrays beyond what the stack holds: the getters' blocks and the matrices' block.
TEST_F(AllocationFailure, BlocksTheCallersArraysSize) {
    std::vector<float> values(100, kUntouchedFloat);
    {
        Refused refused(100 * sizeof(float));
        expectNothingHappened(call("glGetUniformfv", 2, {Arg::integer(3), Arg::integer(1), Arg::floatArray(values, {100})}),
                              "glGetUniformfv");
    }
    {
        Refused refused(100 * sizeof(float));
        expectNothingHappened(
            call("glGetUniformfv", 3, {Arg::integer(3), Arg::integer(1), Arg::floatArray(values, {10, 10})}),
            "glGetUniformfv");
    }
    EXPECT_EQ(std::vector<float>(100, kUntouchedFloat), values);
    std::vector<float> matrices(5 * 16, 0.5f);
    Refused refused(5 * 16 * sizeof(float));
    expectNothingHappened(call("glUniformMatrix4fv", {Arg::integer(1), Arg::integer(5), Arg::integer(0),
                                                      Arg::floatArray(matrices, {20, 4})}),
                          "glUniformMatrix4fv");
}

// The commands of a render loop take no heap block: glUniformMatrix4fv reads up to four matrices into a
// block on the stack, and only a fifth takes one from the heap.
TEST_F(AllocationFailure, UniformMatrix4fvTakesAHeapBlockOnlyPastFourMatrices) {
    struct Case {
        int32_t matrices;
        int blocks;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{4, 0}, Case{5, 1}}) {
        SCOPED_TRACE(c.matrices);
        FakeGl::instance().reset();
        std::vector<float> values(static_cast<std::size_t>(c.matrices) * 16, 0.5f);
        const int before = blocksTaken;
        call("glUniformMatrix4fv", {Arg::integer(1), Arg::integer(c.matrices), Arg::integer(0),
                                    Arg::floatArray(values, {c.matrices * 4, 4})});
        EXPECT_EQ(c.blocks, blocksTaken - before);
        const auto calls = FakeGl::instance().callsTo("glUniformMatrix4fv");
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.matrices, calls[0].args.at(1).i);
    }
}

// The getters' arrays and the attached shaders' names come from a block on the stack up to 16 elements;
// only a larger array, or a program with more shaders attached, takes one from the heap.
TEST_F(AllocationFailure, GettersTakeAHeapBlockOnlyPastSixteenElements) {
    struct Case {
        const char* command;
        int overload;
        std::vector<int32_t> dimensions;
        int blocks;
    };
    const Case cases[] = {
        {"glGetUniformfv", 2, {16}, 0},     {"glGetUniformfv", 2, {17}, 1},     {"glGetUniformiv", 2, {17}, 1},
        {"glGetUniformfv", 3, {4, 4}, 0},   {"glGetUniformiv", 3, {3, 6}, 1},   {"glGetVertexAttribfv", 2, {100}, 0},
        {"glGetVertexAttribiv", 2, {100}, 0},
    };
    for (const Case& c : cases) {
        std::size_t elements = 1;
        for (const int32_t size : c.dimensions) elements *= static_cast<std::size_t>(size);
        SCOPED_TRACE(std::string(c.command) + " #" + std::to_string(c.overload) + " of " + std::to_string(elements));
        std::vector<float> floats(elements);
        std::vector<int32_t> ints(elements);
        const bool floatValues = std::string(c.command).find("fv") != std::string::npos;
        const Arg params = floatValues ? Arg::floatArray(floats, c.dimensions) : Arg::intArray(ints, c.dimensions);
        const int before = blocksTaken;
        call(c.command, c.overload, {Arg::integer(3), Arg::integer(1), params});
        EXPECT_EQ(c.blocks, blocksTaken - before);
    }
    for (const int32_t attached : {16, 17}) {
        SCOPED_TRACE(attached);
        reportEverywhere(attached);
        std::vector<int32_t> shaders(20);
        const int before = blocksTaken;
        call("GetAttachedShaders", {Arg::integer(3), Arg::intArray(shaders, {20})});
        EXPECT_EQ(attached > 16 ? 1 : 0, blocksTaken - before);
    }
}

// LoadShaderSource takes two blocks: a copy of the file's name, with its separators turned, and the text.
// Without either it answers 0, as for a file it cannot read, so that a host program testing for 0 sees the
// failure; GL is not called and the file is closed.
TEST_F(AllocationFailure, ShaderFileTextAndName) {
    ScratchDirectory files;
    const std::string text(12345, 'x');
    const std::string name = files.write("long.glsl", text).string();
    for (const std::size_t block : {text.size() + 1, name.size() + 1}) {
        SCOPED_TRACE(block);
        const std::size_t filesOpenBefore = openFiles();
        Refused refused(block);
        const CallOutcome outcome = call("LoadShaderSource", {Arg::integer(5), Arg::text(name)});
        EXPECT_EQ(1, refusals);
        EXPECT_EQ(std::optional<int32_t>(0), outcome.intResult);
        EXPECT_TRUE(FakeGl::instance().callsTo("glShaderSource").empty());
        EXPECT_EQ(0, outcome.writes);
        EXPECT_EQ(filesOpenBefore, openFiles());
    }
}

// The largest file LoadShaderSource reads is 2 GiB - 1 bytes, whose length GL takes as a GLint; one byte more
// is refused before any block is taken. Sparse files, and the text's block refused, so that nothing is read.
TEST_F(AllocationFailure, ShaderFilesUpToTwoGibibytesLessOneAreRead) {
    ScratchDirectory files;
    struct Case {
        const char* what;
        std::uintmax_t size;
        int textBlocksAsked;
    } cases[] = {
        {"2 GiB - 1 bytes", 2147483647u, 1},
        {"2 GiB", 2147483648u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = files.write("sparse.glsl", "");
        fs::resize_file(file, c.size);
        Refused refused(static_cast<std::size_t>(c.size) + 1);  // the text and its terminating zero
        const CallOutcome outcome = call("LoadShaderSource", {Arg::integer(5), Arg::text(file.string())});
        EXPECT_EQ(c.textBlocksAsked, refusals);
        EXPECT_EQ(std::optional<int32_t>(0), outcome.intResult);
        EXPECT_TRUE(FakeGl::instance().callsTo("glShaderSource").empty());
        fs::remove(file);
    }
}

// The native build enters a directory through a copy of its path with the separators turned.
TEST_F(AllocationFailure, ShaderPathCopy) {
    ScratchDirectory files;
    const fs::path target = files.path() / "inner";
    fs::create_directories(target);
    CurrentDirectoryGuard restore;
    const fs::path before = fs::current_path();
    const std::string path = target.string();
    Refused refused(path.size() + 1);
    const CallOutcome outcome = call("SetShaderPath", {Arg::text(path)});
    EXPECT_EQ(1, refusals);
    EXPECT_TRUE(fs::equivalent(before, fs::current_path()));
    EXPECT_EQ(0, outcome.writes);
}

}  // namespace
#endif

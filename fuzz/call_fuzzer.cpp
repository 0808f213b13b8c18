// The call fuzzer: each input is a sequence of command calls a host program could make (any of the
// registered commands, any values, strings and arrays; see input_reader.h for the format), run through the
// reference host, which copies exactly what the plugin describes, over the worst GL. An input fails, with
// abort(), when the host records a violation, when GL was handed a block the plugin did not fill as it
// should, or when a command whose GL function is missing still did something; the sanitizers fail it on
// any bad memory access, undefined behaviour or leak.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gl/entry_points.h"
#include "input_reader.h"
#include "refhost/reference_host.h"
#include "worst_gl.h"

extern "C" int32_t KESTRANO_CALL Kestrano_Query(char* description, int32_t* first, int32_t* second);
extern "C" kestrano::Plugin* KESTRANO_CALL Kestrano_Init();

namespace callfuzz {
namespace {

namespace fs = std::filesystem;
using refhost::Arg;
using refhost::CallOutcome;
using refhost::CommandSpec;

// ---------------------------------------------------------------------------------------------------------
// The files and directories the two file commands choose from

struct PreparedFile {
    const char* name;
    std::string bytes;
};

const PreparedFile kFiles[] = {
    {"lf.glsl", "void main()\n{\n}\n"},
    {"crlf.glsl", "#version 110\r\nvoid main()\r\n{\r\n}\r\n"},
    {"cr.glsl", "a\rb\r\rc"},
    {"bom.glsl", "\xEF\xBB\xBF#version 110\r\nvoid main(){}\n"},
    {"bom_only.glsl", "\xEF\xBB\xBF"},
    {"bom_cut.glsl", "\xEF\xBB"},
    {"empty.glsl", ""},
    {"zero.glsl", std::string("abc\0def\r\n", 9)},
    {"zero_first.glsl", std::string("\0\r\n", 3)},
    {"breaks.glsl", "\r\n\r\n\n"},
    {"cr_last.glsl", "x\r"},
    {"sub/inner.glsl", "inner\r\n"},
};

// Names relative to whatever the current directory is, and absolute ones under the prepared directory.
const char* const kRelativeNames[] = {
    "lf.glsl", "crlf.glsl", "cr.glsl", "bom.glsl", "bom_only.glsl", "bom_cut.glsl", "empty.glsl", "zero.glsl",
    "zero_first.glsl", "breaks.glsl", "cr_last.glsl", "sub\\inner.glsl", "sub/inner.glsl", "missing.glsl",
    "dir.glsl", "sub", "..", ".", "",
};

class PreparedDirectory {
public:
    PreparedDirectory() {
        dir_ = fs::temp_directory_path() / ("kestrano-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sub");
        fs::create_directories(dir_ / "dir.glsl");
        for (const PreparedFile& file : kFiles) {
            std::ofstream out(dir_ / file.name, std::ios::binary | std::ios::trunc);
            out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        }
        const std::string base = dir_.string();
        for (const char* name : kRelativeNames) {
            paths_.push_back(name);
            paths_.push_back(base + "/" + name);
        }
        std::string backslashed = base;
        for (char& c : backslashed)
            if (c == '/') c = '\\';
        paths_.push_back(backslashed);
        paths_.push_back(backslashed + "\\crlf.glsl");
        paths_.push_back(base + "/missing-directory");
        const std::string longPath = base + "/" + std::string(10000 - base.size() - 1, 'a');
        paths_.push_back(longPath);
        paths_.push_back(longPath + "/lf.glsl");
        paths_.push_back("/");
        // Right at the limit of a Linux path (4096 bytes with the zero): one that fits, one that does not.
        paths_.push_back(base + "/" + std::string(4095 - base.size() - 1, 'b'));
        paths_.push_back(base + "/" + std::string(4096 - base.size() - 1, 'b'));
    }
    ~PreparedDirectory() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    const std::string& path(uint8_t choice) const { return paths_[choice % paths_.size()]; }

private:
    fs::path dir_;
    std::vector<std::string> paths_;
};

// What LoadShaderSource reads for `name` from the current directory, worked out apart from the plugin: the
// file's size, and the text GL must then receive (before any zero byte, without a byte-order mark, every
// CRLF and lone CR as LF). No size for what is not a non-empty regular file.
struct FileExpectation {
    int32_t size = 0;
    std::optional<std::string> source;
};

FileExpectation expectedFromFile(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    FileExpectation expected;
    const int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0) return expected;
    struct stat status {};
    std::string bytes;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        const ssize_t got = ::read(fd, bytes.data(), bytes.size());
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(fd);
    if (bytes.empty()) return expected;
    expected.size = static_cast<int32_t>(bytes.size());
    std::string text = bytes.substr(0, bytes.find('\0'));
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::string source;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            source += text[i];
            continue;
        }
        source += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    expected.source = source;
    return expected;
}

// ---------------------------------------------------------------------------------------------------------
// The GL functions each command needs: with any of them missing, the command must do nothing at all.

const std::map<std::string, std::vector<std::string>> kNeedsOtherThanItsName = {
    {"CreateVertexShader", {"glCreateShader"}},
    {"CreateFragmentShader", {"glCreateShader"}},
    {"ShaderSource", {"glShaderSource"}},
    {"LoadShaderSource", {"glShaderSource"}},
    {"SetShaderPath", {}},
    {"GetShaderSource", {"glIsShader", "glGetShaderiv", "glGetShaderSource"}},
    {"GetShaderInfoLog", {"glIsShader", "glGetShaderiv", "glGetShaderInfoLog"}},
    {"GetAttachedShaders", {"glIsProgram", "glGetProgramiv", "glGetAttachedShaders"}},
    {"GetProgramInfoLog", {"glGetProgramiv", "glGetProgramInfoLog"}},
};

bool lacksGlFunction(const std::string& command) {
    const auto special = kNeedsOtherThanItsName.find(command);
    if (special == kNeedsOtherThanItsName.end()) return worstgl::isMissing(command);
    for (const std::string& entry : special->second)
        if (worstgl::isMissing(entry)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// One call: the caller's variables and arrays, decoded from the input

std::string beforeZero(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

int64_t cellsOf(const std::vector<int32_t>& dimensions) {
    int64_t cells = 1;
    for (const int32_t size : dimensions) cells *= size > 0 ? size : 0;
    return cells;
}

// Keeps the product of the dimensions within kMaxElements when all are positive; the host allocates it.
void boundDimensions(std::vector<int32_t>& dimensions) {
    if (cellsOf(dimensions) <= kMaxElements) return;
    for (int32_t& size : dimensions)
        if (size > kMaxElements) size = static_cast<int32_t>(size % (kMaxElements + 1));
    const int64_t cells = cellsOf(dimensions);
    if (cells > kMaxElements) {
        int32_t& last = dimensions.back();
        last = static_cast<int32_t>(kMaxElements / (cells / last));
    }
}

struct CallData {
    // Deques: the arguments refer to these by address while the call runs.
    std::deque<int32_t> ints;
    std::deque<float> floats;
    std::deque<std::string> texts;
    std::deque<std::vector<int32_t>> intArrays;
    std::deque<std::vector<float>> floatArrays;
    std::vector<Arg> args;
    std::vector<std::string> described;  // for the report of a failing input

    std::vector<int32_t> scalarInts;  // the integer parameters passed by value, left to right
    std::string lastText;             // the last string passed by value
    const std::vector<float>* floatArray = nullptr;
};

template <typename T>
std::vector<T> arrayElements(Reader& in, int64_t cells) {
    std::vector<T> elements(static_cast<std::size_t>(cells));
    const uint8_t literal = in.u8();
    for (int i = 0; i < literal; ++i) {
        const T value = in.raw<T>();
        if (i < cells) elements[static_cast<std::size_t>(i)] = value;
    }
    for (int64_t i = literal; i < cells; ++i) {
        if constexpr (std::is_same_v<T, float>)
            elements[static_cast<std::size_t>(i)] = static_cast<float>(i) * 0.25f - 3.0f;
        else
            elements[static_cast<std::size_t>(i)] = static_cast<int32_t>(i * 7 + 1);
    }
    return elements;
}

std::string dimensionsText(const std::vector<int32_t>& dimensions) {
    std::string text;
    for (const int32_t size : dimensions) text += (text.empty() ? "" : "x") + std::to_string(size);
    return text;
}

void decodeArgument(Reader& in, const refhost::ParamSpec& param, bool fileCommand, const PreparedDirectory& files,
                    CallData& call) {
    using kestrano::RegFloat;
    using kestrano::RegInt;
    if (param.dimensions != 0) {
        std::vector<int32_t> dimensions;
        for (int d = 0; d < param.dimensions; ++d) dimensions.push_back(in.integer());
        boundDimensions(dimensions);
        const int64_t cells = cellsOf(dimensions);
        call.described.push_back((param.type == RegInt ? "int array " : "float array ") + dimensionsText(dimensions));
        if (param.type == RegInt) {
            call.intArrays.push_back(arrayElements<int32_t>(in, cells));
            call.args.push_back(Arg::intArray(call.intArrays.back(), dimensions));
        } else {
            call.floatArrays.push_back(arrayElements<float>(in, cells));
            call.floatArray = &call.floatArrays.back();
            call.args.push_back(Arg::floatArray(call.floatArrays.back(), dimensions));
        }
        return;
    }
    if (param.type == RegInt) {
        const int32_t value = in.integer();
        call.described.push_back((param.byRef ? "int var " : "") + std::to_string(value));
        if (!param.byRef) {
            call.scalarInts.push_back(value);
            return call.args.push_back(Arg::integer(value));
        }
        call.ints.push_back(value);
        return call.args.push_back(Arg::intVar(call.ints.back()));
    }
    if (param.type == RegFloat) {
        const double value = in.real();
        call.described.push_back((param.byRef ? "float var " : "") + std::to_string(value));
        if (!param.byRef) return call.args.push_back(Arg::real(value));
        call.floats.push_back(static_cast<float>(value));
        return call.args.push_back(Arg::floatVar(call.floats.back()));
    }
    const std::string value = fileCommand ? files.path(in.u8()) : in.text();
    if (!param.byRef) {
        call.described.push_back("text of " + std::to_string(value.size()));
        call.lastText = value;
        return call.args.push_back(Arg::text(value));
    }
    const auto capacity = static_cast<std::size_t>(static_cast<uint32_t>(in.integer()) % (kMaxCapacity + 1));
    call.described.push_back("text var of " + std::to_string(value.size()) + " in " + std::to_string(capacity));
    call.texts.push_back(value);
    call.args.push_back(Arg::textVar(call.texts.back(), capacity));
}

// ---------------------------------------------------------------------------------------------------------
// The harness

std::string describe(const CommandSpec& command, const CallData& call) {
    std::string line = command.name + "(";
    for (std::size_t i = 0; i < call.described.size(); ++i) line += (i == 0 ? "" : ", ") + call.described[i];
    return line + ")";
}

[[noreturn]] void fail(const CommandSpec& command, const CallData& call, const std::vector<std::string>& why) {
    std::fprintf(stderr, "\n== %s\n", describe(command, call).c_str());
    for (const std::string& line : why) std::fprintf(stderr, "   %s\n", line.c_str());
    std::abort();
}

class Harness {
public:
    Harness() : host_(refhost::Host::fromExports(Kestrano_Query, Kestrano_Init)) {
        if (!host_->registerCommands() || !host_->registry().violations().empty()) {
            std::fprintf(stderr, "the plugin's registration failed\n");
            std::abort();
        }
        host_->setCopyPolicy(refhost::CopyPolicy::Trusting);
        std::map<std::string, int> seen;
        for (const CommandSpec& command : host_->registry().commands())
            overloads_.push_back(++seen[command.name]);
        initialDirectory_ = fs::current_path();
        trace_ = std::getenv("KESTRANO_FUZZ_TRACE") != nullptr;
    }

    void runInput(const uint8_t* data, std::size_t size) {
        worstgl::state() = worstgl::State{};
        worstgl::restoreAll();
        kestrano::prepareEntryPoints(worstgl::resolve);
        Reader in(data, size);
        for (int n = 0; n < kMaxCalls && !in.empty(); ++n) runCall(in);
        // The next input starts where this one did, whatever SetShaderPath did.
        std::error_code ignored;
        fs::current_path(initialDirectory_, ignored);
    }

private:
    void runCall(Reader& in) {
        const uint8_t op = in.u8();
        if ((op & 0x40) != 0) changeEntryPoints(in.u8());
        if ((op & 0x80) != 0) {
            worstgl::Knobs& knobs = worstgl::state().knobs;
            knobs.isAnswer = in.u8();
            // A real GL's logs, sources and lists stay far below what a 32-bit length can claim: it never
            // reports more than kMaxReported, and a larger value read folds into a few thousand, which keeps
            // most of the blocks it fills quick to make.
            const int32_t reported = in.integer();
            knobs.objectParam = reported > kMaxReported ? reported % kFoldedReported : reported;
            knobs.nameLength = in.integer();
            knobs.listed = in.integer();
            knobs.answer = in.integer();
        }
        const auto& commands = host_->registry().commands();
        const std::size_t which = static_cast<std::size_t>(op & 0x3F) % commands.size();
        const CommandSpec& command = commands[which];
        const bool fileCommand = command.name == "SetShaderPath" || command.name == "LoadShaderSource";

        CallData call;
        for (const refhost::ParamSpec& param : command.params) decodeArgument(in, param, fileCommand, files_, call);
        const bool lacking = lacksGlFunction(command.name);
        const FileExpectation file =
            command.name == "LoadShaderSource" ? expectedFromFile(call.lastText) : FileExpectation{};
        expect(command, call, file);

        worstgl::State& gl = worstgl::state();
        gl.calls = 0;
        gl.faults.clear();
        const CallOutcome outcome = host_->callOverload(command.name, overloads_[which], std::move(call.args));
        gl.expect = worstgl::Expectations{};

        std::vector<std::string> why;
        if (!outcome.found) why.push_back("the host found no such command");
        for (const std::string& violation : outcome.violations) why.push_back("host: " + violation);
        for (const std::string& fault : gl.faults) why.push_back("GL: " + fault);
        if (lacking) checkDidNothing(outcome, gl.calls, why);
        if (trace_ && lacking) std::fprintf(stderr, "(GL function missing) ");
        if (!lacking && command.name == "LoadShaderSource" && outcome.intResult != file.size)
            why.push_back("LoadShaderSource answered " +
                          (outcome.intResult ? std::to_string(*outcome.intResult) : std::string("nothing")) +
                          " for a file of " + std::to_string(file.size) + " bytes");
        if (!why.empty()) fail(command, call, why);
        if (trace_) printCall(command, call, outcome);
    }

    // With KESTRANO_FUZZ_TRACE set, every call as decoded, for a look at what an input does.
    static void printCall(const CommandSpec& command, const CallData& call, const CallOutcome& outcome) {
        std::string line = describe(command, call);
        if (outcome.intResult) line += " -> " + std::to_string(*outcome.intResult);
        if (outcome.stringResult) line += " -> text of " + std::to_string(outcome.stringResult->size());
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    void changeEntryPoints(uint8_t entry) {
        if (entry < kestrano::kGlEntryPointCount) {
            const std::string name = worstgl::entryPointName(entry);
            worstgl::setMissing(entry, !worstgl::isMissing(name));
        } else {
            worstgl::restoreAll();
        }
        kestrano::prepareEntryPoints(worstgl::resolve);
    }

    // What GL must receive, from the caller's arguments alone.
    static void expect(const CommandSpec& command, const CallData& call, const FileExpectation& file) {
        worstgl::Expectations& expect = worstgl::state().expect;
        expect = worstgl::Expectations{};
        const std::string& name = command.name;
        if (name == "ShaderSource") expect.source = beforeZero(call.lastText);
        if (name == "LoadShaderSource") expect.source = file.source;
        if (name == "glGetUniformLocation" || name == "glGetAttribLocation" || name == "glBindAttribLocation")
            expect.name = beforeZero(call.lastText);
        if (name == "glUniformMatrix4fv" && call.floatArray != nullptr && call.scalarInts.size() == 3) {
            const int32_t transpose = call.scalarInts[2];
            expect.matrices = worstgl::Expectations::Matrices{*call.floatArray, call.scalarInts[1],
                                                              static_cast<uint8_t>(transpose & 0xFF)};
        }
        if (name == "glVertexAttrib4fv" && call.floatArray != nullptr) {
            std::array<float, 4> values = {0, 0, 0, 1};
            for (std::size_t i = 0; i < values.size() && i < call.floatArray->size(); ++i)
                values[i] = (*call.floatArray)[i];
            expect.attrib = values;
        }
    }

    static void checkDidNothing(const CallOutcome& outcome, int glCalls, std::vector<std::string>& why) {
        if (glCalls != 0) why.push_back("a GL function is missing, yet GL was called");
        if (outcome.intResult || outcome.stringResult) why.push_back("a GL function is missing, yet a result was set");
        for (const std::string& op : outcome.trace)
            if (op.rfind("SetParamData", 0) == 0) why.push_back("a GL function is missing, yet " + op);
    }

    std::unique_ptr<refhost::Host> host_;
    std::vector<int> overloads_;  // each registration's place among those of its name, from 1
    PreparedDirectory files_;
    fs::path initialDirectory_;
    bool trace_ = false;
};

Harness* harness = nullptr;

}  // namespace
}  // namespace callfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Lives until the process ends; the prepared directory goes with it.
    static callfuzz::Harness theHarness;
    callfuzz::harness = &theHarness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    callfuzz::harness->runInput(data, size);
    return 0;
}

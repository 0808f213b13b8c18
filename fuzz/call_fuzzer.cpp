// The call fuzzer: each input is a sequence of command calls a host program could make (any of the
// registered commands, any values, strings and arrays; see input_reader.h for the format), run through the
// reference host, which copies exactly what the plugin describes, over the worst GL. An input fails, with
// abort(), when the host records a violation, when GL was handed a block the plugin did not fill as it
// should, or when a command whose GL function is missing still did something; the sanitizers fail it on
// any bad memory access, undefined behaviour or leak.
//
// Built with KESTRANO_FUZZ_CHECKED (checked_call_fuzzer, over the checked plugin's objects), every call runs
// twice: on the row's own handler, checked as above, then on the checked plugin's wrapper, with the worst GL's
// error flag answering as the fuzzer chooses. The input fails when the two hand back anything different (a
// host call, a result, the caller's data, the current directory) or a message is not one line of the fixed
// form.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "gl/entry_points.h"
#include "plugin/vocabulary.h"
#if KESTRANO_FUZZ_CHECKED
#include "checked/check_functions.h"
#include "checked/messages.h"
#endif
#include "input_reader.h"
#include "refhost/reference_host.h"
#include "worst_gl.h"

extern "C" int32_t KESTRANO_CALL Kestrano_Query(char* description, int32_t* first, int32_t* second);
extern "C" kestrano::Plugin* KESTRANO_CALL Kestrano_Init();

namespace callfuzz {
namespace {

namespace fs = std::filesystem;
using kestrano::kMaxParams;

#if KESTRANO_FUZZ_CHECKED
constexpr bool kCheckedPlugin = true;
#else
constexpr bool kCheckedPlugin = false;
#endif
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

// The places in the entry-point list of the GL functions `command` needs.
std::vector<int> neededEntryPoints(const std::string& command) {
    const auto special = kNeedsOtherThanItsName.find(command);
    if (special == kNeedsOtherThanItsName.end()) return {worstgl::entryPointIndex(command)};
    std::vector<int> needed;
    for (const std::string& entry : special->second) needed.push_back(worstgl::entryPointIndex(entry));
    return needed;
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

// What one argument was, kept plainly for the report of a failing input.
struct Decoded {
    enum class Kind { Int, IntVar, Float, FloatVar, Text, TextVar, IntArray, FloatArray } kind = Kind::Int;
    int32_t value = 0;
    double real = 0;
    std::size_t length = 0;
    std::size_t capacity = 0;
    int32_t dimensions[2] = {0, 0};
    int dimensionCount = 0;
};

struct CallData {
    // The storage the arguments refer to by address while the call runs, one slot per parameter, kept from
    // call to call so that its memory is reused.
    int32_t ints[kMaxParams] = {};
    float floats[kMaxParams] = {};
    std::string texts[kMaxParams];
    std::vector<int32_t> intArrays[kMaxParams];
    std::vector<float> floatArrays[kMaxParams];
    std::vector<int32_t> dimensions[kMaxParams];
    std::vector<Arg> args;
    Decoded decoded[kMaxParams];
    int count = 0;

    std::vector<int32_t> scalarInts;  // the integer parameters passed by value, left to right
    std::string lastText;             // the last string passed by value
    const std::vector<float>* floatArray = nullptr;

    void clear() {
        args.clear();
        count = 0;
        scalarInts.clear();
        lastText.clear();
        floatArray = nullptr;
    }
};

template <typename T>
void readArrayElements(Reader& in, int64_t cells, std::vector<T>& elements) {
    elements.assign(static_cast<std::size_t>(cells), T{});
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
}

std::string describe(const Decoded& d) {
    using Kind = Decoded::Kind;
    switch (d.kind) {
        case Kind::Int: return std::to_string(d.value);
        case Kind::IntVar: return "int var " + std::to_string(d.value);
        case Kind::Float: return std::to_string(d.real);
        case Kind::FloatVar: return "float var " + std::to_string(d.real);
        case Kind::Text: return "text of " + std::to_string(d.length);
        case Kind::TextVar: return "text var of " + std::to_string(d.length) + " in " + std::to_string(d.capacity);
        case Kind::IntArray:
        case Kind::FloatArray: {
            std::string text = d.kind == Kind::IntArray ? "int array " : "float array ";
            for (int i = 0; i < d.dimensionCount; ++i) text += (i == 0 ? "" : "x") + std::to_string(d.dimensions[i]);
            return text;
        }
    }
    return "?";
}

void decodeArgument(Reader& in, const refhost::ParamSpec& param, bool fileCommand, const PreparedDirectory& files,
                    CallData& call) {
    using kestrano::RegFloat;
    using kestrano::RegInt;
    using Kind = Decoded::Kind;
    const int slot = call.count++;
    Decoded& d = call.decoded[slot];
    d = Decoded{};
    if (param.dimensions != 0) {
        std::vector<int32_t>& dimensions = call.dimensions[slot];
        dimensions.clear();
        for (int i = 0; i < param.dimensions; ++i) dimensions.push_back(in.integer());
        boundDimensions(dimensions);
        const int64_t cells = cellsOf(dimensions);
        d.dimensionCount = param.dimensions;
        for (int i = 0; i < param.dimensions && i < 2; ++i) d.dimensions[i] = dimensions[static_cast<std::size_t>(i)];
        if (param.type == RegInt) {
            d.kind = Kind::IntArray;
            readArrayElements(in, cells, call.intArrays[slot]);
            call.args.push_back(Arg::intArray(call.intArrays[slot], dimensions));
        } else {
            d.kind = Kind::FloatArray;
            readArrayElements(in, cells, call.floatArrays[slot]);
            call.floatArray = &call.floatArrays[slot];
            call.args.push_back(Arg::floatArray(call.floatArrays[slot], dimensions));
        }
        return;
    }
    if (param.type == RegInt) {
        d.value = in.integer();
        d.kind = param.byRef ? Kind::IntVar : Kind::Int;
        if (!param.byRef) {
            call.scalarInts.push_back(d.value);
            return call.args.push_back(Arg::integer(d.value));
        }
        call.ints[slot] = d.value;
        return call.args.push_back(Arg::intVar(call.ints[slot]));
    }
    if (param.type == RegFloat) {
        d.real = in.real();
        d.kind = param.byRef ? Kind::FloatVar : Kind::Float;
        if (!param.byRef) return call.args.push_back(Arg::real(d.real));
        call.floats[slot] = static_cast<float>(d.real);
        return call.args.push_back(Arg::floatVar(call.floats[slot]));
    }
    std::string& text = call.texts[slot];
    if (fileCommand)
        text = files.path(in.u8());
    else
        in.text(text);
    d.length = text.size();
    if (!param.byRef) {
        d.kind = Kind::Text;
        call.lastText = text;
        return call.args.push_back(Arg::text(text));
    }
    d.kind = Kind::TextVar;
    d.capacity = static_cast<std::size_t>(static_cast<uint32_t>(in.integer()) % (kMaxCapacity + 1));
    call.args.push_back(Arg::textVar(text, d.capacity));
}

// ---------------------------------------------------------------------------------------------------------
// The harness

std::string describe(const CommandSpec& command, const CallData& call) {
    std::string line = command.name + "(";
    for (int i = 0; i < call.count; ++i) line += (i == 0 ? "" : ", ") + describe(call.decoded[i]);
    return line + ")";
}

[[noreturn]] void fail(const CommandSpec& command, const CallData& call, const std::vector<std::string>& why) {
    std::fprintf(stderr, "\n== %s\n", describe(command, call).c_str());
    for (const std::string& line : why) std::fprintf(stderr, "   %s\n", line.c_str());
    std::abort();
}

// What the harness works out from a command's arguments beyond what every command gets: the commands whose
// GL input it knows in advance, and the two that use the file system.
enum class Role { Plain, ShaderSource, LoadShaderSource, SetShaderPath, NameForGl, Matrices, Attrib4 };

Role roleOf(const std::string& name) {
    if (name == "ShaderSource") return Role::ShaderSource;
    if (name == "LoadShaderSource") return Role::LoadShaderSource;
    if (name == "SetShaderPath") return Role::SetShaderPath;
    if (name == "glGetUniformLocation" || name == "glGetAttribLocation" || name == "glBindAttribLocation")
        return Role::NameForGl;
    if (name == "glUniformMatrix4fv") return Role::Matrices;
    if (name == "glVertexAttrib4fv") return Role::Attrib4;
    return Role::Plain;
}

class Harness {
public:
    Harness() : host_(refhost::Host::fromExports(Kestrano_Query, Kestrano_Init)) {
        if (!host_->registerCommands() || !host_->registry().violations().empty()) {
            std::fprintf(stderr, "the plugin's registration failed\n");
            std::abort();
        }
        host_->setCopyPolicy(refhost::CopyPolicy::Trusting);
        host_->setTracing(false);
        for (const CommandSpec& command : host_->registry().commands()) {
            needs_.push_back(neededEntryPoints(command.name));
            roles_.push_back(roleOf(command.name));
            for (const int entry : needs_.back()) {
                if (entry >= 0) continue;
                std::fprintf(stderr, "%s names no GL function: say in kNeedsOtherThanItsName which it calls\n",
                             command.name.c_str());
                std::abort();
            }
        }
        initialDirectory_ = fs::current_path().string();
        currentDirectory_ = initialDirectory_;
        trace_ = std::getenv("KESTRANO_FUZZ_TRACE") != nullptr;
        kestrano::prepareEntryPoints(worstgl::resolve);
#if KESTRANO_FUZZ_CHECKED
        // The two runs of a call are compared host call by host call.
        host_->setTracing(true);
        if (!kestrano::checked::resolveCheckFunctions(worstgl::resolveCheck)) std::abort();
        kestrano::checked::setMessageSink(&checkMessage);
#endif
    }

    void runInput(const uint8_t* data, std::size_t size) {
        worstgl::state() = worstgl::State{};
#if KESTRANO_FUZZ_CHECKED
        kestrano::checked::forgetMessagesSeen();
#endif
        // Every input starts with every entry point there; Prepare runs again only when the last one took
        // some away.
        if (worstgl::anyMissing()) {
            worstgl::restoreAll();
            kestrano::prepareEntryPoints(worstgl::resolve);
        }
        Reader in(data, size);
        for (int n = 0; n < kMaxCalls && !in.empty(); ++n) runCall(in);
        // The next input starts where this one did, whatever SetShaderPath did.
        if (currentDirectory_ != initialDirectory_) {
            if (::chdir(initialDirectory_.c_str()) != 0) std::abort();
            currentDirectory_ = initialDirectory_;
        }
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

        const Role role = roles_[which];
        const bool fileCommand = role == Role::LoadShaderSource || role == Role::SetShaderPath;

        CallData& call = call_;
        call.clear();
        const Reader arguments = in;  // the checked plugin's run decodes them again
        for (const refhost::ParamSpec& param : command.params) decodeArgument(in, param, fileCommand, files_, call);
        bool lacking = false;
        for (const int entry : needs_[which]) lacking = lacking || worstgl::isMissing(entry);
        static const FileExpectation kNoFile;
        const FileExpectation& file = role == Role::LoadShaderSource ? expectedFor(call.lastText) : kNoFile;
        expect(role, call, file);

        worstgl::State& gl = worstgl::state();
        gl.calls = 0;
        gl.faults.clear();
        // The checked plugin registers its wrappers: the row's own handler is what it is compared with.
        const CallOutcome outcome =
            kCheckedPlugin ? host_->callRegistrationWith(which, kestrano::kCommands[which].handler, call.args)
                           : host_->callRegistration(which, call.args);
        gl.expect = worstgl::Expectations{};

        std::vector<std::string> why;
        if (!outcome.found) why.push_back("the host found no such command");
        for (const std::string& violation : outcome.violations) why.push_back("host: " + violation);
        for (const std::string& fault : gl.faults) why.push_back("GL: " + fault);
        if (lacking) checkDidNothing(outcome, gl.calls, why);
        if (trace_ && lacking) std::fprintf(stderr, "(GL function missing) ");
        if (!lacking && role == Role::LoadShaderSource && outcome.intResult != file.size)
            why.push_back("LoadShaderSource answered " +
                          (outcome.intResult ? std::to_string(*outcome.intResult) : std::string("nothing")) +
                          " for a file of " + std::to_string(file.size) + " bytes");
        if (!why.empty()) fail(command, call, why);
        if (trace_) printCall(command, call, outcome);
        const std::string directoryBefore = currentDirectory_;
        if (role == Role::SetShaderPath) {
            char directory[PATH_MAX];
            if (::getcwd(directory, sizeof(directory)) == nullptr) std::abort();
            currentDirectory_ = directory;
        }
#if KESTRANO_FUZZ_CHECKED
        compareWithCheckedPlugin(which, arguments, outcome, directoryBefore);
#else
        (void)arguments;
        (void)directoryBefore;
#endif
    }

#if KESTRANO_FUZZ_CHECKED
    // Runs the call again on the checked plugin's wrapper, with the same arguments decoded afresh, from the
    // same current directory, and fails the input where it hands back anything the plugin did not.
    void compareWithCheckedPlugin(std::size_t which, Reader arguments, const CallOutcome& plugin,
                                  const std::string& directoryBefore) {
        const CommandSpec& command = host_->registry().commands()[which];
        const Role role = roles_[which];
        const bool fileCommand = role == Role::LoadShaderSource || role == Role::SetShaderPath;
        if (directoryBefore != currentDirectory_ && ::chdir(directoryBefore.c_str()) != 0) std::abort();
        CallData& call = checkedCall_;
        call.clear();
        for (const refhost::ParamSpec& param : command.params)
            decodeArgument(arguments, param, fileCommand, files_, call);

        worstgl::State& gl = worstgl::state();
        gl.faults.clear();
        gl.checkWhatIsRead = false;
        gl.errorReads = 0;
        messageFaults().clear();
        const CallOutcome checked = host_->callRegistration(which, call.args);
        gl.checkWhatIsRead = true;

        std::vector<std::string> why;
        for (const std::string& violation : checked.violations) why.push_back("host, checked plugin: " + violation);
        for (const std::string& fault : gl.faults) why.push_back("GL, checked plugin: " + fault);
        for (const std::string& fault : messageFaults()) why.push_back("checked plugin: " + fault);
        if (checked.trace != plugin.trace) why.push_back("the checked plugin made other host calls than the plugin");
        if (checked.intResult != plugin.intResult || checked.stringResult != plugin.stringResult)
            why.push_back("the checked plugin set another result than the plugin");
        if (checked.writes != plugin.writes || !sameCallerData(call_, call))
            why.push_back("the checked plugin wrote other data into the caller's variables than the plugin");
        char directory[PATH_MAX];
        if (::getcwd(directory, sizeof(directory)) == nullptr) std::abort();
        if (currentDirectory_ != directory) why.push_back("the checked plugin left another current directory");
        if (!why.empty()) fail(command, call, why);
    }

    static bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
    }

    // Whether two decodings of the same arguments hold the same data after their runs, bit for bit.
    static bool sameCallerData(const CallData& a, const CallData& b) {
        if (a.count != b.count) return false;
        for (int slot = 0; slot < a.count; ++slot) {
            using Kind = Decoded::Kind;
            const bool same =
                a.ints[slot] == b.ints[slot] &&
                std::memcmp(&a.floats[slot], &b.floats[slot], sizeof(float)) == 0 && a.texts[slot] == b.texts[slot] &&
                (a.decoded[slot].kind != Kind::IntArray || a.intArrays[slot] == b.intArrays[slot]) &&
                (a.decoded[slot].kind != Kind::FloatArray || sameBits(a.floatArrays[slot], b.floatArrays[slot]));
            if (!same) return false;
        }
        return true;
    }

    static std::vector<std::string>& messageFaults() {
        static std::vector<std::string> faults;
        return faults;
    }

    // Every message: "kestrano_glsl: ", then one line of at most 1023 bytes.
    static void checkMessage(const char* line, std::size_t length) {
        const std::string text(line, length);
        if (text.rfind("kestrano_glsl: ", 0) != 0) messageFaults().push_back("a message without its prefix: " + text);
        if (length > 1023) messageFaults().push_back("a message of " + std::to_string(length) + " bytes");
        if (text.find_first_of("\r\n") != std::string::npos)
            messageFaults().push_back("a message of two lines: " + text);
        if (std::getenv("KESTRANO_FUZZ_TRACE") != nullptr) std::fprintf(stderr, "   %s\n", text.c_str());
    }
#endif

    // What LoadShaderSource must make of `name` in the current directory. The prepared files never change:
    // each is read once for every directory it is named from.
    const FileExpectation& expectedFor(const std::string& name) {
        const std::string key = currentDirectory_ + '\n' + name;
        const auto known = expectations_.find(key);
        if (known != expectations_.end()) return known->second;
        return expectations_.emplace(key, expectedFromFile(name)).first->second;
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
            worstgl::setMissing(entry, !worstgl::isMissing(entry));
        } else {
            worstgl::restoreAll();
        }
        kestrano::prepareEntryPoints(worstgl::resolve);
    }

    // What GL must receive, from the caller's arguments alone.
    static void expect(Role role, const CallData& call, const FileExpectation& file) {
        worstgl::Expectations& expect = worstgl::state().expect;
        expect = worstgl::Expectations{};
        if (role == Role::ShaderSource) expect.source = beforeZero(call.lastText);
        if (role == Role::LoadShaderSource) expect.source = file.source;
        if (role == Role::NameForGl) expect.name = beforeZero(call.lastText);
        if (role == Role::Matrices && call.floatArray != nullptr && call.scalarInts.size() == 3) {
            const int32_t transpose = call.scalarInts[2];
            expect.matrices = worstgl::Expectations::Matrices{*call.floatArray, call.scalarInts[1],
                                                              static_cast<uint8_t>(transpose & 0xFF)};
        }
        if (role == Role::Attrib4 && call.floatArray != nullptr) {
            std::array<float, 4> values = {0, 0, 0, 1};
            for (std::size_t i = 0; i < values.size() && i < call.floatArray->size(); ++i)
                values[i] = (*call.floatArray)[i];
            expect.attrib = values;
        }
    }

    static void checkDidNothing(const CallOutcome& outcome, int glCalls, std::vector<std::string>& why) {
        if (glCalls != 0) why.push_back("a GL function is missing, yet GL was called");
        if (outcome.intResult || outcome.stringResult) why.push_back("a GL function is missing, yet a result was set");
        if (outcome.writes != 0) why.push_back("a GL function is missing, yet the caller's data was written");
    }

    std::unique_ptr<refhost::Host> host_;
    std::vector<std::vector<int>> needs_;  // each registration's GL functions, by place in the list
    std::vector<Role> roles_;
    CallData call_;
    CallData checkedCall_;  // the same arguments, for the checked plugin's run
    PreparedDirectory files_;
    std::string initialDirectory_;
    std::string currentDirectory_;  // as SetShaderPath left it
    std::unordered_map<std::string, FileExpectation> expectations_;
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

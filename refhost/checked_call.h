// The checked call context, for tests and tools: one command call as Host runs it, with the storage of every
// parameter, the description being built for the next transfer, the results, the trace and the violations.
// Internal to the reference host; measurements use the lean one (lean_call.h).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "refhost/reference_host.h"

namespace refhost {

// The character storage of one string parameter: capacity characters and a zero byte, then guard bytes that
// only a write past the storage can change.
class StringStorage {
public:
    static constexpr std::size_t kGuardBytes = 16;
    static constexpr unsigned char kGuard = 0xA5;

    StringStorage(const char* characters, std::size_t length, std::size_t capacity);

    char* data() { return buffer_.get(); }
    std::size_t capacity() const { return capacity_; }
    bool guardsIntact() const;
    // The characters the variable holds now: up to the zero byte within the storage.
    std::string value() const;

private:
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
};

struct ParamStorage {
    ParamSpec declared;
    Arg* arg = nullptr;
    int32_t intValue = 0;
    kestrano::HostFloat floatValue = 0;
    // Strings: the current storage, and every storage the variable had before it was replaced (kept alive so
    // that a pointer the plugin still holds cannot hit freed memory, and checked for writes past them).
    std::optional<StringStorage> text;
    std::vector<StringStorage> replacedTexts;
    // Set when the host replaced the whole variable; a by-reference string may hold zero bytes then.
    std::unique_ptr<std::string> exactText;
    // Arrays: 4-byte elements, first dimension first, exactly as many as the dimensions hold.
    std::vector<uint32_t> cells;
    std::vector<int32_t> dimensions;

    // Ready for the next call; the arrays keep their memory.
    void reset() {
        arg = nullptr;
        intValue = 0;
        floatValue = 0;
        text.reset();
        replacedTexts.clear();
        exactText.reset();
        cells.clear();
        dimensions.clear();
    }
};

// The data a transfer moves, as the plugin described it.
struct Description {
    enum class Base { None, Element, String };
    Base base = Base::None;
    int32_t code = 0;    // TypeElement
    int32_t length = 0;  // TypeString
    bool array = false;
    std::vector<int32_t> sizes;
    bool byRef = false;
    bool broken = false;  // already reported; the transfer copies nothing

    bool open() const { return base != Base::None; }
    bool complete() const { return open() && (array || byRef); }
};

// One call-context operation as the handler made it: its name and up to three integer arguments, turned into
// text ("GetIntParam(2)", "TypeArray(2,8,4)") only when a trace or a violation needs it.
struct TracedOp {
    const char* name = "";
    int32_t values[3] = {0, 0, 0};
    int count = 0;

    std::string text() const;
};

// What the calls of one host reuse from call to call: the trace's records and the parameters' storage.
struct CallWorkspace {
    std::vector<TracedOp> ops;
    std::vector<ParamStorage> params;
};

struct CheckedCall;

// The call-context object the handler receives: the table first, as the host lays it out, then the way back.
struct ContextObject {
    kestrano::CallContext base;
    CheckedCall* state;
};

struct CheckedCall {
    CheckedCall(const CommandSpec& command, std::vector<Arg>& args, CopyPolicy policy, bool tracing,
              CallWorkspace& workspace);

    // Runs the handler on fresh storage and hands the storage back to the caller's variables and arrays.
    CallOutcome run();

    // Whether `args` can be passed to `command` (same count, each argument of the parameter's kind).
    static bool fits(const CommandSpec& command, const std::vector<Arg>& args);

    static CheckedCall& of(kestrano::CallContext* call) { return *reinterpret_cast<ContextObject*>(call)->state; }

    // The operations of the table, each traced as `op`.
    void trace(const TracedOp& op);
    // Traces an operation that is not part of a description; it must not come between one and its transfer.
    void begin(const TracedOp& op);
    void violation(const std::string& what);  // attributed to the operation traced last
    ParamStorage* param(int32_t index);       // null (and reported) for an index outside the parameter list
    // GetParamData (destination set) or SetParamData (source set) with the description built so far.
    void transfer(int32_t index, void* destination, const void* source);

    const CommandSpec& command;
    std::vector<Arg>& args;
    CopyPolicy policy;
    bool tracing;                  // whether the outcome gets the trace as text
    std::vector<TracedOp>& ops;
    ContextObject object;
    Description description;
    std::vector<ParamStorage>& params;
    CallOutcome outcome;
    // What a string read of a parameter that is no string points to, so that the plugin reads an empty text.
    char noText[16] = {};

private:
    void load(ParamStorage& storage, const Arg& arg);
    void store(ParamStorage& storage);
    void checkGuards();
    bool fitsDescription(const ParamStorage& storage, const Description& data);
    void transferValue(ParamStorage& storage, const Description& data, void* destination, const void* source);
    void transferText(ParamStorage& storage, const Description& data, void* destination, const void* source);
    void transferArray(ParamStorage& storage, const Description& data, void* destination, const void* source);
};

}  // namespace refhost

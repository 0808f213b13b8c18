// A host for the plugin, built for tests and tools: it loads the library as the Kestrano host does,
// implements the registry and call-context tables, keeps real parameter storage for one call and
// reports every transfer that would read or write past that storage. Its calls run on the checked call
// context (checked_call.h), which traces and checks every operation; benchmarks run handlers on the lean
// one (lean_call.h) instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_interface.h"

namespace refhost {

using QueryFunction = int32_t(KESTRANO_CALL*)(char* description, int32_t* first, int32_t* second);
using InitFunction = kestrano::Plugin*(KESTRANO_CALL*)();

// ---------------------------------------------------------------------------------------------------------
// Registration

enum class RegistryOp { AddStringConstant, AddIntConstant, AddProcedure, AddFunction, AddParam, AddArrayParam, MarkByRef };

// One registry call, as the plugin made it.
struct RegistryEvent {
    RegistryOp op;
    std::string name;                             // constants and commands
    std::string text;                             // AddStringConstant
    int32_t value = 0;                            // constant value, result type, parameter or element type
    int32_t dimensions = 0;                       // AddArrayParam
    kestrano::CommandHandler handler = nullptr;   // AddProcedure, AddFunction
};

struct ParamSpec {
    int32_t type = 0;     // RegInt, RegFloat, RegString (the element type for arrays)
    bool byRef = false;
    int dimensions = 0;   // 0 for a scalar, 1 or 2 for an array
};

struct CommandSpec {
    std::string name;
    kestrano::CommandHandler handler = nullptr;
    bool isFunction = false;
    int32_t resultType = -1;  // RegInt or RegString for functions
    std::vector<ParamSpec> params;
};

// Records the registration sequence and builds the command list from it. Calls that make no sense
// (a parameter with no command before it, MarkByRef after an array) are kept as violations.
class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    kestrano::CommandRegistry* object();
    const std::vector<RegistryEvent>& events() const;
    const std::vector<CommandSpec>& commands() const;
    const std::vector<std::string>& violations() const;
    std::optional<int32_t> intConstant(const std::string& name) const;
    std::optional<std::string> stringConstant(const std::string& name) const;
    void clear();
    // Everything below is for the table's functions.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------------------------------------
// Calls

// What a host program passes for one parameter. Variables and arrays are the caller's own: they are read
// when the call starts and receive what the plugin writes back.
class Arg {
public:
    static Arg integer(int32_t value);
    // A float value with the whole precision the host hands over (an 80-bit x87 value on x86): the plugin
    // must round it to a 32-bit float once, not through a double.
    static Arg real(kestrano::HostFloat value);
    // A string value; its storage holds exactly the text (capacity = its length).
    static Arg text(std::string value);
    static Arg intVar(int32_t& variable);
    static Arg floatVar(float& variable);
    // A string variable whose character storage holds `capacity` characters and a zero byte.
    static Arg textVar(std::string& variable, std::size_t capacity = 255);
    // `elements` holds the product of `dimensions` elements, first dimension first.
    static Arg intArray(std::vector<int32_t>& elements, std::vector<int32_t> dimensions);
    static Arg floatArray(std::vector<float>& elements, std::vector<int32_t> dimensions);

    enum class Kind { Int, Float, Text, IntVar, FloatVar, TextVar, IntArray, FloatArray };
    Kind kind() const { return kind_; }

private:
    friend struct CheckedCall;
    Kind kind_ = Kind::Int;
    int32_t intValue_ = 0;
    kestrano::HostFloat floatValue_ = 0;
    std::string textValue_;
    std::size_t capacity_ = 0;
    int32_t* intVar_ = nullptr;
    float* floatVar_ = nullptr;
    std::string* textVar_ = nullptr;
    std::vector<int32_t>* intArray_ = nullptr;
    std::vector<float>* floatArray_ = nullptr;
    std::vector<int32_t> dimensions_;
};

struct CallOutcome {
    bool found = false;                         // a registration with this name and argument shape exists
    std::optional<int32_t> intResult;           // set by SetIntResult
    std::optional<std::string> stringResult;    // set by SetStringResult
    std::vector<std::string> violations;        // transfers past storage, broken description protocol, ...
    std::vector<std::string> trace;             // every call-context operation, e.g. "GetIntParam(2)"
    int writes = 0;                             // SetParamData calls: what reached the caller's variables
};

// How the host copies described data. Checked: it copies what fits the parameter and reports the rest as
// a violation. Trusting: it copies exactly what it is told, as the worst plausible host would (for the
// sanitizer builds), and still reports the violation.
enum class CopyPolicy { Checked, Trusting };

class Host {
public:
    // Loads the library from a file (LoadLibrary or dlopen) and finds its two exports.
    static std::unique_ptr<Host> load(const std::string& libraryPath, std::string* error);
    // Uses exports linked into this program.
    static std::unique_ptr<Host> fromExports(QueryFunction query, InitFunction init);
    ~Host();

    QueryFunction query() const;
    InitFunction init() const;
    // Kestrano_Init's object (called on first use).
    kestrano::Plugin* plugin();

    // Plugin operations, called through the object's table.
    bool registerCommands();                 // into registry(), after clearing it
    bool prepare();
    void getErrorText(char* destination);    // position 7, unchanged

    const Registry& registry() const;
    void setCopyPolicy(CopyPolicy policy);
    // Whether outcomes carry the trace as text (the default); violations name their operation either way.
    void setTracing(bool tracing);

    // Calls the registration of `name` whose parameter list fits the arguments' kinds.
    CallOutcome call(const std::string& name, std::vector<Arg> args);
    // Calls the `overload`th registration (1-based, in registration order) of `name`.
    CallOutcome callOverload(const std::string& name, int overload, std::vector<Arg> args);
    // Calls the registration at `index` (0-based, in registration order) with `args`, which must fit it.
    CallOutcome callRegistration(std::size_t index, std::vector<Arg>& args);
    // The same with `handler` in place of the registered one: the checked plugin's tests compare what its
    // handlers do with what the rows' own do.
    CallOutcome callRegistrationWith(std::size_t index, kestrano::CommandHandler handler, std::vector<Arg>& args);

    struct Impl;

private:
    explicit Host(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The plugin library built beside the running program: kestrano_glsl.dll (Windows) or libkestrano_glsl.so
// (Linux) in the directory of the executable.
std::string pluginLibraryPath();
// The checked plugin built beside it: the same file name in the folder checked/ there.
std::string checkedPluginLibraryPath();

// ---------------------------------------------------------------------------------------------------------
// GL contexts

// A real GL context without a visible window: a hidden window with a WGL context on Windows, an EGL
// surfaceless context on Linux. Current on the creating thread after create().
class HeadlessGlContext {
public:
    static std::unique_ptr<HeadlessGlContext> create(std::string* error);
    ~HeadlessGlContext();
    void makeCurrent();
    // Leaves the thread with no current context.
    static void releaseCurrent();

    struct Impl;

private:
    explicit HeadlessGlContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace refhost

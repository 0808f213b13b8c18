// The vocabulary the plugin registers with the host: the string constant "NL", the integer constants of
// gl/constants.h, and the commands of the registration table, each bound to its own handler.
#pragma once

#include <cstdint>

#include "host/host_interface.h"

namespace kestrano {

// The kind of one command parameter, as the registry is told it.
enum class Param : uint8_t {
    End,  // closes a parameter list
    Int,
    Float,
    String,
    IntRef,
    FloatRef,
    StringRef,
    IntArray1,
    IntArray2,
    FloatArray1,
    FloatArray2,
};

enum class Result : uint8_t { None, Int, String };

struct ParamRow {
    Param kind;
    const char* name;  // the name the OpenGL function of the same name gives the parameter
};

constexpr int kMaxParams = 7;

struct CommandRow {
    const char* name;
    CommandHandler handler;
    Result result;
    ParamRow params[kMaxParams + 1];  // left to right, closed by Param::End
};

constexpr int kCommandCount = 55;
constexpr int kIntConstantCount = 43;

// Every registration, in the order the host is given them.
extern const CommandRow kCommands[kCommandCount];

// Makes the complete, fixed sequence of registry calls.
void registerVocabulary(CommandRegistry* registry);

}  // namespace kestrano

// The vocabulary the plugin registers with the host: the string constant, the integer constants and the
// commands. Each command family keeps its registration rows beside its handlers; RegisterCommands
// registers the rows of all families in the order of their positions.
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
    const char* name;
};

constexpr int kMaxParams = 7;

struct CommandRow {
    int position;  // 1-based place in the registration sequence
    const char* name;
    CommandHandler handler;
    Result result;
    ParamRow params[kMaxParams + 1];  // left to right, closed by Param::End
};

struct CommandRows {
    const CommandRow* rows;
    int count;
};

template <int N>
constexpr CommandRows rowsOf(const CommandRow (&rows)[N]) {
    return {rows, N};
}

struct IntConstant {
    const char* name;
    int32_t value;
};

constexpr int kCommandCount = 55;
constexpr int kIntConstantCount = 43;

extern const IntConstant kIntConstants[kIntConstantCount];

// Every family's rows, in no particular order; together they hold each position 1..kCommandCount once.
extern const CommandRows kCommandFamilies[];
extern const int kCommandFamilyCount;

// The row registered at `position`, or null if no family holds it.
const CommandRow* commandAt(int position);

// Makes the complete, fixed sequence of registry calls.
void registerVocabulary(CommandRegistry* registry);

}  // namespace kestrano

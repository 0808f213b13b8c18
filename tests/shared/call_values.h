// What the tests of both programs share about a call through the host: the integer constants a host program
// passes, values no handler writes, and the host's messages as one line for a failure report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gl/constants.h"

namespace callvalues {

// The integer constants a host program names (GL_COMPILE_STATUS, GL_FLOAT_VEC4, ...), as it receives them
// from the registration: from the plugin's own list, each a 32-bit integer.
#define CALLVALUES_CONSTANT(name, value) constexpr int32_t name = value;
KESTRANO_GL_CONSTANTS(CALLVALUES_CONSTANT)
#undef CALLVALUES_CONSTANT

// Values no handler writes, so that an untouched variable or element is told apart from a written zero.
constexpr int32_t kUntouched = 0x5A5A5A5A;
constexpr float kUntouchedFloat = -12345.5f;

// A float the host hands over with more precision than a double: 1 + 2^-24 + 2^-60, just above the halfway
// point between the floats 1 and 1 + 2^-23, so that rounding it once gives 1 + 2^-23 and rounding it through
// a double first (which loses the 2^-60 and lands exactly halfway) gives 1.
inline long double justAboveHalfwayPastOne() {
    volatile long double value = 1.0L;  // computed at run time, in the arithmetic the machine really has
    value += 0x1p-24L;
    value += 0x1p-60L;
    return value;
}

// Whether this compiler and machine keep a long double wider than a double. Not so with compilers whose long
// double is a double, nor under valgrind, which emulates the x87 registers with doubles.
inline bool longDoubleIsWider() {
    return justAboveHalfwayPastOne() != 1.0L + 0x1p-24L;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "; ";
    return text;
}

}  // namespace callvalues

// What the tests of both programs share about a call through the host: values no handler writes, and the
// host's messages as one line for a failure report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace callvalues {

// Values no handler writes, so that an untouched variable or element is told apart from a written zero.
constexpr int32_t kUntouched = 0x5A5A5A5A;
constexpr float kUntouchedFloat = -12345.5f;

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "; ";
    return text;
}

}  // namespace callvalues

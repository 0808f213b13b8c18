// Where the checked plugin's messages go, and how often the same one goes there.
//
// A message is one line: "kestrano_glsl: COMMAND(ARGUMENTS): WHAT: WHY". It goes to the system's debug
// output (OutputDebugStringA on Windows, standard error on Linux) and, when the environment variable
// KESTRANO_GLSL_LOG names a file, is appended to that file, which is opened, written and closed for each
// message so that a crash loses none. A fault a render loop repeats is written once, then again with its
// count at its 10th, 100th, 1000th, ... occurrence.
#pragma once

#include <cstddef>

#include "checked/text.h"

namespace kestrano {
namespace checked {

// Writes `message` unless it repeats. `fault` is the same message with what does not tell faults apart left
// out (a setter's values, which a render loop changes every frame): two messages of the same registration
// (`row`) and the same fault are one fault repeated.
void report(int row, const Text& message, const Text& fault);

// For tests and tools that take the messages themselves: each line (without a line end) goes to `sink`
// instead of the debug output and the log file. Null gives them back to those.
using MessageSink = void (*)(const char* line, std::size_t length);
void setMessageSink(MessageSink sink);

// Forgets every message seen: the next one is written as the first. For in-process tests, which run many
// host programs in one process.
void forgetMessagesSeen();

}  // namespace checked
}  // namespace kestrano

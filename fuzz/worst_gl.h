// The worst GL a context may be: it writes as much as GL is ever allowed to write into the blocks the plugin
// hands it, reports whatever lengths and counts the fuzzer chooses, and checks every block it is given: the
// blocks it writes must arrive zero-filled, and the blocks it reads must hold exactly what the plugin should
// have copied from the caller's arguments. What it finds wrong is kept as a fault for the harness.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gl/entry_points.h"

namespace worstgl {

// Answers the fuzzer chooses for one stretch of calls.
struct Knobs {
    uint8_t isAnswer = 1;      // glIsShader, glIsProgram
    int32_t objectParam = 0;   // the first of the four values glGetShaderiv and glGetProgramiv write
    int32_t nameLength = 0;    // the length of an active variable's name (before GL cuts it to bufSize - 1)
    int32_t listed = 0;        // how many names glGetAttachedShaders reports, within its maxCount
    int32_t answer = 0;        // glCreateShader, glCreateProgram, glGet*Location, wglSwapIntervalEXT
};

// What the plugin must hand GL during the current command, worked out from the caller's arguments alone.
// Anything left unset must not reach GL at all.
struct Expectations {
    std::optional<std::string> source;  // glShaderSource's single string
    std::optional<std::string> name;    // glGetUniformLocation, glGetAttribLocation, glBindAttribLocation
    struct Matrices {
        std::vector<float> held;  // every element of the caller's array, first dimension first
        int32_t asked = 0;        // the count the caller passed
        uint8_t transpose = 0;
    };
    std::optional<Matrices> matrices;            // glUniformMatrix4fv
    std::optional<std::array<float, 4>> attrib;  // glVertexAttrib4fv
};

struct State {
    Knobs knobs;
    Expectations expect;
    // Whether what GL reads (names, sources, matrices, values) is held against `expect`. The checked
    // plugin's own questions to GL read names of their own: its runs check only the blocks GL writes.
    bool checkWhatIsRead = true;
    int calls = 0;                    // entry points called since the last reset of the count
    int errorReads = 0;               // readings of the error flag since the last reset of the count
    std::vector<std::string> faults;  // what the plugin handed GL that it must not have
};

State& state();

// The resolver to hand kestrano::prepareEntryPoints: the worst GL's functions, null for missing ones.
void* resolve(const char* name);

// The resolver to hand the checked plugin (kestrano::checked::resolveCheckFunctions): OpenGL 1.1's error flag
// and integer state. The flag answers what the fuzzer's `answer` chooses, four bits a reading: no error, one
// of GL's, a value that is no error at all, or a flag that never clears.
void* resolveCheck(const char* name);

// The entry points by their place in the list; the missing ones resolve to null.
int entryPointIndex(const std::string& name);  // -1 for a name that is not on the list
void setMissing(int index, bool missing);
bool isMissing(int index);
bool anyMissing();
void restoreAll();

}  // namespace worstgl

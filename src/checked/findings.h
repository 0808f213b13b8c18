// What the checked plugin finds out about one command call, and the messages it writes about it: the errors
// GL's flag held before the command (left by the host's own GL calls) and after it (the command's), each
// with its cause where GL can be asked for one, and the failures GL raises no error for.
#pragma once

#include "checked/recording.h"
#include "gl/entry_points.h"

namespace kestrano {
namespace checked {

struct Errors {
    // GL keeps one flag per kind of error; a flag that never clears (a lost context) is read this often.
    static constexpr int kMost = 8;
    GLenum codes[kMost];
    int count = 0;
};

// Writes the messages about one call of the registration `row`, asking GL what it needs to say why, and
// keeps what later calls' messages need (where each location came from). `folderBefore` is the current
// directory before the command, for SetShaderPath (null for every other command, or when it was not known).
void reportCall(int row, const Recording& record, const Errors& before, const Errors& after,
                const char* folderBefore);

}  // namespace checked
}  // namespace kestrano

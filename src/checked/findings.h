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

// Reads GL's error flag until it is clear.
Errors drainErrors();

// Whether a call that raised no GL error is still worth a look: it may have failed without a word from GL (a
// location of -1, a compile, a file that could not be read), or found a location later messages name. Decided
// from what the handler read and set, with no GL call.
bool worthALook(int row, const Recording& record);

// Writes the messages about one call of the registration `row`, asking GL what it needs to say why, and
// keeps what later calls' messages need (where each location came from).
void reportCall(int row, const Recording& record, const Errors& before, const Errors& after);

}  // namespace checked
}  // namespace kestrano

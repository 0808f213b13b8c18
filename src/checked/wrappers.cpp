#include "checked/wrappers.h"

#include <array>
#include <utility>

#include "checked/check_functions.h"
#include "checked/command_kinds.h"
#include "checked/findings.h"
#include "checked/platform.h"
#include "checked/recording.h"

namespace kestrano {
namespace checked {

namespace {

// Every setter's name gives its shape (checked/command_kinds.h).
constexpr bool settersAreNamedByShape() {
    for (int row = 0; row < kCommandCount; ++row) {
        if (kKinds[static_cast<std::size_t>(row)] != Kind::UniformSetter) continue;
        const SetterShape shape = setterShape(kCommands[row].name);
        if (shape.components < 1 || shape.components > 4) return false;
    }
    return true;
}
static_assert(settersAreNamedByShape(), "a uniform setter's name gives its component count and type");

// Reads GL's error flag until it is clear.
Errors drainErrors() {
    Errors errors;
    while (errors.count < Errors::kMost) {
        const GLenum error = checkGl.glGetError();
        if (error == 0) break;
        errors.codes[errors.count++] = error;
    }
    return errors;
}

// Whether a call that raised no GL error is still worth a look: it may have failed without a word from GL (a
// location of -1, a compile, a file that could not be read), or found a location later messages name.
// Decided from what the handler read and set, with no GL call.
bool worthALook(int row, const Recording& record) {
    int32_t location = 0;
    switch (kKinds[static_cast<std::size_t>(row)]) {
        case Kind::UniformSetter:
        case Kind::MatrixSetter:
            return record.readInt(kLocations[static_cast<std::size_t>(row)], &location) && location == -1;
        case Kind::UniformLocation: return record.hasIntResult();
        case Kind::AttribLocation: return record.hasIntResult() && record.intResult() == -1;
        case Kind::LoadSource: return record.hasIntResult() && record.intResult() == 0;
        case Kind::Compile:
        case Kind::Link:
        case Kind::SetPath: return true;
        default: return false;
    }
}

// Checks need a prepared plugin and OpenGL 1.1's error flag. The GL library exports that flag for every
// context, so it is resolved once, at the first command run with a context current.
bool canCheck() {
    if (!present(gl.glCreateShader)) return false;
    return present(checkGl.glGetError) || resolveCheckFunctions(platform::resolveCheckFunction);
}

// The handler runs on the host's call through a recording of it, between two readings of GL's error flag:
// the first finds what the host's own GL calls left, the second what the command caused. A call that left no
// error and cannot have failed silently costs those two readings and nothing else.
void check(CallContext* call, int row, const char* folderBefore) {
    const Errors before = drainErrors();
    Recording record(call);
    kCommands[row].handler(record.context());
    const Errors after = drainErrors();
    if (before.count == 0 && after.count == 0 && !worthALook(row, record)) return;
    reportCall(row, record, before, after, folderBefore);
    // What asking GL left in its flag is the checked plugin's own.
    drainErrors();
}

void runChecked(CallContext* call, int row) {
    if (!canCheck()) return kCommands[row].handler(call);
    if (kKinds[static_cast<std::size_t>(row)] != Kind::SetPath) return check(call, row, nullptr);
    // Whether SetShaderPath entered its folder shows in the current directory before and after it.
    char folder[1024];
    check(call, row, platform::currentDirectory(folder, sizeof(folder)) ? folder : nullptr);
}

template <int Row>
void KESTRANO_CALL checkedHandler(CallContext* call) {
    runChecked(call, Row);
}

template <int... Rows>
constexpr std::array<CommandHandler, sizeof...(Rows)> handlersFor(std::integer_sequence<int, Rows...>) {
    return {checkedHandler<Rows>...};
}

constexpr std::array<CommandHandler, kCommandCount> kWrappers =
    handlersFor(std::make_integer_sequence<int, kCommandCount>{});

}  // namespace

CommandHandler wrapperFor(const CommandRow& row) {
    return kWrappers[static_cast<std::size_t>(&row - kCommands)];
}

}  // namespace checked
}  // namespace kestrano

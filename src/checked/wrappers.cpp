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

// Checks need a prepared plugin and OpenGL 1.1's error flag. The GL library exports that flag for every
// context, so it is resolved once, at the first command run with a context current.
bool canCheck() {
    if (!present(gl.glCreateShader)) return false;
    return present(checkGl.glGetError) || resolveCheckFunctions(platform::resolveCheckFunction);
}

// The handler runs on the host's call through a recording of it, between two readings of GL's error flag:
// the first finds what the host's own GL calls left, the second what the command caused. A call that left no
// error and cannot have failed silently costs those two readings and nothing else.
void runChecked(CallContext* call, int row) {
    const CommandHandler handler = kCommands[row].handler;
    if (!canCheck()) return handler(call);
    const Errors before = drainErrors();
    Recording record(call);
    handler(record.context());
    const Errors after = drainErrors();
    if (before.count == 0 && after.count == 0 && !worthALook(row, record)) return;
    reportCall(row, record, before, after);
    // What asking GL left in its flag is the checked plugin's own.
    drainErrors();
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

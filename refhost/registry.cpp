// The host's command registry: the plugin describes its vocabulary through this table, one call at a time.
// Every call is kept as an event so that tests can compare the exact sequence, and the commands are built
// from the sequence as the host would build them.
#include <map>

#include "refhost/reference_host.h"

namespace refhost {

using kestrano::CommandHandler;
using kestrano::CommandRegistry;
using kestrano::CommandRegistryOps;

// The registry object the plugin receives: the table first, as the host lays it out, then the way back.
struct RegistryObject {
    // Must stay the first member, so that the CommandRegistry pointer the plugin holds is also the
    // RegistryObject's address and of() can cast it back.
    CommandRegistry base;
    Registry::Impl* impl;
};

struct Registry::Impl {
    RegistryObject object;
    std::vector<RegistryEvent> events;
    std::vector<CommandSpec> commands;
    std::vector<std::string> violations;
    // A later constant with the same name replaces the earlier value, while events keeps both
    // calls.
    std::map<std::string, int32_t> intConstants;
    std::map<std::string, std::string> stringConstants;
    // Parameters attach to the command registered last, until a constant ends that command's description.
    bool commandOpen = false;

    static Impl& of(CommandRegistry* registry) { return *reinterpret_cast<RegistryObject*>(registry)->impl; }

    void violation(std::string text) { violations.push_back(std::move(text)); }

    // The returned pointer points into commands and is valid only until the next command is
    // pushed.
    CommandSpec* openCommand(const char* op) {
        if (commandOpen) return &commands.back();
        violation(std::string(op) + ": no command to attach the parameter to");
        return nullptr;
    }

    static std::string nameOf(const char* name) { return name != nullptr ? name : ""; }
};

namespace {

// A null name becomes an empty string, so events never hold a null.
RegistryEvent newEvent(RegistryOp op, const char* name = nullptr) {
    RegistryEvent made;
    made.op = op;
    made.name = Registry::Impl::nameOf(name);
    return made;
}

bool isRegType(int32_t type) {
    return type == kestrano::RegInt || type == kestrano::RegFloat || type == kestrano::RegString;
}

// The constant is stored even when a violation is reported, under the empty name if there is none.
// Any constant closes the open command, so a later parameter becomes a violation.
void KESTRANO_CALL addStringConstant(CommandRegistry* registry, const char* name, const char* text) {
    Registry::Impl& r = Registry::Impl::of(registry);
    RegistryEvent event = newEvent(RegistryOp::AddStringConstant, name);
    event.text = Registry::Impl::nameOf(text);
    if (name == nullptr || *name == '\0') r.violation("AddStringConstant: no name");
    if (text == nullptr) r.violation("AddStringConstant(" + event.name + "): no text");
    r.commandOpen = false;
    r.stringConstants[event.name] = event.text;
    r.events.push_back(std::move(event));
}

void KESTRANO_CALL addIntConstant(CommandRegistry* registry, const char* name, int32_t value) {
    Registry::Impl& r = Registry::Impl::of(registry);
    RegistryEvent event = newEvent(RegistryOp::AddIntConstant, name);
    event.value = value;
    if (name == nullptr || *name == '\0') r.violation("AddIntConstant: no name");
    r.commandOpen = false;
    r.intConstants[event.name] = value;
    r.events.push_back(std::move(event));
}

// The command is added even when it is invalid, so the parameters that follow still attach to it
// and are checked against it. An unknown result type is stored as given.
void startCommand(Registry::Impl& r, RegistryEvent event, bool isFunction) {
    const std::string op = isFunction ? "AddFunction" : "AddProcedure";
    if (event.name.empty()) r.violation(op + ": no name");
    if (event.handler == nullptr) r.violation(op + "(" + event.name + "): no handler");
    CommandSpec command;
    command.name = event.name;
    command.handler = event.handler;
    command.isFunction = isFunction;
    if (isFunction) {
        command.resultType = event.value;
        if (!isRegType(event.value))
            r.violation(op + "(" + event.name + "): result type " + std::to_string(event.value) + " is unknown");
    }
    r.commands.push_back(std::move(command));
    r.commandOpen = true;
    r.events.push_back(std::move(event));
}

void KESTRANO_CALL addProcedure(CommandRegistry* registry, const char* name, CommandHandler handler) {
    RegistryEvent event = newEvent(RegistryOp::AddProcedure, name);
    event.handler = handler;
    startCommand(Registry::Impl::of(registry), std::move(event), false);
}

void KESTRANO_CALL addFunction(CommandRegistry* registry, const char* name, CommandHandler handler,
                               int32_t resultType) {
    RegistryEvent event = newEvent(RegistryOp::AddFunction, name);
    event.handler = handler;
    event.value = resultType;
    startCommand(Registry::Impl::of(registry), std::move(event), true);
}

// The event is recorded before any check, so events() shows every call, including rejected ones. A
// parameter of unknown type is not attached, so the command's list has no entry for it.
void KESTRANO_CALL addParam(CommandRegistry* registry, int32_t type) {
    Registry::Impl& r = Registry::Impl::of(registry);
    RegistryEvent event = newEvent(RegistryOp::AddParam);
    event.value = type;
    r.events.push_back(event);
    const std::string op = "AddParam(" + std::to_string(type) + ")";
    if (!isRegType(type)) return r.violation(op + ": unknown type");
    if (CommandSpec* command = r.openCommand(op.c_str())) command->params.push_back(ParamSpec{type, false, 0});
}

// The element type is checked before the dimension count, so a call with both wrong reports only
// the element type.
void KESTRANO_CALL addArrayParam(CommandRegistry* registry, int32_t elementType, int32_t dimensions) {
    Registry::Impl& r = Registry::Impl::of(registry);
    RegistryEvent event = newEvent(RegistryOp::AddArrayParam);
    event.value = elementType;
    event.dimensions = dimensions;
    r.events.push_back(event);
    const std::string op = "AddArrayParam(" + std::to_string(elementType) + "," + std::to_string(dimensions) + ")";
    // The host keeps numeric arrays of one or two dimensions; the plugin has no use for any other kind.
    if (elementType != kestrano::RegInt && elementType != kestrano::RegFloat)
        return r.violation(op + ": arrays hold integers or floats");
    if (dimensions != 1 && dimensions != 2) return r.violation(op + ": arrays have one or two dimensions");
    if (CommandSpec* command = r.openCommand(op.c_str()))
        command->params.push_back(ParamSpec{elementType, false, dimensions});
}

// Applies to the last parameter of the open command. The checks run in order: no open command, no
// parameter, an array, already by reference. The first one that fails ends the call with its
// violation.
void KESTRANO_CALL markByRef(CommandRegistry* registry) {
    Registry::Impl& r = Registry::Impl::of(registry);
    r.events.push_back(newEvent(RegistryOp::MarkByRef));
    CommandSpec* command = r.openCommand("MarkByRef");
    if (command == nullptr) return;
    if (command->params.empty()) return r.violation("MarkByRef(" + command->name + "): no parameter to mark");
    ParamSpec& param = command->params.back();
    if (param.dimensions != 0) return r.violation("MarkByRef(" + command->name + "): arrays are always shared");
    if (param.byRef) return r.violation("MarkByRef(" + command->name + "): parameter already by reference");
    param.byRef = true;
}

// Positions the plugin has no business calling. The host passes whatever arguments it likes to them; with the
// caller cleaning the stack, one signature serves every position.
template <int Position>
void KESTRANO_CALL unusedPosition(CommandRegistry* registry) {
    Registry::Impl::of(registry).violation("registry position " + std::to_string(Position) + " called");
}

template <int Position>
kestrano::UnusedSlot unused() {
    return reinterpret_cast<kestrano::UnusedSlot>(&unusedPosition<Position>);
}

// A function-local static, built once and shared by every Registry. The entries must match
// CommandRegistryOps position by position. For example, markByRef is at position 16 and each
// unused<N> fills position N.
const CommandRegistryOps& registryTable() {
    static const CommandRegistryOps table = {
        addStringConstant, addIntConstant, unused<2>(),  addProcedure, addFunction, unused<5>(),
        unused<6>(),       unused<7>(),    unused<8>(),  unused<9>(),  unused<10>(), addParam,
        addArrayParam,     unused<13>(),   unused<14>(), unused<15>(), markByRef,
    };
    return table;
}

}  // namespace

// The object is set after impl_ is allocated. The Impl never moves, so the pointer stored in it
// stays valid for the Registry's lifetime.
Registry::Registry() : impl_(std::make_unique<Impl>()) {
    impl_->object = RegistryObject{{&registryTable()}, impl_.get()};
}

Registry::~Registry() = default;

kestrano::CommandRegistry* Registry::object() {
    return &impl_->object.base;
}

const std::vector<RegistryEvent>& Registry::events() const {
    return impl_->events;
}

const std::vector<CommandSpec>& Registry::commands() const {
    return impl_->commands;
}

const std::vector<std::string>& Registry::violations() const {
    return impl_->violations;
}

std::optional<int32_t> Registry::intConstant(const std::string& name) const {
    const auto found = impl_->intConstants.find(name);
    if (found == impl_->intConstants.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> Registry::stringConstant(const std::string& name) const {
    const auto found = impl_->stringConstants.find(name);
    if (found == impl_->stringConstants.end()) return std::nullopt;
    return found->second;
}

// The object and its table stay, so the same plugin can register again. Closing the command makes
// a parameter that comes before the next command a violation.
void Registry::clear() {
    impl_->events.clear();
    impl_->commands.clear();
    impl_->violations.clear();
    impl_->intConstants.clear();
    impl_->stringConstants.clear();
    impl_->commandOpen = false;
}

}  // namespace refhost

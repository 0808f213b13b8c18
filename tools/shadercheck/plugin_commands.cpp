#include "plugin_commands.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "settings.h"

namespace shadercheck {

using refhost::Arg;

namespace {

// The plugin's own error text after a failed Prepare, on one line. The host's buffer is filled with zeros
// first, since the plugin writes no terminating zero.
std::string pluginErrorText(refhost::Host& host) {
    char text[1024] = {};
    host.getErrorText(text);
    std::string message(text, strnlen(text, sizeof(text) - 1));
    while (!message.empty() && message.front() == '\n') message.erase(0, 1);
    for (char& c : message)
        if (c == '\n') c = ' ';
    return message;
}

}  // namespace

refhost::CallOutcome Commands::run(const std::string& name, std::vector<Arg> args) {
    refhost::CallOutcome outcome = host_.call(name, std::move(args));
    if (!outcome.found) throw std::runtime_error("the plugin has no command '" + name + "' of this form");
    return outcome;
}

int32_t Commands::runInt(const std::string& name, std::vector<Arg> args) {
    return run(name, std::move(args)).intResult.value_or(0);
}

std::string Commands::runString(const std::string& name, std::vector<Arg> args) {
    return run(name, std::move(args)).stringResult.value_or("");
}

int32_t Commands::constant(const std::string& name) const {
    if (const std::optional<int32_t> value = host_.registry().intConstant(name)) return *value;
    throw std::runtime_error("the plugin registers no constant '" + name + "'");
}

std::string Commands::constantName(int32_t value, const std::string& prefix) const {
    for (const refhost::RegistryEvent& event : host_.registry().events())
        if (event.op == refhost::RegistryOp::AddIntConstant && event.value == value &&
            event.name.compare(0, prefix.size(), prefix) == 0)
            return event.name;
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%04X", static_cast<unsigned>(value));
    return hex;
}

void preparePlugin(refhost::Host& host) {
    if (!host.prepare()) throw UsageError("the plugin cannot work here: " + pluginErrorText(host));
}

}  // namespace shadercheck

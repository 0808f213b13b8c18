// The plugin as shadercheck drives it: loaded through the reference host, prepared on the current GL
// context, and its commands run by name, as a host program calls them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "refhost/reference_host.h"

namespace shadercheck {

// Runs plugin commands by name, as a host program calls them.
class Commands {
public:
    explicit Commands(refhost::Host& host) : host_(host) {}

    refhost::CallOutcome run(const std::string& name, std::vector<refhost::Arg> args = {});
    int32_t runInt(const std::string& name, std::vector<refhost::Arg> args = {});
    std::string runString(const std::string& name, std::vector<refhost::Arg> args);
    // The value of the integer constant the plugin registered under `name`, as a host program names it.
    int32_t constant(const std::string& name) const;
    // The name of the integer constant the plugin registered with this value, or the value in hex.
    std::string constantName(int32_t value, const std::string& prefix) const;

    refhost::Host& host() { return host_; }

private:
    refhost::Host& host_;
};

// Prepares the registered plugin on the current context; throws UsageError with the plugin's own words
// when it cannot work there.
void preparePlugin(refhost::Host& host);

}  // namespace shadercheck

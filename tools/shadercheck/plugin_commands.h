// The plugin as shadercheck drives it: loaded through the reference host, prepared on the current GL
// context, and its commands run by name, as a host program calls them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "refhost/reference_host.h"

namespace shadercheck {

// The messages a checked plugin writes, read back: the file KESTRANO_GLSL_LOG names, or one of the tool's own
// that it names for this process while it lives. A plugin that writes none leaves it empty.
class PluginLog {
public:
    PluginLog();
    ~PluginLog();
    PluginLog(const PluginLog&) = delete;
    PluginLog& operator=(const PluginLog&) = delete;

    // The whole lines written since the last call.
    std::vector<std::string> take();

private:
    std::string path_;
    bool own_ = false;       // the tool's file, removed at the end
    unsigned long long read_ = 0;  // bytes of it already taken
};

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
    // What the plugin said since the last call: a checked plugin's messages, one line each.
    std::vector<std::string> pluginMessages() { return log_.take(); }

private:
    refhost::Host& host_;
    PluginLog log_;
};

// Prepares the registered plugin on the current context; throws UsageError with the plugin's own words
// when it cannot work there.
void preparePlugin(refhost::Host& host);

}  // namespace shadercheck

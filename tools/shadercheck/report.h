// The report shadercheck prints: plain text for people, JSON for scripts.
#pragma once

#include <iosfwd>
#include <string>

#include "check.h"
#include "reference_host.h"

namespace shadercheck {

struct PluginFacts {
    std::string library;
    int stringConstants = 0;
    int intConstants = 0;
    int commands = 0;
    int commandNames = 0;
    std::string renderer;
};

// What the plugin registered, and the GL of the current context.
PluginFacts describePlugin(const std::string& library, const refhost::Registry& registry);

// `png` names the frame written, if any.
void printReport(std::ostream& out, bool json, const PluginFacts& plugin, const ProgramReport& report,
                 const std::string& png);

}  // namespace shadercheck

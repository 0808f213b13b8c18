// The report shadercheck prints: plain text for people, JSON for scripts.
#pragma once

#include <iosfwd>
#include <string>

#include "check.h"

namespace shadercheck {

struct PluginFacts {
    std::string library;
    int stringConstants = 0;
    int intConstants = 0;
    int commands = 0;
    int commandNames = 0;
    std::string renderer;
};

void printText(std::ostream& out, const PluginFacts& plugin, const ProgramReport& report, const std::string& png);
void printJson(std::ostream& out, const PluginFacts& plugin, const ProgramReport& report, const std::string& png);

}  // namespace shadercheck

// The report shadercheck prints: plain text for people, JSON for scripts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "check.h"
#include "refhost/reference_host.h"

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

// Everything one report says.
struct ReportContents {
    const PluginFacts& plugin;
    const ProgramReport& program;
    const std::vector<std::string>& warnings;
    std::string png;  // the frame written, if any
};

void printReport(std::ostream& out, bool json, const ReportContents& contents);

// The stages' and the program's messages, each where it points to, in the order of the full report.
void printDiagnostics(std::ostream& out, const ProgramReport& program);

// One line each: "warning  ...".
void printWarnings(std::ostream& out, const std::vector<std::string>& warnings);

}  // namespace shadercheck

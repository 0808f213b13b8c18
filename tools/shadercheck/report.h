// The report shadercheck prints: plain text for people, JSON for scripts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "check.h"
#include "scene.h"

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

struct PassReport {
    std::string name;
    const ProgramReport* program;  // its last load
};

// A PNG the run wrote: the frame, or a pass's last frame.
struct WrittenPicture {
    std::string file;
    std::string pass;  // empty for the frame
};

// Everything one report says.
struct ReportContents {
    const PluginFacts& plugin;
    const ProgramReport& program;  // the main pair's last load
    std::vector<PassReport> passes;
    std::vector<TextureUnit> units;
    std::string passFormat;        // empty without passes
    std::vector<std::string> warnings;
    std::vector<WrittenPicture> pictures;
    std::vector<std::string> pluginMessages;  // what a checked plugin said, one line each
    const Effect* effect = nullptr;  // what the passes are, when they are an effect's
};

// What the scene holds now: the main pair's and every pass's last load, the texture units.
ReportContents sceneReport(const PluginFacts& plugin, const Scene& scene);

void printReport(std::ostream& out, bool json, const ReportContents& contents);

// The stages' and the program's messages, each where it points to, in the order of the full report.
void printDiagnostics(std::ostream& out, const ProgramReport& program);
// A pass's name and file and whether it works, then its messages (the main pair's vertex shader is reported
// with the pair).
void printPassStatus(std::ostream& out, const PassReport& pass);

// One line each: "warning  ...".
void printWarnings(std::ostream& out, const std::vector<std::string>& warnings);

// "plugin messages (N)", then one line each, indented; nothing when there are none.
void printPluginMessages(std::ostream& out, const std::vector<std::string>& messages);

// One line each: "frame    FILE", "frame    FILE (pass NAME)".
void printPictures(std::ostream& out, const std::vector<WrittenPicture>& pictures);

}  // namespace shadercheck

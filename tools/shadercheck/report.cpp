#include "report.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <set>

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

namespace shadercheck {
namespace {

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

void printLog(std::ostream& out, const std::string& log) {
    if (log.empty()) return;
    std::string::size_type start = 0;
    while (start < log.size()) {
        const std::string::size_type end = std::min(log.find('\n', start), log.size());
        out << "    | " << log.substr(start, end - start) << "\n";
        start = end + 1;
    }
}

void printTable(std::ostream& out, const char* title, const std::vector<ActiveVariable>& variables) {
    out << title << " (" << variables.size() << ")\n";
    if (variables.empty()) return;
    size_t nameWidth = 4;
    for (const ActiveVariable& v : variables) nameWidth = std::max(nameWidth, v.name.size());
    const int width = static_cast<int>(nameWidth) + 2;
    out << "  " << std::left << std::setw(width) << "name" << std::setw(22) << "type" << std::setw(6) << "size"
        << "location\n";
    for (const ActiveVariable& v : variables)
        out << "  " << std::left << std::setw(width) << v.name << std::setw(22) << v.typeName << std::setw(6)
            << v.size << v.location << "\n";
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

void jsonStage(std::ostream& out, const char* key, const StageReport& stage) {
    out << "  " << jsonString(key) << ": {\"file\": " << jsonString(stage.file)
        << ", \"compiled\": " << (stage.compiled ? "true" : "false") << ", \"log\": " << jsonString(stage.log)
        << "},\n";
}

void jsonVariables(std::ostream& out, const char* key, const std::vector<ActiveVariable>& variables, bool last) {
    out << "  " << jsonString(key) << ": [";
    for (size_t i = 0; i < variables.size(); ++i) {
        const ActiveVariable& v = variables[i];
        out << (i ? ",\n    " : "\n    ") << "{\"name\": " << jsonString(v.name)
            << ", \"type\": " << jsonString(v.typeName) << ", \"size\": " << v.size
            << ", \"location\": " << v.location << "}";
    }
    out << (variables.empty() ? "]" : "\n  ]") << (last ? "\n" : ",\n");
}

void printText(std::ostream& out, const PluginFacts& plugin, const ProgramReport& report, const std::string& png) {
    out << "plugin   " << plugin.library << ": " << plugin.stringConstants << " string constant, "
        << plugin.intConstants << " integer constants, " << plugin.commands << " commands (" << plugin.commandNames
        << " names)\n";
    out << "GL       " << plugin.renderer << "\n";
    for (const StageReport* stage : {&report.vertex, &report.fragment}) {
        out << (stage == &report.vertex ? "vertex   " : "fragment ") << stage->file << ": compiled "
            << yesNo(stage->compiled) << "\n";
        printLog(out, stage->log);
    }
    out << "program  linked " << yesNo(report.linked) << ", " << report.attachedShaders << " shaders attached";
    if (report.linked) out << ", validated " << yesNo(report.validated);
    out << "\n";
    printLog(out, report.linkLog);
    if (!report.linked) return;
    printTable(out, "uniforms", report.uniforms);
    printTable(out, "attributes", report.attributes);
    if (!png.empty()) out << "frame    " << png << "\n";
}

void printJson(std::ostream& out, const PluginFacts& plugin, const ProgramReport& report, const std::string& png) {
    out << "{\n  \"plugin\": {\"library\": " << jsonString(plugin.library)
        << ", \"string_constants\": " << plugin.stringConstants << ", \"int_constants\": " << plugin.intConstants
        << ", \"commands\": " << plugin.commands << ", \"command_names\": " << plugin.commandNames
        << ", \"renderer\": " << jsonString(plugin.renderer) << "},\n";
    jsonStage(out, "vertex", report.vertex);
    jsonStage(out, "fragment", report.fragment);
    out << "  \"linked\": " << (report.linked ? "true" : "false") << ",\n  \"link_log\": " << jsonString(report.linkLog)
        << ",\n  \"validated\": " << (report.validated ? "true" : "false")
        << ",\n  \"attached_shaders\": " << report.attachedShaders << ",\n";
    jsonVariables(out, "uniforms", report.uniforms, false);
    jsonVariables(out, "attributes", report.attributes, false);
    out << "  \"png\": " << (png.empty() ? "null" : jsonString(png)) << "\n}\n";
}

}  // namespace

PluginFacts describePlugin(const std::string& library, const refhost::Registry& registry) {
    PluginFacts facts;
    facts.library = library;
    std::set<std::string> names;
    for (const refhost::RegistryEvent& event : registry.events()) {
        if (event.op == refhost::RegistryOp::AddStringConstant) ++facts.stringConstants;
        if (event.op == refhost::RegistryOp::AddIntConstant) ++facts.intConstants;
    }
    for (const refhost::CommandSpec& command : registry.commands()) names.insert(command.name);
    facts.commands = static_cast<int>(registry.commands().size());
    facts.commandNames = static_cast<int>(names.size());
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    facts.renderer = std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
    return facts;
}

void printReport(std::ostream& out, bool json, const PluginFacts& plugin, const ProgramReport& report,
                 const std::string& png) {
    if (json) printJson(out, plugin, report, png);
    else printText(out, plugin, report, png);
}

}  // namespace shadercheck

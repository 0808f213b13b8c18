/*
 * Turns the results of loading programs into the reports of the check and the preview: a text
 * layout to be read and a JSON document for tools. printReport picks printText or printJson, and
 * both read the same ReportContents that sceneReport builds from a Scene, with the main program
 * first and the scene's earlier programs as passes. A CommonOnce lives for the length of one
 * report, so a message from an effect's Common code is shown once however many passes compile that
 * code. describePlugin counts the registry's constants and commands and asks GL for its renderer
 * and version, so a GL context must be current when it runs.
 */
#include "report.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <set>

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>
#include <nlohmann/json.hpp>

namespace shadercheck {
namespace {

using Json = nlohmann::ordered_json;

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

// Only the main vertex stage, and only when it is built in, gets a description in place of its
// file; the test compares addresses, so it must be given the program's own member. With handsOn
// {"uv", "fragCoord"} and byType "uv" it gives "built in (covers the frame; hands the texture
// coordinate on as uv, its one vec2 input, fragCoord)".
std::string stageName(const ProgramReport& program, const StageReport& stage) {
    if (&stage != &program.vertex || !program.builtInVertex) return stage.file;
    std::string name = "built in (covers the frame";
    const std::vector<std::string>& handsOn = program.builtIn.handsOn;
    for (size_t i = 0; i < handsOn.size(); ++i) {
        name += (i == 0 ? "; hands the texture coordinate on as " : ", ") + handsOn[i];
        if (handsOn[i] == program.builtIn.byType) name += ", its one vec2 input";
    }
    return name + ")";
}

// An effect's Common code is compiled into every pass: each of its messages is reported once.
class CommonOnce {
public:
    // A null effect, or one without Common code, leaves common_ empty, and then first() lets every
    // message through.
    explicit CommonOnce(const Effect* effect) : common_(effect ? effect->commonLabel : std::string()) {}
    bool first(const Diagnostic& d) {
        if (common_.empty() || d.file != common_) return true;
        // The key joins line, column, severity and message; set::insert returns false in second
        // for a key already held, so a repeat of a Common message is dropped.
        return seen_.insert(std::to_string(d.line) + ":" + std::to_string(d.column) + d.severity + d.message).second;
    }

private:
    std::string common_;
    std::set<std::string> seen_;
};

// Without a CommonOnce, every diagnostic in the list is printed.
void printDiagnosticList(std::ostream& out, const std::vector<Diagnostic>& diagnostics, CommonOnce* once = nullptr) {
    for (const Diagnostic& diagnostic : diagnostics)
        if (once == nullptr || once->first(diagnostic)) printDiagnostic(out, diagnostic);
}

// Only the pass's fragment stage and its messages; the pass's link line and tables come from
// printProgramTables.
void printPass(std::ostream& out, const PassReport& pass, CommonOnce* once) {
    out << "pass     " << pass.name << ": " << pass.program->fragment.file << ": compiled "
        << yesNo(pass.program->fragment.compiled) << "\n";
    printDiagnosticList(out, pass.program->fragment.diagnostics, once);
}

void printTable(std::ostream& out, const char* title, const std::vector<ActiveVariable>& variables) {
    out << title << " (" << variables.size() << ")\n";
    if (variables.empty()) return;
    // The name column is as wide as the longest name, at least the 4 of "name", plus two spaces:
    // names "u" and "iResolution" give 13.
    size_t nameWidth = 4;
    for (const ActiveVariable& v : variables) nameWidth = std::max(nameWidth, v.name.size());
    const int width = static_cast<int>(nameWidth) + 2;
    out << "  " << std::left << std::setw(width) << "name" << std::setw(22) << "type" << std::setw(6) << "size"
        << "location\n";
    for (const ActiveVariable& v : variables)
        out << "  " << std::left << std::setw(width) << v.name << std::setw(22) << v.typeName << std::setw(6)
            << v.size << v.location << "\n";
}

void printProgramTables(std::ostream& out, const ProgramReport& program) {
    // Link messages are always listed, but the validated flag and the tables only for a program
    // that linked.
    out << "program  linked " << yesNo(program.linked) << ", " << program.attachedShaders << " shaders attached";
    if (program.linked) out << ", validated " << yesNo(program.validated);
    out << "\n";
    printDiagnosticList(out, program.linkDiagnostics);
    if (!program.linked) return;
    printTable(out, "uniforms", program.uniforms);
    printTable(out, "attributes", program.attributes);
}

// "Common, Buffer A, Image"
std::string effectParts(const Effect& effect) {
    // An effect without Common code starts with its first pass, so no comma leads the list.
    std::string parts = effect.commonLabel.empty() ? "" : "Common";
    for (const EffectPass& pass : effect.passes) parts += (parts.empty() ? "" : ", ") + pass.name;
    return parts;
}

// What each pass reads: a table of the passes' channels.
void printChannels(std::ostream& out, const std::vector<TextureUnit>& units) {
    // The pass column grows to the longest pass name, at least the 4 of its heading "pass".
    out << "channels (" << units.size() << ")\n";
    size_t passWidth = 4;
    for (const TextureUnit& unit : units) passWidth = std::max(passWidth, unit.pass.size());
    const int width = static_cast<int>(passWidth) + 2;
    out << "  " << std::left << std::setw(width) << "pass" << std::setw(11) << "channel" << "reads\n";
    for (const TextureUnit& unit : units)
        out << "  " << std::left << std::setw(width) << unit.pass << std::setw(11) << unit.sampler << unit.source
            << "\n";
}

void printText(std::ostream& out, const ReportContents& contents) {
    const PluginFacts& plugin = contents.plugin;
    const ProgramReport& program = contents.program;
    out << "plugin   " << plugin.library << ": " << plugin.stringConstants << " string constant, "
        << plugin.intConstants << " integer constants, " << plugin.commands << " commands (" << plugin.commandNames
        << " names)\n";
    out << "GL       " << plugin.renderer << "\n";
    // One CommonOnce serves the main stages and every pass, so a Common message met in the main
    // fragment shader and again in a pass is printed the first time only.
    CommonOnce once(contents.effect);
    if (contents.effect != nullptr)
        out << "effect   " << contents.effect->source
            << (contents.effect->title.empty() ? "" : " (" + contents.effect->title + ")") << ": "
            << effectParts(*contents.effect)
            << "; each pass's mainImage compiled in the site's header (GLSL ES 3.00) and footer\n";
    // The stage's address chooses its label, so the vertex stage is always listed before the
    // fragment stage.
    for (const StageReport* stage : {&program.vertex, &program.fragment}) {
        out << (stage == &program.vertex ? "vertex   " : "fragment ") << stageName(program, *stage) << ": compiled "
            << yesNo(stage->compiled) << "\n";
        printDiagnosticList(out, stage->diagnostics, &once);
    }
    printProgramTables(out, program);
    for (const PassReport& pass : contents.passes) {
        printPass(out, pass, &once);
        printProgramTables(out, *pass.program);
    }
    // With an effect the units are shown per pass as channels; without one, as texture units whose
    // sampler column is at least the 7 of "sampler".
    if (contents.effect != nullptr) {
        if (!contents.units.empty()) printChannels(out, contents.units);
    } else if (!contents.units.empty()) {
        out << "textures (" << contents.units.size() << ")\n";
        size_t nameWidth = 7;
        for (const TextureUnit& unit : contents.units) nameWidth = std::max(nameWidth, unit.sampler.size());
        out << "  unit  " << std::left << std::setw(static_cast<int>(nameWidth) + 2) << "sampler" << "from\n";
        for (const TextureUnit& unit : contents.units)
            out << "  " << std::left << std::setw(6) << unit.unit << std::setw(static_cast<int>(nameWidth) + 2)
                << unit.sampler << unit.source << "\n";
    }
    // The closing sections come after every table: warnings, then the plugin's messages, then the
    // pictures written.
    printWarnings(out, contents.warnings);
    printPluginMessages(out, contents.pluginMessages);
    printPictures(out, contents.pictures);
}

Json stageJson(const ProgramReport& program, const StageReport& stage) {
    // A built-in vertex stage has a null file and lists the names it hands on instead.
    const bool builtIn = &stage == &program.vertex && program.builtInVertex;
    Json json = {{"file", builtIn ? Json(nullptr) : Json(stage.file)}, {"built_in", builtIn}};
    if (builtIn) json["hands_on"] = program.builtIn.handsOn;
    // The key effect_pass appears only when it is true; tools must read its absence as false.
    if (stage.effectPass) json["effect_pass"] = true;
    json["compiled"] = stage.compiled;
    json["log"] = stage.log;
    return json;
}

Json variablesJson(const std::vector<ActiveVariable>& variables) {
    Json list = Json::array();
    for (const ActiveVariable& v : variables)
        list.push_back({{"name", v.name}, {"type", v.typeName}, {"size", v.size}, {"location", v.location}});
    return list;
}

// A pass's vertex shader is the main pair's, whose messages are there already.
void addDiagnostics(Json& into, const ProgramReport& program, bool withVertex, CommonOnce& once) {
    // The lists are taken in the order vertex, fragment, link; withVertex false skips the vertex
    // list, which printJson does for every pass.
    for (const std::vector<Diagnostic>* list :
         {&program.vertex.diagnostics, &program.fragment.diagnostics, &program.linkDiagnostics})
        if (withVertex || list != &program.vertex.diagnostics)
            for (const Diagnostic& diagnostic : *list)
                if (once.first(diagnostic)) into.push_back(diagnosticJson(diagnostic));
}

void printJson(std::ostream& out, const ReportContents& contents) {
    const PluginFacts& plugin = contents.plugin;
    const ProgramReport& program = contents.program;
    Json diagnostics = Json::array();
    CommonOnce once(contents.effect);
    // Every program's messages go into one flat array: the main program's with its vertex stage,
    // then each pass's without, all through the same CommonOnce.
    addDiagnostics(diagnostics, program, true, once);
    Json passes = Json::array();
    for (const PassReport& pass : contents.passes) {
        const ProgramReport& p = *pass.program;
        passes.push_back({{"name", pass.name},
                          {"fragment", stageJson(p, p.fragment)},
                          {"linked", p.linked},
                          {"link_log", p.linkLog},
                          {"validated", p.validated},
                          {"uniforms", variablesJson(p.uniforms)}});
        addDiagnostics(diagnostics, p, false, once);
    }
    Json png = nullptr, passPngs = Json::object();
    for (const WrittenPicture& picture : contents.pictures) {
        // A picture with no pass name is the main frame and fills png; the others are keyed by
        // pass, and a later picture under the same key replaces an earlier one.
        if (picture.pass.empty()) png = picture.file;
        else passPngs[picture.pass] = picture.file;
    }
    Json units = Json::array();
    for (const TextureUnit& unit : contents.units) {
        Json entry = {{"unit", unit.unit}, {"sampler", unit.sampler}, {"from", unit.source}};
        if (!unit.pass.empty()) entry["pass"] = unit.pass;
        units.push_back(entry);
    }
    Json effect = nullptr;
    if (contents.effect != nullptr) {
        // This list describes the effect's parts, each name with its code label; the report's
        // top-level passes hold the loaded programs.
        Json passes = Json::array();
        for (const EffectPass& pass : contents.effect->passes)
            passes.push_back({{"name", pass.name}, {"code", pass.label}});
        effect = {{"source", contents.effect->source},
                  {"title", contents.effect->title.empty() ? Json(nullptr) : Json(contents.effect->title)},
                  {"common", contents.effect->commonLabel.empty() ? Json(nullptr) : Json(contents.effect->commonLabel)},
                  {"passes", passes}};
    }
    // ordered_json keeps keys in the order they are inserted, so the document's keys appear
    // exactly as listed here.
    const Json report = {
        {"effect", effect},
        {"plugin",
         {{"library", plugin.library},
          {"string_constants", plugin.stringConstants},
          {"int_constants", plugin.intConstants},
          {"commands", plugin.commands},
          {"command_names", plugin.commandNames},
          {"renderer", plugin.renderer}}},
        {"vertex", stageJson(program, program.vertex)},
        {"fragment", stageJson(program, program.fragment)},
        {"linked", program.linked},
        {"link_log", program.linkLog},
        {"validated", program.validated},
        {"attached_shaders", program.attachedShaders},
        {"uniforms", variablesJson(program.uniforms)},
        {"attributes", variablesJson(program.attributes)},
        {"passes", passes},
        {"pass_format", contents.passFormat.empty() ? Json(nullptr) : Json(contents.passFormat)},
        {"textures", units},
        {"diagnostics", diagnostics},
        {"warnings", contents.warnings},
        {"plugin_messages", contents.pluginMessages},
        {"png", png},
        {"pass_pngs", passPngs},
    };
    // Text that is not UTF-8 (a log in the system's code page) is written with replacement characters.
    out << report.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

}  // namespace

PluginFacts describePlugin(const std::string& library, const refhost::Registry& registry) {
    PluginFacts facts;
    facts.library = library;
    std::set<std::string> names;
    // The constants are counted from the registry's recorded add events, one per event.
    for (const refhost::RegistryEvent& event : registry.events()) {
        if (event.op == refhost::RegistryOp::AddStringConstant) ++facts.stringConstants;
        if (event.op == refhost::RegistryOp::AddIntConstant) ++facts.intConstants;
    }
    for (const refhost::CommandSpec& command : registry.commands()) names.insert(command.name);
    // commands counts every spec and commandNames the distinct names, so three specs under two
    // names give 3 and 2.
    facts.commands = static_cast<int>(registry.commands().size());
    facts.commandNames = static_cast<int>(names.size());
    // glGetString returns null when it cannot answer, for one when no context is current; "?" is
    // printed in place of each missing part.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    facts.renderer = std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
    return facts;
}

void printReport(std::ostream& out, bool json, const ReportContents& contents) {
    if (json) printJson(out, contents);
    else printText(out, contents);
}

// No CommonOnce here: every message of the vertex stage, the fragment stage and the link is
// printed, in that order.
void printDiagnostics(std::ostream& out, const ProgramReport& program) {
    printDiagnosticList(out, program.vertex.diagnostics);
    printDiagnosticList(out, program.fragment.diagnostics);
    printDiagnosticList(out, program.linkDiagnostics);
}

void printWarnings(std::ostream& out, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) out << "warning  " << warning << "\n";
}

void printPluginMessages(std::ostream& out, const std::vector<std::string>& messages) {
    if (messages.empty()) return;
    out << "plugin messages (" << messages.size() << ")\n";
    for (const std::string& message : messages) out << "  " << message << "\n";
}

void printPictures(std::ostream& out, const std::vector<WrittenPicture>& pictures) {
    for (const WrittenPicture& picture : pictures)
        out << "frame    " << picture.file << (picture.pass.empty() ? "" : " (pass " + picture.pass + ")") << "\n";
}

// A null CommonOnce prints all of the pass's messages.
void printPassStatus(std::ostream& out, const PassReport& pass) {
    printPass(out, pass, nullptr);
}

ReportContents sceneReport(const PluginFacts& plugin, const Scene& scene) {
    // The main program's last load is dereferenced, so it must have been loaded; the other fields
    // of the brace list start empty.
    ReportContents contents{plugin, *scene.lastLoad(scene.mainProgram()), {}, scene.units(), scene.passFormat(), {}, {}};
    // The programs before mainProgram are the passes, taken in index order, each entry holding the
    // pointer that lastLoad returns.
    for (size_t program = 0; program < scene.mainProgram(); ++program)
        contents.passes.push_back({scene.passName(program), scene.lastLoad(program)});
    contents.effect = scene.effect();
    return contents;
}

}  // namespace shadercheck

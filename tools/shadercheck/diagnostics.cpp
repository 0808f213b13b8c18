#include "diagnostics.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <regex>

namespace shadercheck {
namespace {

// One log line in a known driver form, its place as the driver numbers it.
struct DriverMessage {
    int sourceString = 0;
    int line = 0;
    int column = 0;           // Mesa's, counted on its preprocessed line; 0 for the forms without one
    std::string severity;
    std::string message;
    // Mesa continues a message on lines of their own, at the same place, indented: "candidates are:".
    bool continuation = false;
};

int number(const std::ssub_match& match) {
    return std::atoi(match.str().c_str());
}

// "error: text" -> error, "text"; "preprocessor error: text" keeps its words; no such word: a note.
void splitSeverity(const std::string& rest, DriverMessage& into) {
    for (const char* severity : {"error", "warning"}) {
        const std::string prefix = std::string(severity) + ":";
        if (rest.compare(0, prefix.size(), prefix) == 0) {
            const size_t start = rest.find_first_not_of(' ', prefix.size());
            into.severity = severity;
            into.message = start == std::string::npos ? std::string() : rest.substr(start);
            into.continuation = start != std::string::npos && start > prefix.size() + 1;
            return;
        }
    }
    const std::string head = rest.substr(0, rest.find(':'));
    into.severity = head.find("error") != std::string::npos     ? "error"
                    : head.find("warning") != std::string::npos ? "warning"
                                                                : "note";
    into.message = rest;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<DriverMessage> readDriverForm(const std::string& line) {
    // Mesa: 0:13(2): error: `colour' undeclared
    static const std::regex mesa(R"(^\s*(\d+):(\d+)\((\d+)\):\s*(.*)$)");
    // The reference compiler and the drivers that follow it: ERROR: 0:13: 'colour' : undeclared identifier
    static const std::regex prefixed(R"(^\s*(ERROR|WARNING|error|warning):\s*(\d+):(\d+):\s*(.*)$)");
    // NVIDIA's: 0(13) : error C1008: undefined variable "colour"
    static const std::regex parenthesised(R"(^\s*(\d+)\((\d+)\)\s*:\s*((?:fatal )?error|warning)\s*(\w*)\s*:\s*(.*)$)");
    std::smatch match;
    DriverMessage message;
    if (std::regex_match(line, match, mesa)) {
        message.sourceString = number(match[1]);
        message.line = number(match[2]);
        message.column = number(match[3]);
        splitSeverity(match[4].str(), message);
    } else if (std::regex_match(line, match, prefixed)) {
        message.severity = lowered(match[1].str());
        message.sourceString = number(match[2]);
        message.line = number(match[3]);
        message.message = match[4].str();
    } else if (std::regex_match(line, match, parenthesised)) {
        message.sourceString = number(match[1]);
        message.line = number(match[2]);
        message.severity = match[3].str() == "warning" ? "warning" : "error";
        message.message = match[4].length() > 0 ? match[4].str() + ": " + match[5].str() : match[5].str();
    } else {
        return std::nullopt;
    }
    if (message.line < 1) return std::nullopt;
    return message;
}

// A message of no known form keeps its words; its severity is a guess from them.
Diagnostic unknownForm(const std::string& line, const std::string& file) {
    DriverMessage guess;
    splitSeverity(line, guess);
    Diagnostic diagnostic;
    diagnostic.file = file;
    diagnostic.severity = guess.severity;
    diagnostic.message = line;
    return diagnostic;
}

// The log's lines, without blank ones and without the CR some drivers end them with.
std::vector<std::string> logLines(const std::string& log) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<Diagnostic> readCompileLog(const std::string& log, const std::string& file, const ShaderText& text) {
    std::vector<Diagnostic> diagnostics;
    for (const std::string& line : logLines(log)) {
        const std::optional<DriverMessage> message = readDriverForm(line);
        if (!message) {
            diagnostics.push_back(unknownForm(line, file));
            continue;
        }
        Diagnostic diagnostic;
        diagnostic.file = file;
        diagnostic.severity = message->severity;
        diagnostic.message = message->message;
        const TextPlace place = message->column > 0
                                    ? text.mesaPlace(message->sourceString, message->line, message->column)
                                    : text.lineOf(message->sourceString, message->line);
        if (message->continuation) diagnostic.severity = "note";
        if (place.line > 0) {
            diagnostic.line = place.line;
            diagnostic.column = place.column;
            // A continuation stands under the message it continues, which showed the line already.
            if (!message->continuation) diagnostic.sourceLine = text.lineText(place.line);
        } else {
            // A line the text does not have (past its end, or numbered by a #line we cannot follow).
            diagnostic.line = message->line;
            diagnostic.column = message->column;
        }
        diagnostics.push_back(diagnostic);
    }
    return diagnostics;
}

std::vector<Diagnostic> readLinkLog(const std::string& log) {
    std::vector<Diagnostic> diagnostics;
    for (const std::string& line : logLines(log)) diagnostics.push_back(unknownForm(line, std::string()));
    return diagnostics;
}

void printDiagnostic(std::ostream& out, const Diagnostic& diagnostic) {
    if (diagnostic.line == 0) {
        out << diagnostic.message << "\n";
        return;
    }
    out << diagnostic.file << ":" << diagnostic.line;
    if (diagnostic.column > 0) out << ":" << diagnostic.column;
    out << ": " << diagnostic.severity << ": " << diagnostic.message << "\n";
    if (diagnostic.sourceLine.empty()) return;
    const std::string number = std::to_string(diagnostic.line);
    const std::string gutter = std::string(number.size() < 5 ? 5 - number.size() : 0, ' ');
    out << gutter << number << " | " << diagnostic.sourceLine << "\n";
    if (diagnostic.column < 1) return;
    // Tabs stay tabs, so that the caret stands under the column however wide the terminal shows them.
    std::string under;
    for (int i = 0; i + 1 < diagnostic.column; ++i) {
        const bool tab = static_cast<size_t>(i) < diagnostic.sourceLine.size() && diagnostic.sourceLine[i] == '\t';
        under += tab ? '\t' : ' ';
    }
    out << std::string(gutter.size() + number.size(), ' ') << " | " << under << "^\n";
}

nlohmann::ordered_json diagnosticJson(const Diagnostic& diagnostic) {
    using Json = nlohmann::ordered_json;
    auto orNull = [](int value) { return value > 0 ? Json(value) : Json(nullptr); };
    return {{"file", diagnostic.file.empty() ? Json(nullptr) : Json(diagnostic.file)},
            {"line", orNull(diagnostic.line)},
            {"column", orNull(diagnostic.column)},
            {"severity", diagnostic.severity},
            {"message", diagnostic.message}};
}

}  // namespace shadercheck

#include "diagnostics.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <optional>
#include <ostream>

namespace shadercheck {
namespace {

// One log line in a known driver form, its place as the driver numbers it.
struct DriverMessage {
    LogPlace place;           // Mesa's column counted on its preprocessed line; 0 for the forms without one
    std::string severity;
    std::string message;
    // Mesa continues a message on lines of their own, at the same place, indented: "candidates are:".
    bool continuation = false;
};

// Reads a log line left to right. Drivers' logs may hold anything, lines of megabytes and numbers of any
// length included: numbers stop growing at the largest int.
class LineReader {
public:
    explicit LineReader(const std::string& line) : line_(line) {}

    void blanks() {
        while (at_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[at_]))) ++at_;
    }
    bool take(const char* literal) {
        const size_t length = std::strlen(literal);
        if (line_.compare(at_, length, literal) != 0) return false;
        at_ += length;
        return true;
    }
    bool number(int& value) {
        const size_t start = at_;
        long long read = 0;
        for (; at_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[at_])); ++at_)
            read = std::min<long long>(read * 10 + (line_[at_] - '0'), INT_MAX);
        value = static_cast<int>(read);
        return at_ > start;
    }
    std::string word() {
        const size_t start = at_;
        while (at_ < line_.size() && (std::isalnum(static_cast<unsigned char>(line_[at_])) || line_[at_] == '_')) ++at_;
        return line_.substr(start, at_ - start);
    }
    std::string rest() const { return line_.substr(at_); }

private:
    const std::string& line_;
    size_t at_ = 0;
};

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

// Mesa: 0:13(2): error: `colour' undeclared. Its preprocessor's messages ("preprocessor error: ...") count
// lines and columns as written; its compiler's, on the preprocessor's output.
bool readMesaForm(const std::string& line, DriverMessage& message) {
    LineReader reader(line);
    LogPlace& place = message.place;
    reader.blanks();
    if (!(reader.number(place.sourceString) && reader.take(":") && reader.number(place.line) && reader.take("(") &&
          reader.number(place.column) && reader.take("):")))
        return false;
    reader.blanks();
    const std::string rest = reader.rest();
    place.numbering = rest.compare(0, 13, "preprocessor ") == 0 ? Numbering::MesaPreprocessor : Numbering::MesaCompiler;
    splitSeverity(rest, message);
    return true;
}

// The reference compiler and the drivers that follow it: ERROR: 0:13: 'colour' : undeclared identifier
bool readPrefixedForm(const std::string& line, DriverMessage& message) {
    LineReader reader(line);
    reader.blanks();
    const std::string severity = reader.word();
    if (severity != "ERROR" && severity != "WARNING" && severity != "error" && severity != "warning") return false;
    if (!reader.take(":")) return false;
    reader.blanks();
    if (!(reader.number(message.place.sourceString) && reader.take(":") && reader.number(message.place.line) &&
          reader.take(":")))
        return false;
    reader.blanks();
    message.severity = severity == "ERROR" || severity == "error" ? "error" : "warning";
    message.message = reader.rest();
    return true;
}

// NVIDIA's: 0(13) : error C1008: undefined variable "colour"
bool readParenthesisedForm(const std::string& line, DriverMessage& message) {
    LineReader reader(line);
    reader.blanks();
    if (!(reader.number(message.place.sourceString) && reader.take("(") && reader.number(message.place.line) &&
          reader.take(")")))
        return false;
    reader.blanks();
    if (!reader.take(":")) return false;
    reader.blanks();
    const bool fatal = reader.take("fatal ");
    if (reader.take("error")) message.severity = "error";
    else if (!fatal && reader.take("warning")) message.severity = "warning";
    else return false;
    reader.blanks();
    const std::string code = reader.word();
    reader.blanks();
    if (!reader.take(":")) return false;
    reader.blanks();
    message.message = code.empty() ? reader.rest() : code + ": " + reader.rest();
    return true;
}

std::optional<DriverMessage> readDriverForm(const std::string& line) {
    DriverMessage message;
    if (!readMesaForm(line, message)) {
        message = DriverMessage{};
        if (!readPrefixedForm(line, message)) {
            message = DriverMessage{};
            if (!readParenthesisedForm(line, message)) return std::nullopt;
        }
    }
    if (message.place.line < 1) return std::nullopt;
    return message;
}

// The names a message quotes (`colour', 'colour', "colour"): the line it means holds them.
std::vector<std::string> quotedNames(const std::string& message) {
    std::vector<std::string> names;
    for (size_t open = 0; open < message.size(); ++open) {
        const char c = message[open];
        if (c != '`' && c != '\'' && c != '"') continue;
        const char close = c == '`' ? '\'' : c;
        size_t end = open + 1;
        while (end < message.size() && (std::isalnum(static_cast<unsigned char>(message[end])) || message[end] == '_'))
            ++end;
        if (end < message.size() && message[end] == close && end > open + 1 &&
            !std::isdigit(static_cast<unsigned char>(message[open + 1])))
            names.push_back(message.substr(open + 1, end - open - 1));
    }
    return names;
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

// Where a line that is a message itself ("error: ...", "0:3(1): error: ...") runs on into a second message,
// as Mesa's link log does ("...uncompiled/unspecialized shadererror: linking with ..."): the position of
// each severity word glued to the text before it.
std::vector<size_t> runTogether(const std::string& line) {
    std::vector<size_t> starts;
    DriverMessage first;
    splitSeverity(line, first);
    if (first.severity == "note" && !readDriverForm(line)) return starts;
    for (const char* word : {"error: ", "warning: "}) {
        for (size_t at = line.find(word, 1); at != std::string::npos; at = line.find(word, at + 1))
            if (!std::isspace(static_cast<unsigned char>(line[at - 1])) && line[at - 1] != ':') starts.push_back(at);
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

// The log's lines, without blank ones and without the CR some drivers end them with, each message on a
// line of its own.
std::vector<std::string> logLines(const std::string& log) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        size_t from = 0;
        for (const size_t next : runTogether(line)) {
            lines.push_back(line.substr(from, next - from));
            from = next;
        }
        if (from < line.size()) lines.push_back(line.substr(from));
        start = end + 1;
    }
    return lines;
}

Diagnostic note(const std::string& file, const TextPlace& place, const std::string& message, const ShaderText& text) {
    Diagnostic diagnostic;
    diagnostic.file = file;
    diagnostic.line = place.line;
    diagnostic.column = place.column;
    diagnostic.severity = "note";
    diagnostic.message = message;
    diagnostic.sourceLine = text.lineText(place.line);
    return diagnostic;
}

}  // namespace

std::vector<Diagnostic> readCompileLog(const std::string& log, const std::string& file, const ShaderText& text) {
    std::vector<Diagnostic> diagnostics;
    int previousLine = 0;  // a log follows the text: of the lines a number may mean, those from here on first
    for (const std::string& line : logLines(log)) {
        std::optional<DriverMessage> message = readDriverForm(line);
        if (!message) {
            diagnostics.push_back(unknownForm(line, file));
            continue;
        }
        message->place.names = quotedNames(message->message);
        const SourcePlace found = text.locate(message->place, previousLine);
        Diagnostic diagnostic;
        diagnostic.file = file;
        diagnostic.severity = message->continuation ? "note" : message->severity;
        diagnostic.message = message->message;
        if (found.place.line == 0) {
            // A line the text does not have (past its end, or numbered by a #line we cannot follow).
            diagnostic.line = message->place.line;
            diagnostic.column = message->place.column;
            diagnostics.push_back(diagnostic);
            continue;
        }
        previousLine = found.place.line;
        diagnostic.line = found.place.line;
        diagnostic.column = found.place.column;
        // A continuation stands under the message it continues, which showed the line and its macros already.
        if (message->continuation) {
            diagnostics.push_back(diagnostic);
            continue;
        }
        diagnostic.sourceLine = text.lineText(found.place.line);
        diagnostics.push_back(diagnostic);
        for (const ExpansionStep& step : found.expansions)
            diagnostics.push_back(note(file, step.place, "in the expansion of " + step.name, text));
        const bool syntaxError = message->message.compare(0, 12, "syntax error") == 0;
        if (message->place.numbering == Numbering::MesaCompiler && syntaxError) {
            const TextPlace end = text.semicolonMayBeMissing(found.place);
            if (end.line > 0) diagnostics.push_back(note(file, end, "the previous line may lack a `;`", text));
        }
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
    // A column past the line's end (a driver may say anything) puts the caret just after it.
    const size_t caret = std::min(static_cast<size_t>(diagnostic.column), diagnostic.sourceLine.size() + 1);
    std::string under;
    for (size_t i = 0; i + 1 < caret; ++i) {
        const bool tab = i < diagnostic.sourceLine.size() && diagnostic.sourceLine[i] == '\t';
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

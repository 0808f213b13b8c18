#include "shader_text.h"

#include <cctype>
#include <cstdlib>
#include <set>

namespace shadercheck {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

// The words of a line: identifiers and numbers whole, every other visible character alone.
void appendWords(const std::string& line, std::vector<std::string>& words) {
    for (size_t i = 0; i < line.size();) {
        if (isBlank(line[i])) {
            ++i;
        } else if (isWordCharacter(line[i])) {
            const size_t start = i;
            while (i < line.size() && isWordCharacter(line[i])) ++i;
            words.push_back(line.substr(start, i - start));
        } else {
            words.push_back(std::string(1, line[i++]));
        }
    }
}

// The words after '#' on a preprocessor line, or nothing when the line is not one.
std::vector<std::string> directive(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    std::vector<std::string> words;
    if (i < line.size() && line[i] == '#') appendWords(line.substr(i + 1), words);
    return words;
}

bool isNumber(const std::string& word) {
    return !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]));
}

// Reads the declarations of one statement that starts after `uniform`, `varying` or `in`: its type, then
// each declared name (array sizes and initialisers skipped). Returns the index past the statement.
size_t readStatement(const std::vector<std::string>& words, size_t i, std::vector<Declaration>& into) {
    static const std::set<std::string> kQualifiers = {"lowp", "mediump", "highp", "precise", "invariant",
                                                      "flat", "smooth", "noperspective", "centroid"};
    auto skipGroup = [&](size_t at, const char* open, const char* close) {
        int depth = 0;
        for (; at < words.size(); ++at) {
            if (words[at] == open) ++depth;
            if (words[at] == close && --depth == 0) return at + 1;
        }
        return at;
    };
    while (i < words.size() && (kQualifiers.count(words[i]) || words[i] == "layout")) {
        i = words[i] == "layout" ? skipGroup(i + 1, "(", ")") : i + 1;
    }
    if (i >= words.size()) return i;
    std::string type = words[i++];
    if (type == "struct") {
        if (i < words.size() && words[i] != "{") type = words[i++];
        i = skipGroup(i, "{", "}");
    } else if (i < words.size() && words[i] == "{") {
        i = skipGroup(i, "{", "}");  // an interface block: its members are not names of the outer level
    }
    while (i < words.size() && words[i] != ";") {
        if (isWordCharacter(words[i][0]) && !isNumber(words[i])) {
            into.push_back({type, words[i], 0});
            const bool sized = i + 3 < words.size() && words[i + 1] == "[" && isNumber(words[i + 2]) && words[i + 3] == "]";
            if (sized) into.back().arraySize = std::atoi(words[i + 2].c_str());
        }
        ++i;
        while (i < words.size() && words[i] != "," && words[i] != ";") {
            if (words[i] == "[") i = skipGroup(i, "[", "]");
            else if (words[i] == "(") i = skipGroup(i, "(", ")");
            else ++i;
        }
        if (i < words.size() && words[i] == ",") ++i;
    }
    return i;
}

}  // namespace

ShaderText::ShaderText(const std::string& text) : lines_(splitLines(text)) {
    facts_.resize(lines_.size());
    const std::vector<std::string> code = withoutComments();
    readVersion(code);
    numberLines(code);
    readDeclarations(code);
}

// The lines with every comment a blank, column for column. On the way, what Mesa's preprocessor leaves of
// each line and where each of its characters came from.
std::vector<std::string> ShaderText::withoutComments() {
    std::vector<std::string> code(lines_.size());
    bool inBlockComment = false, blankPending = false;
    size_t mesaLine = 0;
    TextPlace blankAt;
    for (size_t line = 0; line < lines_.size(); ++line) {
        if (!inBlockComment) {
            mesaLine = line;
            blankPending = false;
        }
        const std::string& source = lines_[line];
        for (size_t i = 0; i < source.size(); ++i) {
            const TextPlace here{static_cast<int>(line) + 1, static_cast<int>(i) + 1};
            if (inBlockComment) {
                if (source.compare(i, 2, "*/") == 0) {
                    inBlockComment = false;
                    code[line] += ' ';
                    ++i;
                }
                code[line] += ' ';
                continue;
            }
            if (source.compare(i, 2, "//") == 0) {
                code[line] += std::string(source.size() - i, ' ');
                if (!blankPending) blankAt = here;
                blankPending = true;
                break;
            }
            if (source.compare(i, 2, "/*") == 0 || isBlank(source[i])) {
                if (!blankPending) blankAt = here;
                blankPending = true;
                if (source[i] == '/') {
                    inBlockComment = true;
                    code[line] += ' ';
                    ++i;
                }
                code[line] += ' ';
                continue;
            }
            if (blankPending) facts_[mesaLine].mesa.push_back(blankAt);
            blankPending = false;
            facts_[mesaLine].mesa.push_back(here);
            code[line] += source[i];
        }
    }
    return code;
}

void ShaderText::readVersion(const std::vector<std::string>& code) {
    for (const std::string& line : code) {
        const std::vector<std::string> words = directive(line);
        if (words.size() < 2 || words[0] != "version") continue;
        version_.number = std::atoi(words[1].c_str());
        version_.es = version_.number == 100 || (words.size() > 2 && words[2] == "es");
        version_.line = line.substr(line.find_first_not_of(" \t"));
        while (!version_.line.empty() && isBlank(version_.line.back())) version_.line.pop_back();
        return;
    }
}

// GLSL before 3.30 numbers the line after "#line N" N + 1; GLSL 3.30 on and GLSL ES number it N.
void ShaderText::numberLines(const std::vector<std::string>& code) {
    const int afterLine = (version_.es || version_.number >= 330) ? 0 : 1;
    int sourceString = 0, number = 1;
    for (size_t line = 0; line < code.size(); ++line) {
        facts_[line].sourceString = sourceString;
        facts_[line].number = number++;
        const std::vector<std::string> words = directive(code[line]);
        if (words.size() >= 2 && words[0] == "line" && isNumber(words[1])) {
            number = std::atoi(words[1].c_str()) + afterLine;
            if (words.size() >= 3 && isNumber(words[2])) sourceString = std::atoi(words[2].c_str());
        }
    }
}

void ShaderText::readDeclarations(const std::vector<std::string>& code) {
    for (const std::string& line : code)
        if (directive(line).empty()) appendWords(line, words_);
    const bool inQualifiesInputs = version_.number >= 130 || (version_.es && version_.number >= 300);
    int depth = 0;
    for (size_t i = 0; i < words_.size();) {
        const std::string& word = words_[i++];
        if (word == "{" || word == "(") ++depth;
        else if (word == "}" || word == ")") --depth;
        else if (depth == 0 && word == "uniform") i = readStatement(words_, i, uniforms_);
        else if (depth == 0 && (word == "varying" || (word == "in" && inQualifiesInputs)))
            i = readStatement(words_, i, inputs_);
    }
}

bool ShaderText::mentions(const std::string& word) const {
    for (const std::string& w : words_)
        if (w == word) return true;
    return false;
}

int ShaderText::indexOf(int sourceString, int line) const {
    for (size_t i = 0; i < facts_.size(); ++i)
        if (facts_[i].sourceString == sourceString && facts_[i].number == line) return static_cast<int>(i);
    // Not every compiler keeps the source string number a #line gives.
    for (size_t i = 0; i < facts_.size(); ++i)
        if (facts_[i].number == line) return static_cast<int>(i);
    return -1;
}

TextPlace ShaderText::lineOf(int sourceString, int line) const {
    const int index = indexOf(sourceString, line);
    return index < 0 ? TextPlace{} : TextPlace{index + 1, 0};
}

TextPlace ShaderText::mesaPlace(int sourceString, int line, int column) const {
    const int index = indexOf(sourceString, line);
    if (index < 0) return TextPlace{};
    const std::vector<TextPlace>& from = facts_[static_cast<size_t>(index)].mesa;
    if (column < 1) return TextPlace{index + 1, 0};
    if (static_cast<size_t>(column) <= from.size()) return from[static_cast<size_t>(column) - 1];
    // Past the line's last character: as far past it in the text.
    if (from.empty()) return TextPlace{index + 1, column};
    const TextPlace last = from.back();
    return TextPlace{last.line, last.column + column - static_cast<int>(from.size())};
}

std::string ShaderText::lineText(int line) const {
    if (line < 1 || static_cast<size_t>(line) > lines_.size()) return std::string();
    return lines_[static_cast<size_t>(line) - 1];
}

}  // namespace shadercheck

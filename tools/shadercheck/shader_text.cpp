/*
 * Reads a shader's source for the checker: it splits the source into lines, blanks out comments
 * column for column, finds the #version line, runs the preprocessor and indexes the result under
 * three line numberings. From the words of the lines that are not directives it gathers the
 * file-level uniform and input declarations. locate() then maps a place named in a compiler or
 * preprocessor log back to the source. It picks among lines that share a number by chooseLine()'s
 * ranking and follows macro expansions through traced(). The constructor's order matters: the
 * version shapes preprocess() and readDeclarations(), and indexNumbers() needs the preprocessed
 * output.
 */
#include "shader_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>

namespace shadercheck {
namespace {

// '\r' and '\n' are not blanks here, so a carriage return becomes a word of its own.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::vector<std::string> splitLines(const std::string& text) {
    // It starts with one line so that empty text still has one, and a final newline adds no empty
    // line: "a\nb\n" gives two lines, while "" and "\n" each give one empty line.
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
    // A number with a point is split: "1.5" gives "1", "." and "5".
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
    // A line of only '#' yields no words and so counts as no directive.
    if (i < line.size() && line[i] == '#') appendWords(line.substr(i + 1), words);
    return words;
}

bool isNumber(const std::string& word) {
    return !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]));
}

// Reads the declarations of one statement that starts after `uniform`, `varying` or `in`: its type, then
// each declared name (array sizes and initialisers skipped). Returns the index past the statement.
size_t readStatement(const std::vector<std::string>& words, size_t i, std::vector<Declaration>& into) {
    // Qualifiers that may come before the type are skipped, and layout's parenthesised group is
    // skipped with it.
    static const std::set<std::string> kQualifiers = {"lowp", "mediump", "highp", "precise", "invariant",
                                                      "flat", "smooth", "noperspective", "centroid"};
    // Returns the index past the `close` that balances the group starting at `at`, or the end of
    // the words when the group never closes.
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
        // A named struct gives its name as the type, and its body is skipped: "struct L { vec3 c;
        // } lights[2];" declares lights of type L with size 2.
        if (i < words.size() && words[i] != "{") type = words[i++];
        i = skipGroup(i, "{", "}");
    } else if (i < words.size() && words[i] == "{") {
        i = skipGroup(i, "{", "}");  // an interface block: its members are not names of the outer level
    }
    // Each round reads one declarator: "float a[3], b = 1.0;" gives a with size 3 and b with size
    // 0. Only the first of several sizes counts, so "c[2][4]" records 2.
    while (i < words.size() && words[i] != ";") {
        if (isWordCharacter(words[i][0]) && !isNumber(words[i])) {
            into.push_back({type, words[i], 0});
            const bool sized = i + 3 < words.size() && words[i + 1] == "[" && isNumber(words[i + 2]) && words[i + 3] == "]";
            // At most nine digits are read, which keeps atoi within int.
            if (sized) into.back().arraySize = std::atoi(words[i + 2].substr(0, 9).c_str());
        }
        ++i;
        // Sizes and initialisers are skipped as whole groups, so the comma inside "vec2(1, 2)"
        // does not start a new name.
        while (i < words.size() && words[i] != "," && words[i] != ";") {
            if (words[i] == "[") i = skipGroup(i, "[", "]");
            else if (words[i] == "(") i = skipGroup(i, "(", ")");
            else ++i;
        }
        if (i < words.size() && words[i] == ",") ++i;
    }
    // The index is left on the ';', which the caller then reads as a word with no effect.
    return i;
}

// Whether `text` holds the word `name` at `at`.
bool wordAt(const std::string& text, size_t at, const std::string& name) {
    // Both ends must border a character outside a word or the text's edge: "pos" is a word in
    // "a+pos" but not in "position".
    return at < text.size() && text.compare(at, name.size(), name) == 0 &&
           (at + name.size() >= text.size() || !isWordCharacter(text[at + name.size()])) &&
           (at == 0 || !isWordCharacter(text[at - 1]));
}

// Whether `text` holds `name` as a whole word.
bool holdsWord(const std::string& text, const std::string& name) {
    // Every occurrence is tried, because the first may sit inside a longer word.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
        if (wordAt(text, at, name)) return true;
    return false;
}

bool hasCode(const std::string& text) {
    // '\r' counts as blank, so a CRLF line with nothing else holds no code.
    return text.find_first_not_of(" \t\v\f\r") != std::string::npos;
}

// More than this many expansions a place lies in are shown as the outermost and innermost halves.
constexpr size_t kExpansionsShown = 10;

}  // namespace

ShaderText::ShaderText(const std::string& text) : lines_(splitLines(text)), code_(withoutComments()) {
    // The version is read first because preprocess() takes its number, its ES flag and whether the
    // #version line names the compatibility profile.
    readVersion();
    const bool compatibility = version_.line.find("compatibility") != std::string::npos;
    preprocessed_ = preprocess(lines_, version_.number, version_.es, compatibility);
    indexNumbers();
    readDeclarations();
}

// The lines with every comment blanked out, column for column.
std::vector<std::string> ShaderText::withoutComments() const {
    std::vector<std::string> code(lines_.size());
    bool inBlockComment = false;
    for (size_t line = 0; line < lines_.size(); ++line) {
        const std::string& source = lines_[line];
        std::string& into = code[line];
        // Comments become spaces rather than being removed, so every column still matches the
        // source and log columns map straight back.
        into.assign(source.size(), ' ');
        for (size_t i = 0; i < source.size(); ++i) {
            const char next = i + 1 < source.size() ? source[i + 1] : '\0';
            if (inBlockComment) {
                if (source[i] == '*' && next == '/') {
                    inBlockComment = false;
                    ++i;
                }
            } else if (source[i] == '/' && next == '/') {
                // A line comment leaves the rest of the line as spaces.
                break;
            } else if (source[i] == '/' && next == '*') {
                inBlockComment = true;
                ++i;
            } else {
                into[i] = source[i];
            }
        }
    }
    return code;
}

void ShaderText::readVersion() {
    for (const std::string& line : code_) {
        const std::vector<std::string> words = directive(line);
        // Only the first #version outside comments counts; without one, version_ keeps its
        // defaults.
        if (words.size() < 2 || words[0] != "version") continue;
        version_.number = std::atoi(words[1].substr(0, 9).c_str());
        // ES is set either by an explicit "es" or by version 100, which only GLSL ES uses.
        version_.es = version_.number == 100 || (words.size() > 2 && words[2] == "es");
        // The stored line starts at the '#', with leading spaces and tabs and trailing blanks
        // removed.
        version_.line = line.substr(line.find_first_not_of(" \t"));
        while (!version_.line.empty() && isBlank(version_.line.back())) version_.line.pop_back();
        return;
    }
}

void ShaderText::indexNumbers() {
    auto& compiler = linesNumbered_[static_cast<int>(Numbering::MesaCompiler)];
    auto& standard = linesNumbered_[static_cast<int>(Numbering::Standard)];
    auto& preprocessor = linesNumbered_[static_cast<int>(Numbering::MesaPreprocessor)];
    // One number can map to several lines, and chooseLine() picks among them. The compiler
    // numbering indexes the preprocessor's output lines; the other two index the source lines.
    for (size_t i = 0; i < preprocessed_.output.size(); ++i)
        compiler[preprocessed_.output[i].number.number].push_back(static_cast<int>(i));
    for (size_t i = 0; i < lines_.size(); ++i) {
        standard[preprocessed_.standardNumbers[i].number].push_back(static_cast<int>(i));
        preprocessor[preprocessed_.preprocessorNumbers[i].number].push_back(static_cast<int>(i));
    }
}

void ShaderText::readDeclarations() {
    // Directive lines are left out, so #define bodies are not read as declarations.
    for (const std::string& line : code_)
        if (directive(line).empty()) appendWords(line, words_);
    // 'in' qualifies global inputs from GLSL 1.30 and ES 3.00 on; before that only 'varying' does,
    // so under "#version 120" only varyings are read.
    const bool inQualifiesInputs = version_.number >= 130 || (version_.es && version_.number >= 300);
    int depth = 0;
    for (size_t i = 0; i < words_.size();) {
        const std::string& word = words_[i++];
        // Braces and parentheses are counted so that only file-level statements are read, not
        // function parameters or locals.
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

// One of the lines a numbering may mean by a number: the text a message's column counts on, the text's line
// it starts on, and how it is numbered.
struct ShaderText::Candidate {
    const std::string& text;
    int textLine;
    const LineNumber& number;
};

ShaderText::Candidate ShaderText::candidate(Numbering numbering, size_t index) const {
    switch (numbering) {
    case Numbering::MesaCompiler: {
        const OutputLine& line = preprocessed_.output[index];
        return Candidate{line.text, line.textLine, line.number};
    }
    case Numbering::MesaPreprocessor:
        // Preprocessor numbering counts source lines, so the text's line is the index plus one.
        return Candidate{preprocessed_.lines[index].text, static_cast<int>(index) + 1,
                         preprocessed_.preprocessorNumbers[index]};
    case Numbering::Standard:
        break;
    }
    // Standard numbering uses the comment-blanked source line.
    return Candidate{code_[index], static_cast<int>(index) + 1, preprocessed_.standardNumbers[index]};
}

// Of the lines numbered `where.line`, the index of the one the message means (-1 when there is none): the
// best by the source string, then by whether the line can hold the column (or has code at all), then by
// the names the message quotes (standing at its column, or anywhere on the line), then by order.
int ShaderText::chooseLine(const LogPlace& where, int notBefore) const {
    const auto& numbered = linesNumbered_[static_cast<int>(where.numbering)];
    const auto found = numbered.find(where.line);
    if (found == numbered.end()) return -1;
    using Fit = std::tuple<bool, bool, int, bool, int>;
    Fit best{};
    int chosen = -1;
    for (const int index : found->second) {
        const Candidate line = candidate(where.numbering, static_cast<size_t>(index));
        // Columns count from 1; a column of 0 or below means the message gave none.
        const size_t column = static_cast<size_t>(std::max(where.column, 0));
        // A column may sit one past the last character: on a line of 3 characters, column 4 fits
        // and column 5 does not. Without a column, the line only needs some code.
        const bool holdsColumn = column > 0 ? column <= line.text.size() + 1 : hasCode(line.text);
        const bool compilerReadsIt = where.numbering != Numbering::MesaCompiler || hasCode(line.text);
        int names = 0;
        auto held = [&line](const std::string& name) { return holdsWord(line.text, name); };
        if (!where.names.empty() && std::all_of(where.names.begin(), where.names.end(), held))
            names = column > 0 && wordAt(line.text, column - 1, where.names[0]) ? 2 : 1;
        const Fit fit{line.number.sourceString == where.sourceString, holdsColumn && compilerReadsIt, names,
                      line.textLine >= notBefore, -index};
        // The strict comparison keeps the first of equal candidates.
        if (chosen < 0 || best < fit) {
            best = fit;
            chosen = index;
        }
    }
    return chosen;
}

SourcePlace ShaderText::locate(const LogPlace& where, int notBefore) const {
    const int chosen = chooseLine(where, notBefore);
    if (chosen < 0) return SourcePlace{};
    const size_t index = static_cast<size_t>(chosen);
    // Standard numbering and messages without a column give only the line.
    if (where.numbering == Numbering::Standard || where.column < 1) {
        const int line = candidate(where.numbering, index).textLine;
        return SourcePlace{TextPlace{line, 0}, {}};
    }
    const size_t column = static_cast<size_t>(where.column);
    if (where.numbering == Numbering::MesaPreprocessor)
        return SourcePlace{preprocessed_.lines[index].place(column - 1), {}};
    const OutputLine& line = preprocessed_.output[index];
    // Without recorded origins, the column is taken as it stands, on the output line's text line.
    if (line.origins.empty()) return SourcePlace{TextPlace{line.textLine, where.column}, {}};
    if (column <= line.origins.size()) return traced(line.origins[column - 1]);
    // Past the line's last character: as far past it in the text.
    SourcePlace place = traced(line.origins.back());
    // For example, on a line of 10 characters, column 13 with the last character traced to column
    // 20 gives column 23, clamped to the int range.
    const long long past = place.place.column + static_cast<long long>(column - line.origins.size());
    place.place.column = static_cast<int>(std::min<long long>(past, INT32_MAX));
    return place;
}

// The place a character of the preprocessor's output means: where it was written, or, when it came out of
// macro expansions, the outermost macro's use, each expansion a step into its macro's definition.
SourcePlace ShaderText::traced(const Origin& origin) const {
    std::vector<int> chain;  // innermost first
    const std::vector<Expansion>& expansions = preprocessed_.expansions;
    // Each step goes to the expansion that the macro's use came out of; the size bound ends the
    // walk even if the links form a cycle.
    for (int e = origin.expansion; e >= 0 && chain.size() <= expansions.size(); e = expansions[size_t(e)].use.expansion)
        chain.push_back(e);
    std::reverse(chain.begin(), chain.end());
    SourcePlace place;
    // With expansions, the place is the outermost macro's use; without them, it is where the
    // character was written.
    place.place = chain.empty() ? origin.place : expansions[size_t(chain[0])].use.place;
    for (size_t k = 0; k < chain.size(); ++k) {
        // For a chain of 14, steps 0 to 4 are kept, then k jumps to 9 and steps 9 to 13 follow,
        // ten in all.
        if (chain.size() > kExpansionsShown && k == kExpansionsShown / 2) k = chain.size() - kExpansionsShown / 2;
        // Each step points into its macro's definition: at the use of the next inner macro or, for
        // the innermost, at the character itself.
        const TextPlace at = k + 1 < chain.size() ? expansions[size_t(chain[k + 1])].use.place : origin.place;
        place.expansions.push_back(ExpansionStep{expansions[size_t(chain[k])].name, at});
    }
    return place;
}

TextPlace ShaderText::lineOf(int sourceString, int line) const {
    return locate(LogPlace{Numbering::Standard, sourceString, line, 0, {}}).place;
}

TextPlace ShaderText::mesaPlace(int sourceString, int line, int column) const {
    return locate(LogPlace{Numbering::MesaCompiler, sourceString, line, column, {}}).place;
}

TextPlace ShaderText::semicolonMayBeMissing(const TextPlace& place) const {
    // Lines are 1-based; a place out of range or without a column gives an empty TextPlace.
    if (place.line < 1 || place.column < 1 || static_cast<size_t>(place.line) > code_.size()) return TextPlace{};
    const std::string& here = code_[static_cast<size_t>(place.line) - 1];
    // Only a place at the line's first non-blank character can follow a missing ';'.
    if (here.find_first_not_of(" \t\v\f\r") != static_cast<size_t>(place.column) - 1) return TextPlace{};
    for (int line = place.line - 1; line >= 1; --line) {
        const std::string& code = code_[static_cast<size_t>(line) - 1];
        // Trailing blanks and backslash continuations are ignored when finding a line's last
        // character, and lines left blank by comment removal are skipped.
        const size_t last = code.find_last_not_of(" \t\v\f\r\\");
        if (last == std::string::npos) continue;
        // A line ending in ';' or '{', or a directive, already ends its statement.
        if (code[last] == ';' || code[last] == '{' || !directive(code).empty()) return TextPlace{};
        // This is the 1-based column just past the last character: "float a = 1" ends at index 10,
        // giving column 12.
        return TextPlace{line, static_cast<int>(last) + 2};
    }
    return TextPlace{};
}

std::string ShaderText::lineText(int line) const {
    // This returns the original text, comments included; a line out of range gives an empty
    // string.
    if (line < 1 || static_cast<size_t>(line) > lines_.size()) return std::string();
    return lines_[static_cast<size_t>(line) - 1];
}

}  // namespace shadercheck

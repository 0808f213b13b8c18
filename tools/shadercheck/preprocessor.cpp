#include "preprocessor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <string_view>
#include <unordered_map>

namespace shadercheck {
namespace {

// Bounds on the work one text can cause, far beyond what real shaders need: the tokens all macro
// expansions of the text may make (or look through for a call's arguments) together, in proportion to the
// text's size (a real shader's expansions make a few tokens for each of its characters); how deep macro
// calls may nest inside arguments; how deep an #if's parentheses may nest.
constexpr long long kExpansionBudget = 1 << 16;
constexpr long long kExpansionBudgetPerCharacter = 16;
constexpr int kArgumentDepth = 64;
constexpr int kExpressionDepth = 256;
// #line numbers beyond this are taken as this, so that counting on from them cannot overflow.
constexpr long long kLargestLineNumber = 1 << 30;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWordCharacter(char c) {
    return isLetter(c) || isDigit(c);
}

// A character that starts no token the preprocessor knows: a run of them is one token.
bool isOther(char c) {
    if (c == '\0') return true;
    return !isWordCharacter(c) && !isBlank(c) && c != '\n' && !std::strchr("[]#(){}.&*~!/%<>^|;,=+-", c);
}

// ---------------------------------------------------------------------------------------------------------
// Step 1: lines continued by a backslash

// Mesa removes every backslash at a line's end, with the line break, before anything else, and puts the
// line breaks it removed back after the joined line: the lines after it keep their numbers.
std::vector<JoinedLine> joinContinuedLines(const std::vector<std::string>& lines) {
    std::vector<JoinedLine> joined(lines.size());
    auto continued = [](const std::string& line) -> size_t {  // how many characters the continuation takes
        if (!line.empty() && line.back() == '\\') return 1;
        if (line.size() >= 2 && line[line.size() - 2] == '\\' && line.back() == '\r') return 2;
        return 0;
    };
    for (size_t first = 0; first < lines.size();) {
        JoinedLine& into = joined[first];
        size_t line = first;
        for (;; ++line) {
            const size_t cut = continued(lines[line]);
            into.pieces.push_back({into.text.size(), TextPlace{static_cast<int>(line) + 1, 1}});
            into.text.append(lines[line], 0, lines[line].size() - cut);
            if (cut == 0 || line + 1 == lines.size()) break;
        }
        for (size_t empty = first + 1; empty <= line; ++empty)
            joined[empty].pieces.push_back({0, TextPlace{static_cast<int>(empty) + 1, 1}});
        first = line + 1;
    }
    return joined;
}

// ---------------------------------------------------------------------------------------------------------
// Step 2: tokens

enum class Kind : uint8_t {
    Space,        // a run of blanks and comments
    Newline,      // a line's end
    Hash,         // '#' first on its line: a directive follows
    Raw,          // the rest of a #pragma, #extension or #error line, as written
    Identifier,
    Integer,      // a decimal, octal or hexadecimal integer
    Other,        // any other number, a quoted path, a run of characters the preprocessor does not know
    Punctuator,
    Paste,        // ##
    Defined,      // the word "defined"
    Placeholder,  // an empty macro argument: prints nothing
    End,
};

struct Token {
    Kind kind = Kind::End;
    std::string text;
    int line = 0;          // the joined line it is written on (0-based)
    int offset = 0;        // where on that line
    int spelled = 0;       // how many of its characters are written there one for one; the rest map to the first
    int expansion = -1;    // the expansion it came out of
    bool painted = false;  // a macro's name met inside its own expansion: never expanded again
    uint64_t serial = 0;   // tells the tokens of a list apart, for the expansions still active
};

bool is(const Token& token, char punctuator) {
    return token.kind == Kind::Punctuator && token.text.size() == 1 && token.text[0] == punctuator;
}

// Reads the joined lines into tokens as Mesa's lexer does. Comments are one blank (a block comment that
// spans lines joins them; the lines it took come back as empty lines after the next line end), runs of
// blanks are one Space token, and a '#' that is the first token of its line starts a directive.
class Lexer {
public:
    explicit Lexer(const std::vector<JoinedLine>& lines) : lines_(lines) {}

    Token next();

private:
    Token make(Kind kind, size_t start, size_t end);
    Token space(size_t line, size_t offset);
    Token newline(int line, size_t offset);
    size_t numberLength(const std::string& text, size_t start, bool& integer) const;
    size_t pathLength(const std::string& text, size_t start) const;

    const std::vector<JoinedLine>& lines_;
    size_t line_ = 0, position_ = 0;
    bool inComment_ = false;
    size_t commentLine_ = 0, commentOffset_ = 0;
    int commentedNewlines_ = 0;  // line ends inside block comments since the last line end
    int catchUp_ = 0, catchUpLine_ = 0;
    bool firstOnLine_ = true;  // nothing but blanks and comments yet on this line
    bool lastWasSpace_ = false;
    bool rawRest_ = false;  // the rest of the line is one Raw token
};

Token Lexer::make(Kind kind, size_t start, size_t end) {
    Token token;
    token.kind = kind;
    token.text = lines_[line_].text.substr(start, end - start);
    token.line = static_cast<int>(line_);
    token.offset = static_cast<int>(start);
    token.spelled = static_cast<int>(end - start);
    position_ = end;
    if (kind == Kind::Space) {
        lastWasSpace_ = true;
    } else {
        lastWasSpace_ = false;
        firstOnLine_ = false;
    }
    return token;
}

// One blank for a run of blanks or a comment; the place of its first character.
Token Lexer::space(size_t line, size_t offset) {
    Token token;
    token.kind = Kind::Space;
    token.text = " ";
    token.line = static_cast<int>(line);
    token.offset = static_cast<int>(offset);
    token.spelled = 1;
    lastWasSpace_ = true;
    return token;
}

Token Lexer::newline(int line, size_t offset) {
    Token token;
    token.kind = Kind::Newline;
    token.text = " ";  // what it becomes when a macro call's arguments run on to the next line
    token.line = line;
    token.offset = static_cast<int>(offset);
    token.spelled = 1;
    firstOnLine_ = true;
    lastWasSpace_ = false;
    return token;
}

// The longest number at `start` by Mesa's rules: an integer, or a preprocessing number such as 1.5e-3.
size_t Lexer::numberLength(const std::string& text, size_t start, bool& integer) const {
    size_t end = start;
    if (text[end] == '.') ++end;
    if (end >= text.size() || !isDigit(text[end])) return 0;
    for (++end; end < text.size();) {
        if (std::strchr("eEpP", text[end]) && end + 1 < text.size() && (text[end + 1] == '-' || text[end + 1] == '+'))
            end += 2;
        else if (isWordCharacter(text[end]) || text[end] == '.')
            ++end;
        else
            break;
    }
    size_t digits = start;
    if (text[start] == '0' && start + 1 < text.size() && (text[start + 1] == 'x' || text[start + 1] == 'X')) {
        digits = start + 2;
        while (digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[digits]))) ++digits;
        if (digits == start + 2) digits = start + 1;  // "0x" alone: the integer is the 0
    } else if (text[start] == '0') {
        digits = start + 1;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '7') ++digits;
    } else if (isDigit(text[start])) {
        while (digits < text.size() && isDigit(text[digits])) ++digits;
    }
    if (digits > start && digits < text.size() && (text[digits] == 'u' || text[digits] == 'U')) ++digits;
    // The integer rules come first, so they win a tie.
    integer = digits > start && digits - start >= end - start;
    return integer ? digits - start : end - start;
}

// A quoted path as #line and #include take it; 0 when there is none at `start`.
size_t Lexer::pathLength(const std::string& text, size_t start) const {
    static const char kInside[] = "]^./ _+*%[(){}|&~=!:;,?-";
    if (text[start] != '"') return 0;
    for (size_t end = start + 1; end < text.size(); ++end) {
        if (text[end] == '"') return end + 1 - start;
        if (!isWordCharacter(text[end]) && (text[end] == '\0' || !std::strchr(kInside, text[end]))) return 0;
    }
    return 0;
}

Token Lexer::next() {
    for (;;) {
        if (catchUp_ > 0) {
            --catchUp_;
            return newline(catchUpLine_++, 0);
        }
        if (line_ >= lines_.size()) {
            Token end;
            end.line = static_cast<int>(lines_.empty() ? 0 : lines_.size() - 1);
            return end;
        }
        const std::string& text = lines_[line_].text;
        if (inComment_) {
            const size_t close = text.find("*/", position_);
            if (close == std::string::npos) {
                ++commentedNewlines_;
                ++line_;
                position_ = 0;
                continue;
            }
            inComment_ = false;
            position_ = close + 2;
            if (!lastWasSpace_) return space(commentLine_, commentOffset_);
            continue;
        }
        if (position_ >= text.size()) {
            const Token token = newline(static_cast<int>(line_), text.size());
            catchUp_ = commentedNewlines_;
            catchUpLine_ = static_cast<int>(line_) + 1 - commentedNewlines_;
            commentedNewlines_ = 0;
            ++line_;
            position_ = 0;
            rawRest_ = false;
            return token;
        }
        const size_t start = position_;
        const char c = text[start];
        if (rawRest_) {
            rawRest_ = false;
            return make(Kind::Raw, start, text.size());
        }
        const char after = start + 1 < text.size() ? text[start + 1] : '\0';
        if (c == '/' && after == '/') {
            position_ = text.size();
            continue;
        }
        if (c == '/' && after == '*') {
            inComment_ = true;
            commentLine_ = line_;
            commentOffset_ = start;
            position_ = start + 2;
            continue;
        }
        if (isBlank(c)) {
            size_t end = start;
            while (end < text.size() && isBlank(text[end])) ++end;
            position_ = end;
            if (lastWasSpace_) continue;
            return space(line_, start);
        }
        if (c == '#' && after == '#') return make(Kind::Paste, start, start + 2);
        if (c == '#') {
            if (!firstOnLine_) return make(Kind::Punctuator, start, start + 1);
            // The rest of a #pragma, #extension or #error line is handed on as written, comments and all.
            size_t word = start + 1;
            while (word < text.size() && isBlank(text[word])) ++word;
            size_t wordEnd = word;
            while (wordEnd < text.size() && isWordCharacter(text[wordEnd])) ++wordEnd;
            const std::string_view name(text.data() + word, wordEnd - word);
            if (name.substr(0, 6) == "pragma" || name.substr(0, 9) == "extension" || name.substr(0, 5) == "error") {
                size_t rest = wordEnd;
                while (rest < text.size() && isBlank(text[rest])) ++rest;
                rawRest_ = !(name == "pragma" && rest == text.size());  // an empty #pragma is dropped
            }
            Token hash = make(Kind::Hash, start, start + 1);
            if (rawRest_) position_ = word;
            return hash;
        }
        if (isLetter(c)) {
            size_t end = start;
            while (end < text.size() && isWordCharacter(text[end])) ++end;
            Token word = make(Kind::Identifier, start, end);
            if (word.text == "defined") word.kind = Kind::Defined;
            return word;
        }
        bool integer = false;
        if (const size_t length = numberLength(text, start, integer))
            return make(integer ? Kind::Integer : Kind::Other, start, start + length);
        // << >> && || ++ -- <= >= == != and ##
        if ((after == c && std::strchr("<>&|+-", c)) || (after == '=' && std::strchr("<>=!", c)))
            return make(Kind::Punctuator, start, start + 2);
        if (c != '\0' && std::strchr("[](){}.&*~!/%<>^|;,=+-", c)) return make(Kind::Punctuator, start, start + 1);
        size_t end = start;
        while (end < text.size() && isOther(text[end])) ++end;
        return make(Kind::Other, start, std::max({end, start + 1, start + pathLength(text, start)}));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Step 3: directives, conditional groups, macro expansion

// A list of tokens that remembers its last token other than a Space as Mesa's lists do: appending a list
// takes over that list's idea of it, and an expansion resets it to the last token, blank or not. Where a
// macro's expansion ends in a blank depends on it, and with it every column after the expansion.
struct TokenList {
    std::list<Token> tokens;
    std::list<Token>::iterator lastWord = tokens.end();

    TokenList() = default;
    TokenList(const TokenList& other) : tokens(other.tokens) { resetLastWord(); }
    TokenList(TokenList&& other) noexcept { take(other); }
    TokenList& operator=(const TokenList&) = delete;
    TokenList& operator=(TokenList&& other) noexcept {
        take(other);
        return *this;
    }

    void append(Token token) {
        const bool space = token.kind == Kind::Space;
        tokens.push_back(std::move(token));
        if (!space) lastWord = std::prev(tokens.end());
    }
    void appendList(TokenList& tail) {
        if (tail.tokens.empty()) return;
        const bool none = tail.lastWord == tail.tokens.end();
        tokens.splice(tokens.end(), tail.tokens);
        lastWord = none ? tokens.end() : tail.lastWord;
    }
    void trimTrailingSpace() {
        if (lastWord != tokens.end()) tokens.erase(std::next(lastWord), tokens.end());
    }
    void lastWordIsLast() { lastWord = tokens.empty() ? tokens.end() : std::prev(tokens.end()); }

private:
    // Moving a std::list keeps its tokens where they are, but not its end.
    void take(TokenList& other) {
        const bool none = other.lastWord == other.tokens.end();
        const auto word = other.lastWord;
        tokens.clear();
        tokens.splice(tokens.end(), other.tokens);
        lastWord = none ? tokens.end() : word;
        other.lastWord = other.tokens.end();
    }
    void resetLastWord() {
        lastWord = tokens.end();
        for (auto it = tokens.begin(); it != tokens.end(); ++it)
            if (it->kind != Kind::Space) lastWord = it;
    }
};

struct Macro {
    bool function = false;
    bool builtIn = false;  // __VERSION__, GL_ES, ...: a number of the preprocessor's own
    long long value = 0;   // a built-in's number
    std::vector<std::string> parameters;
    TokenList body;
};

enum class Mode { IgnoreDefined, EvaluateDefined };  // the second for #if and #elif

class Preprocessor {
public:
    Preprocessor(const std::vector<JoinedLine>& lines, int version, bool es, bool compatibility, Preprocessed& into);
    void run();

private:
    // One line as the preprocessor's parser takes it, up to its line end: a directive, or a text line
    // (which runs on over line ends while a function-like macro's name waits for its arguments).
    bool readLine(std::vector<Token>& tokens, int& endLine);
    void directive(const std::vector<Token>& tokens, OutputLine& out);
    void define(const std::vector<Token>& tokens, size_t at);
    void lineDirective(const std::vector<Token>& tokens, size_t at, OutputLine& out);
    void versionDirective(const std::vector<Token>& tokens, size_t hash, size_t at, OutputLine& out);
    bool condition(const std::vector<Token>& tokens, size_t at);
    void textLine(const std::vector<Token>& tokens, OutputLine& out);

    bool skipping() const { return !groups_.empty() && groups_.back().state != Group::Taking; }
    void pushGroup(bool taken);
    void changeGroup(bool taken);

    // Macro expansion, in place, as Mesa's preprocessor does it.
    void expandList(TokenList& list, Mode mode, int depth);
    bool expandToken(TokenList& list, std::list<Token>::iterator at, std::list<Token>::iterator& last,
                     TokenList& expansion, Mode mode, int line, int depth);
    enum class Call { Made, NotACall, Unbalanced };
    Call readArguments(TokenList& list, std::list<Token>::iterator name, std::list<Token>::iterator& last,
                       std::vector<TokenList>& arguments);
    void paste(TokenList& list);
    void pasteOnto(Token& left, const Token& right);
    void evaluateDefined(TokenList& list);
    void pushActive(const std::string& name, uint64_t marker);
    void popActive();
    Token made(const Token& from, Kind kind, std::string text) const;
    Token fromBody(const Token& token, int expansion);

    Origin originOf(const Token& token, size_t character) const;
    void print(const Token& token, OutputLine& out) const;
    int preprocessorLine(int line) const;
    int sourceString(int line) const;

    const std::vector<JoinedLine>& lines_;
    Preprocessed& into_;
    Lexer lexer_;
    bool compilerCountsOn_;  // the compiler numbers the line after "#line N" N + 1
    bool versionSeen_ = false;
    int endLine_ = 0;  // the joined line the line being read ends on
    std::unordered_map<std::string, Macro> macros_;

    struct Group {
        enum State { Taking, Seeking, Done } state;  // Seeking: an #elif or #else may still be taken
        bool hadElse = false;
    };
    std::vector<Group> groups_;

    // A #line takes effect on the line after it: {line, number, source string}, in order.
    struct Renumbering {
        int line;
        int number;
        int sourceString;
    };
    std::vector<Renumbering> renumberings_;

    struct Active {
        std::string name;
        uint64_t marker;  // the serial of the token after the expansion; 0 for the list's end
    };
    std::vector<Active> active_;
    std::unordered_map<std::string, int> activeCount_;
    long long budget_;
    uint64_t serial_ = 0;

    // The function-like macro call being read across line ends.
    bool newlineAsSpace_ = false;
    int parentheses_ = 0;
    bool controlLine_ = false;
};

Preprocessor::Preprocessor(const std::vector<JoinedLine>& lines, int version, bool es, bool compatibility,
                           Preprocessed& into)
    : lines_(lines), into_(into), lexer_(lines), compilerCountsOn_(!es && version < 330), budget_(kExpansionBudget) {
    for (const JoinedLine& line : lines)
        budget_ += kExpansionBudgetPerCharacter * static_cast<long long>(line.text.size());
    auto builtIn = [this](const char* name, long long value) {
        Macro& macro = macros_[name];
        macro.builtIn = true;
        macro.value = value;
    };
    builtIn("__VERSION__", version);
    if (es) builtIn("GL_ES", 1);
    else if (version >= 150 && compatibility) builtIn("GL_compatibility_profile", 1);
    else if (version >= 150) builtIn("GL_core_profile", 1);
    if (version >= 130 || es) builtIn("GL_FRAGMENT_PRECISION_HIGH", 1);
}

int Preprocessor::preprocessorLine(int line) const {
    auto after = std::upper_bound(renumberings_.begin(), renumberings_.end(), line,
                                  [](int l, const Renumbering& r) { return l < r.line; });
    if (after == renumberings_.begin()) return line + 1;
    const Renumbering& r = *std::prev(after);
    return static_cast<int>(std::min<long long>(kLargestLineNumber * 2, 0LL + r.number + (line - r.line)));
}

int Preprocessor::sourceString(int line) const {
    auto after = std::upper_bound(renumberings_.begin(), renumberings_.end(), line,
                                  [](int l, const Renumbering& r) { return l < r.line; });
    return after == renumberings_.begin() ? 0 : std::prev(after)->sourceString;
}

Origin Preprocessor::originOf(const Token& token, size_t character) const {
    const size_t spelled = static_cast<size_t>(token.spelled);
    const size_t offset = static_cast<size_t>(token.offset) + (character < spelled ? character : 0);
    return Origin{lines_[static_cast<size_t>(token.line)].place(offset), token.expansion};
}

void Preprocessor::print(const Token& token, OutputLine& out) const {
    if (token.kind == Kind::Placeholder) return;
    for (size_t i = 0; i < token.text.size(); ++i) {
        out.text += token.text[i];
        out.origins.push_back(originOf(token, i));
    }
}

// A token the preprocessor makes at `from`'s place: its characters all map to from's first.
Token Preprocessor::made(const Token& from, Kind kind, std::string text) const {
    Token token = from;
    token.kind = kind;
    token.text = std::move(text);
    token.spelled = std::min(token.spelled, 1);
    token.painted = false;
    return token;
}

Token Preprocessor::fromBody(const Token& token, int expansion) {
    --budget_;
    Token copy = token;
    copy.expansion = expansion;
    copy.serial = ++serial_;
    return copy;
}

void Preprocessor::run() {
    const size_t count = lines_.size();
    std::vector<Token> tokens;
    int compilerNumber = 1;
    while (readLine(tokens, endLine_)) {
        OutputLine out;
        out.textLine = (tokens.empty() ? endLine_ : tokens.front().line) + 1;
        const size_t renumberings = renumberings_.size();
        auto first = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind != Kind::Space; });
        if (first != tokens.end() && first->kind == Kind::Hash) directive(tokens, out);
        else if (!skipping()) textLine(tokens, out);
        // #version must come before anything but blanks and comments.
        if (std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind != Kind::Space; }))
            versionSeen_ = true;
        // Mesa's compiler keeps the source string 0 whatever a #line says.
        out.number = LineNumber{0, compilerNumber++};
        if (renumberings_.size() > renumberings)
            compilerNumber = renumberings_.back().number + (compilerCountsOn_ ? 1 : 0);
        into_.output.push_back(std::move(out));
    }
    // The numbers of the text's lines, for the preprocessor's messages and for other drivers'.
    into_.preprocessorNumbers.resize(count);
    into_.standardNumbers.resize(count);
    int standard = 1, standardSource = 0;
    size_t next = 0;
    for (size_t line = 0; line < count; ++line) {
        const int at = static_cast<int>(line);
        into_.preprocessorNumbers[line] = LineNumber{sourceString(at), preprocessorLine(at)};
        if (next < renumberings_.size() && renumberings_[next].line == static_cast<int>(line)) {
            standard = renumberings_[next].number + (compilerCountsOn_ ? 1 : 0);
            standardSource = renumberings_[next].sourceString;
            ++next;
        }
        into_.standardNumbers[line] = LineNumber{standardSource, standard++};
    }
}

bool Preprocessor::readLine(std::vector<Token>& tokens, int& endLine) {
    tokens.clear();
    bool directiveLine = false, any = false;
    for (;;) {
        Token token = lexer_.next();
        if (token.kind == Kind::End) {
            endLine = token.line;
            return any;
        }
        any = true;
        if (!directiveLine && token.kind == Kind::Hash &&
            std::all_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Kind::Space; }))
            directiveLine = true;
        // Mesa's parser reads a function-like macro's name and then its arguments across line ends; a line
        // end in between is a blank, and the lines it joined are not given back.
        if (!directiveLine && !skipping()) {
            if (newlineAsSpace_) {
                if (is(token, '(')) {
                    ++parentheses_;
                } else if (is(token, ')')) {
                    if (--parentheses_ == 0) newlineAsSpace_ = false;
                } else if (token.kind == Kind::Newline) {
                    token.kind = Kind::Space;
                } else if (token.kind != Kind::Space && parentheses_ == 0) {
                    newlineAsSpace_ = false;
                }
            } else if (controlLine_) {
                if (token.kind == Kind::Newline) controlLine_ = false;
            } else if (is(token, '#')) {
                controlLine_ = true;
            } else if (token.kind == Kind::Identifier) {
                auto macro = macros_.find(token.text);
                if (macro != macros_.end() && macro->second.function) {
                    newlineAsSpace_ = true;
                    parentheses_ = 0;
                }
            }
        } else {
            controlLine_ = false;
        }
        if (token.kind == Kind::Newline) {
            endLine = token.line;
            return true;
        }
        tokens.push_back(std::move(token));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Directives

size_t skipSpaces(const std::vector<Token>& tokens, size_t at) {
    while (at < tokens.size() && tokens[at].kind == Kind::Space) ++at;
    return at;
}

void Preprocessor::directive(const std::vector<Token>& tokens, OutputLine& out) {
    const size_t hash = skipSpaces(tokens, 0);
    const size_t at = skipSpaces(tokens, hash + 1);
    if (at >= tokens.size()) return;
    const Token& word = tokens[at];
    if (word.kind == Kind::Raw) {
        // #pragma and #extension go on to the compiler as written; #error is the preprocessor's.
        if (skipping() || word.text.compare(0, 5, "error") == 0) return;
        print(tokens[hash], out);
        print(word, out);
        return;
    }
    if (word.kind != Kind::Identifier) return;
    const std::string& name = word.text;
    if (name == "if") {
        if (skipping()) {
            pushGroup(false);
            groups_.back().state = Group::Done;
        } else {
            pushGroup(condition(tokens, at + 1));
        }
    } else if (name == "ifdef" || name == "ifndef") {
        const size_t macro = skipSpaces(tokens, at + 1);
        const bool defined = macro < tokens.size() && macros_.count(tokens[macro].text) > 0;
        pushGroup(defined == (name == "ifdef"));
    } else if (name == "elif") {
        if (!groups_.empty() && groups_.back().state == Group::Seeking) changeGroup(condition(tokens, at + 1));
        else if (!groups_.empty() && !groups_.back().hadElse) changeGroup(false);
    } else if (name == "else") {
        if (!groups_.empty() && !groups_.back().hadElse) {
            changeGroup(true);
            groups_.back().hadElse = true;
        }
    } else if (name == "endif") {
        if (!groups_.empty()) groups_.pop_back();
    } else if (skipping()) {
        return;
    } else if (name == "define") {
        define(tokens, at + 1);
    } else if (name == "undef") {
        const size_t macro = skipSpaces(tokens, at + 1);
        if (macro < tokens.size()) macros_.erase(tokens[macro].text);
    } else if (name == "line") {
        lineDirective(tokens, at + 1, out);
    } else if (name == "version") {
        versionDirective(tokens, hash, at, out);
    }
}

void Preprocessor::pushGroup(bool taken) {
    const bool outerTaking = !skipping();
    groups_.push_back(Group{outerTaking ? (taken ? Group::Taking : Group::Seeking) : Group::Done});
}

void Preprocessor::changeGroup(bool taken) {
    if (groups_.empty()) return;
    Group& group = groups_.back();
    if (group.state == Group::Seeking) {
        if (taken) group.state = Group::Taking;
    } else {
        group.state = Group::Done;
    }
}

void Preprocessor::define(const std::vector<Token>& tokens, size_t at) {
    const size_t nameAt = skipSpaces(tokens, at);
    if (nameAt >= tokens.size() || tokens[nameAt].kind != Kind::Identifier) return;
    Macro macro;
    size_t bodyAt = nameAt + 1;
    // A '(' right after the name, with no blank between, makes a function-like macro.
    if (bodyAt < tokens.size() && is(tokens[bodyAt], '(')) {
        macro.function = true;
        for (size_t i = skipSpaces(tokens, bodyAt + 1);; i = skipSpaces(tokens, i + 1)) {
            if (i >= tokens.size()) return;
            if (is(tokens[i], ')') && macro.parameters.empty()) {
                bodyAt = i + 1;
                break;
            }
            if (tokens[i].kind != Kind::Identifier) return;
            macro.parameters.push_back(tokens[i].text);
            i = skipSpaces(tokens, i + 1);
            if (i < tokens.size() && is(tokens[i], ')')) {
                bodyAt = i + 1;
                break;
            }
            if (i >= tokens.size() || !is(tokens[i], ',')) return;
        }
    }
    for (size_t i = skipSpaces(tokens, bodyAt); i < tokens.size(); ++i) macro.body.append(tokens[i]);
    macros_[tokens[nameAt].text] = std::move(macro);
}

// "#line N" or "#line N S", its words macro-expanded first. Mesa's preprocessor numbers the next line N;
// it hands "#line N S" on to the compiler, whose own rule the compiler numbering follows.
void Preprocessor::lineDirective(const std::vector<Token>& tokens, size_t at, OutputLine& out) {
    TokenList words;
    for (size_t i = at; i < tokens.size(); ++i) words.append(tokens[i]);
    expandList(words, Mode::IgnoreDefined, 0);
    std::vector<const Token*> values;
    for (const Token& token : words.tokens)
        if (token.kind != Kind::Space) values.push_back(&token);
    auto integer = [](const Token* token) { return token->kind == Kind::Integer; };
    if (values.empty() || values.size() > 2 || !integer(values[0])) return;
    if (values.size() == 2 && !integer(values[1]) && values[1]->text.compare(0, 1, "\"") != 0) return;
    auto number = [](const Token* token) {
        return static_cast<int>(std::clamp(std::strtoll(token->text.c_str(), nullptr, 0), 0LL, kLargestLineNumber));
    };
    Renumbering renumbering{endLine_ + 1, number(values[0]), sourceString(endLine_)};
    if (values.size() == 2 && integer(values[1])) renumbering.sourceString = number(values[1]);
    renumberings_.push_back(renumbering);
    out.text = "#line " + std::to_string(renumbering.number);
    out.origins.assign(out.text.size(), originOf(tokens[at - 1], 0));
}

void Preprocessor::versionDirective(const std::vector<Token>& tokens, size_t hash, size_t at, OutputLine& out) {
    if (versionSeen_) return;
    versionSeen_ = true;
    // Mesa hands on "#version N" or "#version N PROFILE", blanks squeezed.
    print(tokens[hash], out);
    print(tokens[at], out);
    for (size_t i = at + 1; i < tokens.size(); ++i) {
        if (tokens[i].kind == Kind::Space) continue;
        out.text += ' ';
        out.origins.push_back(originOf(tokens[i - 1], 0));
        print(tokens[i], out);
    }
}

void Preprocessor::textLine(const std::vector<Token>& tokens, OutputLine& out) {
    // Most lines name no macro: they are handed on as read, without their trailing blank.
    auto expands = [this](const Token& token) {
        return token.kind == Kind::Identifier &&
               (macros_.count(token.text) > 0 || token.text == "__LINE__" || token.text == "__FILE__");
    };
    if (std::none_of(tokens.begin(), tokens.end(), expands)) {
        auto end = tokens.end();
        while (end != tokens.begin() && std::prev(end)->kind == Kind::Space) --end;
        if (end == tokens.begin()) end = tokens.end();
        for (auto token = tokens.begin(); token != end; ++token) print(*token, out);
        return;
    }
    TokenList line;
    for (const Token& token : tokens) line.append(token);
    expandList(line, Mode::IgnoreDefined, 0);
    line.trimTrailingSpace();
    for (const Token& token : line.tokens) print(token, out);
}

// ---------------------------------------------------------------------------------------------------------
// #if and #elif

// A recursive-descent reading of the preprocessor's integer expressions, in 64-bit two's complement; an
// expression it cannot read is false.
class Expression {
public:
    explicit Expression(const std::vector<const Token*>& tokens) : tokens_(tokens) {}

    bool value(long long& result) {
        result = binary(0, 0);
        return ok_ && at_ == tokens_.size();
    }

private:
    // The binary operators from the loosest to the tightest.
    static int precedence(const std::string& op) {
        static const char* const kLevels[][4] = {{"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="},
                                                 {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
        for (int level = 0; level < 10; ++level)
            for (const char* candidate : kLevels[level])
                if (candidate && op == candidate) return level;
        return -1;
    }

    long long binary(int level, int depth) {
        if (level == 10) return unary(depth);
        long long left = binary(level + 1, depth);
        while (ok_ && at_ < tokens_.size() && tokens_[at_]->kind == Kind::Punctuator &&
               precedence(tokens_[at_]->text) == level) {
            const std::string op = tokens_[at_++]->text;
            const long long right = binary(level + 1, depth);
            left = apply(op, left, right);
        }
        return left;
    }

    long long unary(int depth) {
        if (depth > kExpressionDepth || at_ >= tokens_.size()) return fail();
        const Token& token = *tokens_[at_++];
        if (token.kind == Kind::Integer) return std::strtoll(token.text.c_str(), nullptr, 0);
        if (token.kind == Kind::Identifier) return 0;  // a name that is no macro
        if (token.kind != Kind::Punctuator) return fail();
        if (token.text == "(") {
            const long long inner = binary(0, depth + 1);
            if (at_ >= tokens_.size() || !is(*tokens_[at_], ')')) return fail();
            ++at_;
            return inner;
        }
        const unsigned long long operand = static_cast<unsigned long long>(unary(depth + 1));
        if (token.text == "!") return operand == 0;
        if (token.text == "~") return static_cast<long long>(~operand);
        if (token.text == "-") return static_cast<long long>(0 - operand);
        if (token.text == "+") return static_cast<long long>(operand);
        return fail();
    }

    long long apply(const std::string& op, long long left, long long right) {
        const unsigned long long l = static_cast<unsigned long long>(left), r = static_cast<unsigned long long>(right);
        if (op == "||") return left || right;
        if (op == "&&") return left && right;
        if (op == "|") return static_cast<long long>(l | r);
        if (op == "^") return static_cast<long long>(l ^ r);
        if (op == "&") return static_cast<long long>(l & r);
        if (op == "==") return left == right;
        if (op == "!=") return left != right;
        if (op == "<") return left < right;
        if (op == ">") return left > right;
        if (op == "<=") return left <= right;
        if (op == ">=") return left >= right;
        if (op == "<<") return static_cast<long long>(l << (r & 63));
        if (op == ">>") return left >> (r & 63);
        if (op == "+") return static_cast<long long>(l + r);
        if (op == "-") return static_cast<long long>(l - r);
        if (op == "*") return static_cast<long long>(l * r);
        // Division by zero is an error; the one quotient that does not fit is the preprocessor's to crash on.
        if (right == 0 || (left == INT64_MIN && right == -1)) return fail();
        return op == "/" ? left / right : left % right;
    }

    long long fail() {
        ok_ = false;
        return 0;
    }

    const std::vector<const Token*>& tokens_;
    size_t at_ = 0;
    bool ok_ = true;
};

bool Preprocessor::condition(const std::vector<Token>& tokens, size_t at) {
    TokenList words;
    for (size_t i = at; i < tokens.size(); ++i) words.append(tokens[i]);
    expandList(words, Mode::EvaluateDefined, 0);
    std::vector<const Token*> values;
    for (const Token& token : words.tokens)
        if (token.kind != Kind::Space && token.kind != Kind::Placeholder) values.push_back(&token);
    long long result = 0;
    return Expression(values).value(result) && result != 0;
}

// "defined NAME" and "defined ( NAME )" become 1 or 0.
void Preprocessor::evaluateDefined(TokenList& list) {
    auto nextWord = [&list](std::list<Token>::iterator it) {
        do ++it;
        while (it != list.tokens.end() && it->kind == Kind::Space);
        return it;
    };
    const auto end = list.tokens.end();
    for (auto it = list.tokens.begin(); it != end; ++it) {
        if (it->kind != Kind::Defined) continue;
        auto name = nextWord(it), last = name;
        if (name != end && is(*name, '(')) {
            name = nextWord(name);
            last = name == end ? end : nextWord(name);
            if (last == end || !is(*last, ')')) continue;
        }
        if (name == end || (name->kind != Kind::Identifier && name->kind != Kind::Other)) continue;
        const bool defined = macros_.count(name->text) > 0;
        *it = made(*it, Kind::Integer, defined ? "1" : "0");
        list.tokens.erase(std::next(it), std::next(last));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Macro expansion

void Preprocessor::pushActive(const std::string& name, uint64_t marker) {
    active_.push_back(Active{name, marker});
    ++activeCount_[name];
}

void Preprocessor::popActive() {
    auto count = activeCount_.find(active_.back().name);
    if (--count->second == 0) activeCount_.erase(count);
    active_.pop_back();
}

// Expands every macro of `list` in place and reads on through each expansion, a macro's name being
// inactive inside its own expansion until the reading passes the token after it.
void Preprocessor::expandList(TokenList& list, Mode mode, int depth) {
    list.trimTrailingSpace();
    if (list.tokens.empty()) return;
    for (Token& token : list.tokens) token.serial = ++serial_;
    const int line = preprocessorLine(list.tokens.back().line);
    if (mode == Mode::EvaluateDefined) evaluateDefined(list);
    const size_t activeBefore = active_.size();
    for (auto it = list.tokens.begin(); it != list.tokens.end();) {
        while (!active_.empty() && active_.back().marker == it->serial) popActive();
        TokenList expansion;
        auto last = it;
        if (!expandToken(list, it, last, expansion, mode, line, depth)) {
            ++it;
            continue;
        }
        if (mode == Mode::EvaluateDefined) evaluateDefined(expansion);
        const auto after = std::next(last);
        for (auto consumed = it; consumed != after; ++consumed)
            while (!active_.empty() && active_.back().marker == consumed->serial) popActive();
        pushActive(it->text, after == list.tokens.end() ? 0 : after->serial);
        for (Token& token : expansion.tokens) token.serial = ++serial_;
        list.tokens.erase(it, after);
        it = expansion.tokens.empty() ? after : expansion.tokens.begin();
        list.tokens.splice(after, expansion.tokens);
    }
    while (active_.size() > activeBefore) popActive();
    list.lastWordIsLast();
}

// The expansion of the token at `at` (and, for a function-like macro, of its arguments up to `last`);
// false when it is no macro to expand there.
bool Preprocessor::expandToken(TokenList& list, std::list<Token>::iterator at, std::list<Token>::iterator& last,
                               TokenList& expansion, Mode mode, int line, int depth) {
    const Token& name = *at;
    if (name.painted || name.kind != Kind::Identifier || budget_ <= 0) return false;
    if (name.text == "__LINE__") {
        expansion.append(made(name, Kind::Integer, std::to_string(line)));
        return true;
    }
    if (name.text == "__FILE__") {
        expansion.append(made(name, Kind::Integer, std::to_string(sourceString(name.line))));
        return true;
    }
    auto found = macros_.find(name.text);
    if (found == macros_.end()) return false;
    const Macro& macro = found->second;
    if (activeCount_.count(name.text)) {
        Token painted = name;
        painted.painted = true;
        expansion.append(painted);
        return true;
    }
    if (macro.builtIn) {
        expansion.append(made(name, Kind::Integer, std::to_string(macro.value)));
        return true;
    }
    std::vector<TokenList> arguments;
    if (macro.function) {
        const Call call = readArguments(list, at, last, arguments);
        if (call != Call::Made) return false;
    }
    // An empty macro leaves one blank.
    if (macro.body.tokens.empty()) {
        Token space = made(name, Kind::Space, " ");
        expansion.append(space);
        return true;
    }
    if (macro.function && arguments.size() != macro.parameters.size() &&
        !(macro.parameters.empty() && arguments.size() == 1 && arguments[0].tokens.empty()))
        return false;
    const int id = static_cast<int>(into_.expansions.size());
    into_.expansions.push_back(Expansion{name.text, originOf(name, 0)});
    for (const Token& token : macro.body.tokens) {
        if (budget_ <= 0) break;  // past the budget the expansion stays cut short
        auto parameter = std::find(macro.parameters.begin(), macro.parameters.end(), token.text);
        if (token.kind != Kind::Identifier || parameter == macro.parameters.end()) {
            expansion.append(fromBody(token, id));
            continue;
        }
        TokenList& argument = arguments[static_cast<size_t>(parameter - macro.parameters.begin())];
        if (argument.tokens.empty()) {
            expansion.append(made(fromBody(token, id), Kind::Placeholder, std::string()));
            continue;
        }
        budget_ -= static_cast<long long>(argument.tokens.size());
        if (budget_ < 0) break;
        TokenList copy(argument);
        if (depth < kArgumentDepth) expandList(copy, mode, depth + 1);
        expansion.appendList(copy);
    }
    if (macro.function) expansion.trimTrailingSpace();
    paste(expansion);
    return true;
}

// A function-like macro's arguments: the name, blanks, then balanced parentheses, split at the commas
// outside inner ones; an argument's leading and (but for the last) trailing blanks are dropped.
Preprocessor::Call Preprocessor::readArguments(TokenList& list, std::list<Token>::iterator name,
                                               std::list<Token>::iterator& last, std::vector<TokenList>& arguments) {
    auto open = std::next(name);
    while (open != list.tokens.end() && open->kind == Kind::Space) ++open;
    if (open == list.tokens.end() || !is(*open, '(')) return Call::NotACall;
    // The closing parenthesis first: an unbalanced call copies nothing.
    auto close = std::next(open);
    for (int parentheses = 1; close != list.tokens.end(); ++close) {
        --budget_;  // looking through a long line for a closing parenthesis is work too
        if (is(*close, '(')) ++parentheses;
        else if (is(*close, ')') && --parentheses == 0) break;
    }
    if (close == list.tokens.end()) return Call::Unbalanced;
    arguments.emplace_back();
    int parentheses = 1;
    for (auto it = std::next(open); it != close; ++it) {
        if (is(*it, '(')) ++parentheses;
        else if (is(*it, ')')) --parentheses;
        if (is(*it, ',') && parentheses == 1) {
            arguments.back().trimTrailingSpace();
            arguments.emplace_back();
        } else if (!(arguments.back().tokens.empty() && it->kind == Kind::Space)) {
            arguments.back().append(*it);
        }
    }
    last = close;
    return Call::Made;
}

void Preprocessor::paste(TokenList& list) {
    auto nextWord = [&list](std::list<Token>::iterator it) {
        do ++it;
        while (it != list.tokens.end() && it->kind == Kind::Space);
        return it;
    };
    for (auto it = list.tokens.begin(); it != list.tokens.end();) {
        auto next = nextWord(it);
        if (next == list.tokens.end()) break;
        if (next->kind != Kind::Paste) {
            it = next;
            continue;
        }
        const auto right = nextWord(next);
        if (right == list.tokens.end()) return;  // "##" at an end: an error, and the list stays as it is
        const Token pastedRight = *right;
        pasteOnto(*it, pastedRight);
        list.tokens.erase(std::next(it), std::next(right));
    }
    list.lastWordIsLast();
}

// Pastes `right` onto `left`, as Mesa does: a few punctuator pairs, and words and numbers together; any
// other pair is an error that leaves `left` alone.
void Preprocessor::pasteOnto(Token& left, const Token& right) {
    if (right.kind == Kind::Placeholder) return;
    if (left.kind == Kind::Placeholder) {
        left = right;
        return;
    }
    if (left.kind == Kind::Punctuator && right.kind == Kind::Punctuator) {
        static const char* const kPairs[] = {"<<", "<=", ">>", ">=", "==", "!=", "&&", "||"};
        const std::string pair = left.text + right.text;
        for (const char* candidate : kPairs)
            if (pair == candidate) left.text = pair;
        return;
    }
    auto wordLike = [](Kind kind) { return kind == Kind::Identifier || kind == Kind::Other || kind == Kind::Integer; };
    if (!wordLike(left.kind) || !wordLike(right.kind)) return;
    if (left.kind == Kind::Integer && (right.kind != Kind::Integer || !isDigit(right.text[0]))) return;
    left.text += right.text;
}

}  // namespace

TextPlace JoinedLine::place(size_t offset) const {
    if (pieces.empty()) return TextPlace{};
    auto piece = std::upper_bound(pieces.begin(), pieces.end(), offset,
                                  [](size_t o, const Piece& p) { return o < p.offset; });
    if (piece != pieces.begin()) --piece;
    const long long column = piece->start.column + static_cast<long long>(offset - piece->offset);
    return TextPlace{piece->start.line, static_cast<int>(std::min<long long>(column, INT32_MAX))};
}

Preprocessed preprocess(const std::vector<std::string>& lines, int version, bool es, bool compatibility) {
    Preprocessed result;
    result.lines = joinContinuedLines(lines);
    Preprocessor(result.lines, version, es, compatibility, result).run();
    return result;
}

}  // namespace shadercheck

// The line-end pass of LoadShaderSource on its own: every text, whatever mix and placement of CR, LF, zero
// bytes and byte-order mark it has, must come out as the same rules worked out on a copy would make it.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/line_ends.h"

namespace {

// The text cut at its first zero byte, a leading UTF-8 byte-order mark dropped, CRLF and lone CR as LF,
// built up in a new string rather than moved down in place.
std::string plainLineEndPass(const std::string& bytes) {
    const std::string text = bytes.substr(0, bytes.find('\0'));
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string out;
    for (; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

constexpr char kBom[] = "\xEF\xBB\xBF";

constexpr std::size_t kGuard = 64;
constexpr char kGuardByte = '\x5A';

// The pass run in place on the bytes and a zero byte, with guard bytes after them that must stay untouched.
std::string normalised(const std::string& bytes, bool* guardIntact) {
    std::vector<char> block(bytes.begin(), bytes.end());
    block.push_back('\0');
    block.insert(block.end(), kGuard, kGuardByte);
    kestrano::normaliseSource(block.data());
    *guardIntact = true;
    for (std::size_t i = bytes.size() + 1; i < block.size(); ++i)
        if (block[i] != kGuardByte) *guardIntact = false;
    return std::string(block.data());
}

void expectPlainPass(const std::string& bytes, const std::string& label) {
    bool guardIntact = false;
    const std::string got = normalised(bytes, &guardIntact);
    const std::string want = plainLineEndPass(bytes);
    EXPECT_TRUE(guardIntact) << label;
    ASSERT_EQ(want.size(), got.size()) << label;
    EXPECT_TRUE(want == got) << label << ": first difference at " << std::mismatch(want.begin(), want.end(), got.begin()).first - want.begin();
}

TEST(LineEnds, KnownAnswers) {
    struct Case {
        const char* label;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"lf only, left as it is", "a\nb\n", "a\nb\n"},
        {"crlf", "a\r\nb\r\n", "a\nb\n"},
        {"lone cr", "a\rb\r", "a\nb\n"},
        {"cr cr lf", "a\r\r\nb", "a\n\nb"},
        {"lf cr", "a\n\rb", "a\n\nb"},
        {"mark", std::string(kBom) + "x\r\ny", "x\ny"},
        {"mark alone", kBom, ""},
        {"zero byte ends the text", std::string("a\r\nb\0c\r\n", 8), "a\nb"},
        {"cr before a zero byte", std::string("a\r\0\nb", 5), "a\n"},
    };
    for (const Case& c : cases) {
        bool guardIntact = false;
        EXPECT_EQ(c.text, normalised(c.bytes, &guardIntact)) << c.label;
        EXPECT_TRUE(guardIntact) << c.label;
    }
}

// Random texts over an alphabet heavy in line-end bytes; seeded, so that a failure repeats.
TEST(LineEnds, RandomTextsMatchTheBytewisePass) {
    std::mt19937 random(20261212);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', 'c', ' '};
    for (int trial = 0; trial < 3000; ++trial) {
        const std::size_t length = random() % 600;
        std::string bytes;
        // A run of CRLF lines first, so that most of the text moves down by many bytes.
        const int crlfLines = static_cast<int>(random() % 40);
        for (int i = 0; i < crlfLines; ++i) bytes += std::string(random() % 20, 'q') + "\r\n";
        for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % sizeof(alphabet)];
        if (!bytes.empty() && random() % 10 == 0) bytes[random() % bytes.size()] = '\0';
        if (random() % 4 == 0) bytes = kBom + bytes;
        expectPlainPass(bytes, "trial " + std::to_string(trial));
    }
}

}  // namespace

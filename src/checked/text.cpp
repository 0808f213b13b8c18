#include "checked/text.h"

#include <cstdint>
#include <cstring>

namespace kestrano {
namespace checked {

namespace {

constexpr char kCut[] = "...";

}  // namespace

Text& Text::add(const char* text, std::size_t length) {
    // The last bytes of the room are kept for the mark of a cut and the zero.
    constexpr std::size_t kUsable = kRoom - sizeof(kCut);
    if (cut_ || length == 0) return *this;
    if (length <= kUsable - length_) {
        std::memcpy(bytes_ + length_, text, length);
        length_ += length;
        bytes_[length_] = '\0';
        return *this;
    }
    std::memcpy(bytes_ + length_, text, kUsable - length_);
    std::memcpy(bytes_ + kUsable, kCut, sizeof(kCut));
    length_ = kRoom - 1;
    cut_ = true;
    return *this;
}

Text& Text::add(const char* text) {
    return add(text, std::strlen(text));
}

Text& Text::add(char c) {
    return add(&c, 1);
}

Text& Text::addInt(int64_t value) {
    // Digit by digit through the powers of ten: the 32-bit build has no 64-bit division of its own (it would
    // come from a library the plugin does not link). The magnitude is unsigned, so that the most negative
    // value has one too.
    constexpr uint64_t kPowers[] = {
        10000000000000000000u, 1000000000000000000u, 100000000000000000u, 10000000000000000u,
        1000000000000000u, 100000000000000u, 10000000000000u, 1000000000000u, 100000000000u, 10000000000u,
        1000000000u, 100000000u, 10000000u, 1000000u, 100000u, 10000u, 1000u, 100u, 10u, 1u,
    };
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) add('-');
    bool started = false;
    for (const uint64_t power : kPowers) {
        char digit = '0';
        while (magnitude >= power) {
            magnitude -= power;
            ++digit;
        }
        started = started || digit != '0' || power == 1;
        if (started) add(digit);
    }
    return *this;
}

Text& Text::addHex(uint32_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[10];
    std::size_t at = sizeof(digits);
    // At least four digits, as GL's enumerants are written.
    do {
        digits[--at] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0 || at > sizeof(digits) - 4);
    return add("0x").add(digits + at, sizeof(digits) - at);
}

Text& Text::addFloat(double value) {
    if (value != value) return add("nan");
    if (value < 0 || (value == 0 && 1 / value < 0)) {
        add('-');
        value = -value;
    }
    if (value > 1.7976931348623157e308) return add("inf");
    if (value == 0) return add('0');
    // The value as d.ddddd x 10^exponent, found by steps of ten: every float and most doubles are reached in
    // a few hundred at most, and the sixth digit is all that must come out right.
    int exponent = 0;
    while (value >= 10) {
        value /= 10;
        ++exponent;
    }
    while (value < 1) {
        value *= 10;
        --exponent;
    }
    auto digits = static_cast<uint32_t>(value * 100000 + 0.5);
    if (digits >= 1000000) {
        digits /= 10;
        ++exponent;
    }
    char text[8];
    for (int i = 5; i >= 0; --i) {
        text[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    int significant = 6;
    while (significant > 1 && text[significant - 1] == '0') --significant;
    if (exponent >= -4 && exponent < 6) {
        if (exponent < 0) {
            add("0.");
            for (int i = -1; i > exponent; --i) add('0');
            return add(text, static_cast<std::size_t>(significant));
        }
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i) add(i < significant ? text[i] : '0');
        if (significant > whole) add('.').add(text + whole, static_cast<std::size_t>(significant - whole));
        return *this;
    }
    add(text[0]);
    if (significant > 1) add('.').add(text + 1, static_cast<std::size_t>(significant - 1));
    add(exponent < 0 ? "e-" : "e+");
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) add('0');
    return addInt(magnitude);
}

void Text::addEscaped(const char* text, std::size_t length, std::size_t limit, bool quoting) {
    std::size_t i = 0;
    for (; i < length && i < limit && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\n': add("\\n"); break;
            case '\r': add("\\r"); break;
            case '\t': add("\\t"); break;
            case '"':
            case '\\':
                if (quoting) add('\\');
                add(static_cast<char>(c));
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    constexpr char kDigits[] = "0123456789ABCDEF";
                    const char escaped[4] = {'\\', 'x', kDigits[c >> 4], kDigits[c & 0xF]};
                    add(escaped, sizeof(escaped));
                } else {
                    add(static_cast<char>(c));
                }
        }
    }
    if (i == limit && i < length && text[i] != '\0') add(kCut);
}

Text& Text::addForeign(const char* text, std::size_t limit) {
    return addForeign(text, SIZE_MAX, limit);
}

Text& Text::addForeign(const char* text, std::size_t length, std::size_t limit) {
    if (text == nullptr) return add("(none)");
    addEscaped(text, length, limit, false);
    return *this;
}

Text& Text::addQuoted(const char* text, std::size_t limit) {
    if (text == nullptr) return add("(none)");
    add('"');
    addEscaped(text, SIZE_MAX, limit, true);
    return add('"');
}

Text& Text::addQuotedPath(const char* text, std::size_t limit) {
    if (text == nullptr) return add("(none)");
    const std::size_t length = std::strlen(text);
    if (length <= limit) return addQuoted(text, limit);
    // A third for where the path starts, the rest for the file it names.
    const std::size_t head = limit / 3;
    const std::size_t tail = limit - head;
    add('"');
    addEscaped(text, head, head, true);
    add(kCut);
    addEscaped(text + length - tail, tail, tail, true);
    return add('"');
}

}  // namespace checked
}  // namespace kestrano

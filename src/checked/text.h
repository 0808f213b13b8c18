// A message being written: a fixed block of the stack, never a heap block, that takes what fits and marks a
// cut with "...". Host strings and the names and logs GL reports may be of any length; what goes into a
// message is cut and escaped here, so that a message is always one line of at most kRoom - 1 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrano {
namespace checked {

class Text {
public:
    static constexpr std::size_t kRoom = 1024;

    Text() { bytes_[0] = '\0'; }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    const char* c_str() const { return bytes_; }
    std::size_t length() const { return length_; }
    bool empty() const { return length_ == 0; }

    // Plain text, as it is (the plugin's own words).
    Text& add(const char* text);
    Text& add(const char* text, std::size_t length);
    Text& add(char c);
    Text& addInt(int64_t value);
    Text& addHex(uint32_t value);
    // As C's %g does: six significant digits, no trailing zeros ("1", "0.25", "1e+20", "nan", "-inf"), the
    // same whatever locale the host has set.
    Text& addFloat(double value);
    // Text from outside (a host string, a name or a log GL reports): at most `limit` characters of it, up to
    // its first zero byte (or its `length`), with line breaks and other control characters escaped; "..."
    // where it was cut.
    Text& addForeign(const char* text, std::size_t limit);
    Text& addForeign(const char* text, std::size_t length, std::size_t limit);
    // The same, in double quotes, with quotes and backslashes escaped.
    Text& addQuoted(const char* text, std::size_t limit);
    // A file name or path in double quotes: when longer than `limit`, its start and its end, which names the
    // file, around "...".
    Text& addQuotedPath(const char* text, std::size_t limit);

private:
    // At most `limit` of the first `length` characters (up to a zero byte), escaped; "..." when cut.
    void addEscaped(const char* text, std::size_t length, std::size_t limit, bool quoting);

    char bytes_[kRoom];
    std::size_t length_ = 0;
    bool cut_ = false;  // full: whatever comes is left out
};

}  // namespace checked
}  // namespace kestrano

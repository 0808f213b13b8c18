// What LoadShaderSource's line-end pass must make of a text, worked out the plainest way, byte by byte: the
// text cut at its first zero byte, a leading UTF-8 byte-order mark dropped, CRLF and lone CR as LF.
#pragma once

#include <string>

namespace reference {

inline std::string plainLineEndPass(const std::string& bytes) {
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

}  // namespace reference

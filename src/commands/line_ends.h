// Shader text as every driver takes it.
#pragma once

namespace kestrano {

// Drivers read a source up to its first zero byte, and some reject "#version" after a byte-order mark or
// before a carriage return: in place, a leading UTF-8 mark is dropped and CRLF and lone CR become LF, up to
// the first zero byte, which then ends the shorter text.
void normaliseSource(char* text);

}  // namespace kestrano

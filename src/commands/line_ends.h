// Shader text as every driver takes it.
#pragma once

namespace kestrano {

// Drivers read a source up to its first zero byte, and some reject "#version" after a byte-order mark or
// before a carriage return: a leading UTF-8 mark is dropped and CRLF and lone CR become LF, in place, up to
// the first zero byte, after which a zero byte ends the text. A text with neither, the common case, is
// scanned once and left as it is.
void normaliseSource(char* text);

}  // namespace kestrano

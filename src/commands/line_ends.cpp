/*
 * Compacts shader text in place, dropping a leading UTF-8 mark and making every line end LF.
 */
#include "commands/line_ends.h"

namespace kestrano {

void normaliseSource(char* text) {
    const char* from = text;
    if (from[0] == '\xEF' && from[1] == '\xBB' && from[2] == '\xBF') from += 3;
    char* to = text;
    for (; *from != '\0'; ++from) {
        if (*from != '\r') {
            *to++ = *from;
            continue;
        }
        *to++ = '\n';
        // CRLF collapses to one LF.
        if (from[1] == '\n') ++from;
    }
    *to = '\0';
}

}  // namespace kestrano

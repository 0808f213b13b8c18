// The line-end pass of LoadShaderSource over any bytes: run in place on a heap block of exactly the text and
// its zero byte (so that AddressSanitizer sees a read or write past it), and compared with a plain
// byte-by-byte pass. The first byte chooses how many CRLF lines come first, so that the block path, which
// starts once the text has moved by 16 bytes, sees every input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/line_ends.h"
#include "shared/line_ends_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes;
    for (int line = 0; line < data[0] % 24; ++line) bytes += "ab\r\n";
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

    char* block = static_cast<char*>(std::malloc(bytes.size() + 1));
    std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = '\0';
    kestrano::normaliseSource(block);
    const bool same = reference::plainLineEndPass(bytes) == block;
    std::free(block);
    if (!same) {
        std::fprintf(stderr, "== the line-end pass differs from the plain pass\n");
        std::abort();
    }
    return 0;
}

// The text fuzzer: each input is a shader's text and a compiler's log for it, read as shadercheck reads
// them. The text is everything before the first line "----- log -----", the log everything after it; an
// input without that line is both. The text's version, declarations and preprocessing, the log's messages
// placed in the text and printed (as text and as JSON), the same log as a link log, and the built-in
// vertex shader for the text: whatever the bytes, each input must end in bounded time, with no fault the
// sanitizers see, and every message that shows a line of the text shows the line it names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "builtin_vertex.h"
#include "diagnostics.h"
#include "shader_text.h"

namespace {

using namespace shadercheck;

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "text fuzzer: %s\n", what);
    std::abort();
}

void read(const std::string& text, const std::string& log) {
    const ShaderText shader(text);
    std::ostringstream out;
    for (const Diagnostic& diagnostic : readCompileLog(log, "shader.frag", shader)) {
        check(diagnostic.line >= 0 && diagnostic.column >= 0, "a message placed before the text's start");
        check(diagnostic.sourceLine.empty() || diagnostic.sourceLine == shader.lineText(diagnostic.line),
              "a message shows another line than the one it names");
        printDiagnostic(out, diagnostic);
        // As the report writes it: bytes that are not UTF-8 replaced.
        out << diagnosticJson(diagnostic).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    for (const Diagnostic& diagnostic : readLinkLog(log)) printDiagnostic(out, diagnostic);
    const BuiltInVertexShader vertex = builtInVertexShader(shader);
    check(ShaderText(vertex.source).version().number == shader.version().number,
          "the built-in vertex shader speaks another GLSL version");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::string kSeparator = "\n----- log -----\n";
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find(kSeparator);
    if (split == std::string::npos) read(input, input);
    else read(input.substr(0, split + 1), input.substr(split + kSeparator.size()));
    return 0;
}

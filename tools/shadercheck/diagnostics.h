// A compiler's or linker's messages in the form editors understand: FILE:LINE:COLUMN: error: message,
// then the line of the file and a caret under the column. GL drivers write their logs in forms of their
// own; the common ones are read here, and a message of any other form is passed on as it stands.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shader_text.h"

namespace shadercheck {

struct Diagnostic {
    std::string file;      // the shader's file; empty for a program's messages
    int line = 0;          // 1-based, in the file; 0 when the message names no line
    int column = 0;        // 1-based; 0 when the message names no column
    std::string severity;  // "error", "warning" or "note"
    std::string message;   // the whole log line when it is of no known form
    std::string sourceLine;  // the file's line, when the message names one the file has
};

// The messages of one shader's info log. `text` is the source GL compiled, from `file`.
std::vector<Diagnostic> readCompileLog(const std::string& log, const std::string& file, const ShaderText& text);

// The messages of a program's info log: they name no file, since both shaders went into the program.
std::vector<Diagnostic> readLinkLog(const std::string& log);

// "FILE:LINE:COLUMN: severity: message" (without COLUMN when there is none), then the source line and a
// caret under the column; a message of no known form as it stood in the log.
void printDiagnostic(std::ostream& out, const Diagnostic& diagnostic);

// {file, line, column, severity, message}; null for what the message does not name.
nlohmann::ordered_json diagnosticJson(const Diagnostic& diagnostic);

}  // namespace shadercheck

/*
 * Lets the tool prepare a plugin on the current context and call its commands by name through a
 * reference host. A missing command or constant becomes an exception. PluginLog picks the file the
 * plugin's messages go to: if the log variable is already set, that file is read from its current
 * end; otherwise a fresh temporary file is named in the process environment and removed again by
 * the destructor. take() keeps a byte offset, so each complete line is returned only once across
 * calls.
 */
#include "plugin_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "settings.h"

namespace shadercheck {

using refhost::Arg;

namespace {

// The plugin's own error text after a failed Prepare, on one line. The host's buffer is filled with zeros
// first, since the plugin writes no terminating zero.
std::string pluginErrorText(refhost::Host& host) {
    // The zeroed buffer plus the size-1 limit on strnlen cap the text at 1023 characters, even if
    // the plugin fills the whole buffer.
    char text[1024] = {};
    host.getErrorText(text);
    std::string message(text, strnlen(text, sizeof(text) - 1));
    while (!message.empty() && message.front() == '\n') message.erase(0, 1);
    for (char& c : message)
        if (c == '\n') c = ' ';
    return message;
}

constexpr char kLogVariable[] = "KESTRANO_GLSL_LOG";

#if defined(_WIN32)
// The process's own environment, which the plugin reads through GetEnvironmentVariableA.
std::string environmentValue(const char* name) {
    char value[4096];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    // A zero length means the variable is unset, and a length at or above the buffer size is the
    // size it would need; both give "".
    return length != 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}
void setEnvironmentValue(const char* name, const std::string& value) {
    SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
}
unsigned long processId() {
    return GetCurrentProcessId();
}
#else
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
void setEnvironmentValue(const char* name, const std::string& value) {
    if (value.empty()) unsetenv(name);
    else setenv(name, value.c_str(), 1);
}
unsigned long processId() {
    return static_cast<unsigned long>(getpid());
}
#endif

}  // namespace

PluginLog::PluginLog() : path_(environmentValue(kLogVariable)) {
    std::error_code error;
    if (path_.empty()) {
        // Counts the logs made in this process, so a second PluginLog gets "-2.log" instead of
        // reusing the first one's name.
        static int made = 0;
        path_ = (std::filesystem::temp_directory_path(error) /
                 ("shadercheck-" + std::to_string(processId()) + "-" + std::to_string(++made) + ".log"))
                    .string();
        // Removes any stale file of that name, so reading from offset 0 sees only this run's
        // lines.
        std::remove(path_.c_str());
        own_ = true;
        setEnvironmentValue(kLogVariable, path_);
    } else {
        // The author's own log: only what this run adds to it.
        const std::uintmax_t size = std::filesystem::file_size(path_, error);
        // If the size cannot be read, e.g. because the file does not exist yet, reading starts at
        // 0.
        read_ = error ? 0 : size;
    }
}

PluginLog::~PluginLog() {
    if (!own_) return;
    setEnvironmentValue(kLogVariable, std::string());
    std::remove(path_.c_str());
}

std::vector<std::string> PluginLog::take() {
    std::vector<std::string> lines;
    std::ifstream file(path_, std::ios::binary);
    if (!file) return lines;
    file.seekg(static_cast<std::streamoff>(read_));
    std::string line;
    while (std::getline(file, line) && !file.eof()) {  // a line without its end is still being written
        // The +1 counts the '\n' that getline consumed; '\r' is stripped only after counting, so
        // read_ stays an exact byte offset.
        read_ += line.size() + 1;
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

refhost::CallOutcome Commands::run(const std::string& name, std::vector<Arg> args) {
    refhost::CallOutcome outcome = host_.call(name, std::move(args));
    if (!outcome.found) throw std::runtime_error("the plugin has no command '" + name + "' of this form");
    return outcome;
}

int32_t Commands::runInt(const std::string& name, std::vector<Arg> args) {
    // A command that returns no integer gives 0.
    return run(name, std::move(args)).intResult.value_or(0);
}

std::string Commands::runString(const std::string& name, std::vector<Arg> args) {
    return run(name, std::move(args)).stringResult.value_or("");
}

int32_t Commands::constant(const std::string& name) const {
    if (const std::optional<int32_t> value = host_.registry().intConstant(name)) return *value;
    throw std::runtime_error("the plugin registers no constant '" + name + "'");
}

std::string Commands::constantName(int32_t value, const std::string& prefix) const {
    // Returns the first matching AddIntConstant event in registry order whose name starts with
    // `prefix`.
    for (const refhost::RegistryEvent& event : host_.registry().events())
        if (event.op == refhost::RegistryOp::AddIntConstant && event.value == value &&
            event.name.compare(0, prefix.size(), prefix) == 0)
            return event.name;
    char hex[16];
    // Negative values print in unsigned form, e.g. -1 gives "0xFFFFFFFF".
    std::snprintf(hex, sizeof(hex), "0x%04X", static_cast<unsigned>(value));
    return hex;
}

void preparePlugin(refhost::Host& host) {
    if (!host.prepare()) throw UsageError("the plugin cannot work here: " + pluginErrorText(host));
}

}  // namespace shadercheck

// Running shadercheck as its users do, a separate process, and looking at what it leaves: its exit status,
// its messages and the pictures it writes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tool {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr const char* kTool = "shadercheck.exe";
constexpr const char* kFailingPlugin = "failing_plugin.dll";
constexpr const char* kCheckedPlugin = "checked/kestrano_glsl.dll";
#else
constexpr const char* kTool = "shadercheck";
constexpr const char* kFailingPlugin = "libfailing_plugin.so";
constexpr const char* kCheckedPlugin = "checked/libkestrano_glsl.so";
#endif

struct ToolRun {
    int status;
    std::string output;  // standard output and standard error together
};

fs::path programDirectory();
std::string example(const std::string& name);
std::string quoted(const std::string& text);
// The command line that runs the tool with these arguments, its two output streams joined.
std::string toolCommand(const std::string& arguments);
// Runs the tool to its end.
ToolRun runTool(const std::string& arguments);
// The exit status pclose gives, as the tool returned it.
int exitStatus(int pcloseStatus);
std::string vertexShader();
// A file of the test's own, in the temporary directory.
fs::path outputFile(const std::string& name);
void writeText(const fs::path& path, const std::string& text);

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int row) const { return &rgba[(static_cast<size_t>(row) * width + x) * 4]; }
};

Png readPng(const fs::path& path);
// `rgba` holds width x height pixels, top row first.
void writePng(const fs::path& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace tool

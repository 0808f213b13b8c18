/*
 * Runs shadercheck as a child process and inspects what it leaves behind. toolCommand builds a
 * shell line for the executable beside the test binary, and runTool opens that line with popen,
 * collects the merged output until the stream ends, and turns pclose's status into the tool's exit
 * code. The other helpers locate example shaders and temporary files and read or write RGBA PNGs
 * through stb_image, whose implementations the two macros compile into this file.
 */
#include "tool_support.h"

#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace tool {

#if defined(_WIN32)
#define popen _popen
#define pclose _pclose
#endif

fs::path programDirectory() {
    return fs::path(::testing::internal::GetArgvs()[0]).parent_path();
}

std::string example(const std::string& name) {
    return (fs::path(KESTRANO_EXAMPLES_DIR) / name).string();
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string toolCommand(const std::string& arguments) {
    const std::string command = quoted((programDirectory() / kTool).string()) + " " + arguments + " 2>&1";
#if defined(_WIN32)
    return "\"" + command + "\"";  // cmd.exe strips one pair of quotes around the whole line
#else
    return command;
#endif
}

int exitStatus(int pcloseStatus) {
#if defined(_WIN32)
    return pcloseStatus;
#else
    // A tool killed by a signal has no exit code, so it is reported as -1, the same value runTool
    // keeps when popen fails.
    return WIFEXITED(pcloseStatus) ? WEXITSTATUS(pcloseStatus) : -1;
#endif
}

ToolRun runTool(const std::string& arguments) {
    ToolRun run{-1, ""};
    FILE* pipe = popen(toolCommand(arguments).c_str(), "r");
    // When the pipe cannot be opened, the run keeps status -1 and empty output.
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.output.append(buffer, got);
    run.status = exitStatus(pclose(pipe));
    return run;
}

std::string vertexShader() {
    return quoted(example("fullscreen.vert"));
}

fs::path outputFile(const std::string& name) {
    return fs::temp_directory_path() / ("kestrano_shadercheck_" + name);
}

void writeText(const fs::path& path, const std::string& text) {
    FILE* file = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

Png readPng(const fs::path& path) {
    Png png;
    int channels = 0;
    // Asking for 4 components makes rgba hold width*height*4 bytes whatever the file's own channel
    // count; a file that fails to load leaves a 0x0 Png with empty rgba.
    unsigned char* pixels = stbi_load(path.string().c_str(), &png.width, &png.height, &channels, 4);
    if (pixels != nullptr) {
        png.rgba.assign(pixels, pixels + static_cast<size_t>(png.width) * png.height * 4);
        stbi_image_free(pixels);
    }
    return png;
}

void writePng(const fs::path& path, int width, int height, const std::vector<unsigned char>& rgba) {
    ASSERT_NE(0, stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) << path;
}

}  // namespace tool

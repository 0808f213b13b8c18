// The host's side of a preview: one frame of a full-screen quad drawn with the program in use, into an
// offscreen framebuffer, read back and written as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shadercheck {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

// Draws with whatever program is current. Throws std::runtime_error when the context cannot give an
// offscreen framebuffer of that size.
Image drawFullScreenQuad(int width, int height);

// Throws std::runtime_error when the file cannot be written.
void writePng(const Image& image, const std::string& path);

}  // namespace shadercheck

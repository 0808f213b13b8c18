// The host's side of a preview: a full-screen quad drawn with the program in use, into the window or into
// an offscreen framebuffer, read back and written as a PNG.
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

// Clears the current framebuffer's width x height area to black.
void clearFrame(int width, int height);

// Clears, then draws the quad over the whole width x height area with whatever program is current.
void drawFullScreenQuad(int width, int height);

// The current read buffer's width x height area.
Image readFrame(int width, int height);

// One frame drawn into an offscreen framebuffer of that size. Throws std::runtime_error when the context
// cannot give one.
Image drawOffscreen(int width, int height);

// Every pixel's alpha made 1: a window shows a frame without its alpha, and image viewers would show what a
// shader left transparent as empty.
void makeOpaque(Image& image);

// Throws std::runtime_error when the file cannot be written.
void writePng(const Image& image, const std::string& path);

}  // namespace shadercheck

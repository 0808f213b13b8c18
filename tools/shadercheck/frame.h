// The host's side of drawing: a full-screen quad drawn with whatever program is in use, into the window,
// into an offscreen frame, or into the textures of a pass; what was drawn read back and written as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "context_functions.h"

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

// The current read buffer's width x height area, each component clamped to 0..1 and made a byte.
Image readFrame(int width, int height);

// Writes the image as a PNG. Unless the alpha is kept, every pixel's alpha is made 1: a window shows a frame
// without its alpha, and image viewers would show what a shader left transparent as empty. Throws
// std::runtime_error when the file cannot be written.
void writePng(Image image, const std::string& path, bool keepAlpha);

// How the texture bound to the active unit is sampled: linearly filtered and repeated past its edges, as
// the pictures and the passes are.
void setLinearRepeat();

// A framebuffer object of its own size: the frame the check draws, read back when it is done.
class OffscreenFrame {
public:
    // Throws std::runtime_error when the context cannot give one of that size.
    OffscreenFrame(const ContextFunctions& gl, int width, int height);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    GLuint framebuffer() const { return framebuffer_; }
    Image read();

private:
    void release();

    const ContextFunctions& gl_;
    int width_, height_;
    GLuint framebuffer_ = 0, colour_ = 0;
};

// What a pass is drawn into: a floating-point format where the context can draw into one, 8 bits a
// component otherwise.
struct TextureFormat {
    GLenum internalFormat;
    const char* name;  // "GL_RGBA32F" or "GL_RGBA8"
};
TextureFormat passTextureFormat(const ContextFunctions& gl);

// A pass's two textures: each frame it is drawn into one while the other holds its previous frame, then
// the two swap.
class PassTextures {
public:
    PassTextures(const ContextFunctions& gl, TextureFormat format);
    ~PassTextures();
    PassTextures(const PassTextures&) = delete;
    PassTextures& operator=(const PassTextures&) = delete;

    // Makes both textures width x height, unless they are that size already: zero at first, and after a
    // change of size holding what they held where it fits, from the bottom left corner.
    void fit(int width, int height);
    // Both textures zero: the pass starts again.
    void clear();
    // The framebuffer that draws into the texture that is not read this frame, bound, with its viewport.
    void bindAsTarget();
    // What was drawn becomes what is read.
    void swap();
    // The texture that holds the pass's last frame.
    GLuint front() const { return textures_[front_]; }
    Image readFront();

private:
    const ContextFunctions& gl_;
    TextureFormat format_;
    int width_ = 0, height_ = 0;
    GLuint framebuffer_ = 0;
    GLuint textures_[2] = {0, 0};
    int front_ = 0;
};

}  // namespace shadercheck

#include "frame.h"

#include <algorithm>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "context_functions.h"

#ifndef APIENTRY
#define APIENTRY
#endif

namespace shadercheck {
namespace {

constexpr GLenum kFramebuffer = 0x8D40, kRenderbuffer = 0x8D41, kColorAttachment0 = 0x8CE0,
                 kFramebufferComplete = 0x8CD5, kRgba8 = 0x8058;

struct FramebufferFunctions {
    void(APIENTRY* genFramebuffers)(GLsizei, GLuint*);
    void(APIENTRY* bindFramebuffer)(GLenum, GLuint);
    void(APIENTRY* deleteFramebuffers)(GLsizei, const GLuint*);
    void(APIENTRY* genRenderbuffers)(GLsizei, GLuint*);
    void(APIENTRY* bindRenderbuffer)(GLenum, GLuint);
    void(APIENTRY* deleteRenderbuffers)(GLsizei, const GLuint*);
    void(APIENTRY* renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void(APIENTRY* framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    GLenum(APIENTRY* checkFramebufferStatus)(GLenum);
};

FramebufferFunctions fetchFramebufferFunctions() {
    FramebufferFunctions f{};
    fetchContextFunction(f.genFramebuffers, "glGenFramebuffers");
    fetchContextFunction(f.bindFramebuffer, "glBindFramebuffer");
    fetchContextFunction(f.deleteFramebuffers, "glDeleteFramebuffers");
    fetchContextFunction(f.genRenderbuffers, "glGenRenderbuffers");
    fetchContextFunction(f.bindRenderbuffer, "glBindRenderbuffer");
    fetchContextFunction(f.deleteRenderbuffers, "glDeleteRenderbuffers");
    fetchContextFunction(f.renderbufferStorage, "glRenderbufferStorage");
    fetchContextFunction(f.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    fetchContextFunction(f.checkFramebufferStatus, "glCheckFramebufferStatus");
    return f;
}

}  // namespace

void clearFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void drawFullScreenQuad(int width, int height) {
    clearFrame(width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-1, -1);
    glTexCoord2f(1, 0); glVertex2f(1, -1);
    glTexCoord2f(1, 1); glVertex2f(1, 1);
    glTexCoord2f(0, 1); glVertex2f(-1, 1);
    glEnd();
}

Image readFrame(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows start at the bottom; PNG rows at the top.
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + y * row, image.rgba.begin() + (y + 1) * row,
                         image.rgba.begin() + (height - 1 - y) * row);
    return image;
}

Image drawOffscreen(int width, int height) {
    const FramebufferFunctions f = fetchFramebufferFunctions();
    GLuint framebuffer = 0, colour = 0;
    f.genFramebuffers(1, &framebuffer);
    f.bindFramebuffer(kFramebuffer, framebuffer);
    f.genRenderbuffers(1, &colour);
    f.bindRenderbuffer(kRenderbuffer, colour);
    f.renderbufferStorage(kRenderbuffer, kRgba8, width, height);
    f.framebufferRenderbuffer(kFramebuffer, kColorAttachment0, kRenderbuffer, colour);
    const bool complete = f.checkFramebufferStatus(kFramebuffer) == kFramebufferComplete;

    Image image;
    if (complete) {
        drawFullScreenQuad(width, height);
        image = readFrame(width, height);
    }
    f.bindFramebuffer(kFramebuffer, 0);
    f.deleteRenderbuffers(1, &colour);
    f.deleteFramebuffers(1, &framebuffer);
    if (!complete) throw std::runtime_error("the GL context cannot give a " + std::to_string(width) + "x" +
                                            std::to_string(height) + " offscreen framebuffer");
    return image;
}

void makeOpaque(Image& image) {
    for (size_t alpha = 3; alpha < image.rgba.size(); alpha += 4) image.rgba[alpha] = 255;
}

void writePng(const Image& image, const std::string& path) {
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0)
        throw std::runtime_error("cannot write '" + path + "'");
}

}  // namespace shadercheck

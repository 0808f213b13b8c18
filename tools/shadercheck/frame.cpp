/*
 * GL work for drawing and reading frames: the fixed-function quad, readback flipped to top-first
 * rows, PNG writing through stb, a framebuffer object with a renderbuffer for the check's frame,
 * and a pair of textures per pass that are drawn and read in turn. Framebuffer calls go through
 * the ContextFunctions pointers, and core GL 1.x calls are made directly. Every method that binds
 * a framebuffer, except bindAsTarget, binds 0 again before returning. bindAsTarget leaves its
 * framebuffer bound for the draw that follows. The texture helpers put the active unit's 2D
 * binding back as it was.
 */
#include "frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace shadercheck {
namespace {

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Floating-point colour came with OpenGL 3.0; before, with the texture_float extension.
bool hasFloatTextures() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi reads the leading major number of the version string, so "4.6.0 ..." gives 4; a string
    // that begins with other text gives 0, and the extension list decides.
    if (version != nullptr && std::atoi(version) >= 3) return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_ARB_texture_float") != nullptr;
}

// Leaves the active unit's binding as it was.
void makeTexture(GLuint texture, GLenum internalFormat, int width, int height) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Bound first because setLinearRepeat and glTexImage2D both act on the active unit's bound
    // texture, not on a name.
    glBindTexture(GL_TEXTURE_2D, texture);
    setLinearRepeat();
    // A null pointer only allocates storage of that size; GL_RGBA and GL_FLOAT describe data that
    // is not sent, and the contents stay undefined until cleared or drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

}  // namespace

void setLinearRepeat() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void clearFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void drawFullScreenQuad(int width, int height) {
    clearFrame(width, height);
    // Identity matrices leave the corners at -1..1 in clip space, so the quad covers exactly the
    // viewport clearFrame set, texture coordinates running 0..1 from bottom left to top right.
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
    // A packing of 1 keeps rows free of padding, so width*4*height bytes hold the whole read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows start at the bottom; PNG rows at the top.
    const size_t row = static_cast<size_t>(width) * 4;
    // Only half the rows are walked: for height 5, rows 0 and 1 trade with 4 and 3, and the middle
    // row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + y * row, image.rgba.begin() + (y + 1) * row,
                         image.rgba.begin() + (height - 1 - y) * row);
    return image;
}

void writePng(Image image, const std::string& path, bool keepAlpha) {
    // The image is a by-value parameter, so making alpha 255 here leaves the caller's image as it
    // was.
    if (!keepAlpha)
        for (size_t alpha = 3; alpha < image.rgba.size(); alpha += 4) image.rgba[alpha] = 255;
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0)
        throw std::runtime_error("cannot write '" + path + "'");
}

OffscreenFrame::OffscreenFrame(const ContextFunctions& gl, int width, int height)
    : gl_(gl), width_(width), height_(height) {
    requireContextFeature(gl_, ContextFeature::Framebuffers);
    gl_.glGenFramebuffers(1, &framebuffer_);
    gl_.glBindFramebuffer(kFramebuffer, framebuffer_);
    gl_.glGenRenderbuffers(1, &colour_);
    gl_.glBindRenderbuffer(kRenderbuffer, colour_);
    gl_.glRenderbufferStorage(kRenderbuffer, kRgba8, width, height);
    gl_.glFramebufferRenderbuffer(kFramebuffer, kColorAttachment0, kRenderbuffer, colour_);
    // The status is taken while the new framebuffer is bound, and the default one is bound again
    // before any throw.
    const bool complete = gl_.glCheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
    gl_.glBindFramebuffer(kFramebuffer, 0);
    if (!complete) {
        // A throwing constructor gets no destructor call, so the objects made so far are deleted
        // here.
        release();
        throw std::runtime_error("the GL context cannot give a " + sizeText(width, height) + " offscreen framebuffer");
    }
}

OffscreenFrame::~OffscreenFrame() {
    release();
}

void OffscreenFrame::release() {
    gl_.glDeleteRenderbuffers(1, &colour_);
    gl_.glDeleteFramebuffers(1, &framebuffer_);
    // Zeroed names make a later release harmless, as GL ignores deleting name 0.
    colour_ = framebuffer_ = 0;
}

Image OffscreenFrame::read() {
    gl_.glBindFramebuffer(kFramebuffer, framebuffer_);
    Image image = readFrame(width_, height_);
    gl_.glBindFramebuffer(kFramebuffer, 0);
    return image;
}

TextureFormat passTextureFormat(const ContextFunctions& gl) {
    const TextureFormat floats{kRgba32f, "GL_RGBA32F"}, bytes{kRgba8, "GL_RGBA8"};
    // Without the float format or without framebuffer functions there is nothing to probe, and
    // bytes are used.
    if (!hasFloatTextures() || gl.glGenFramebuffers == nullptr) return bytes;
    // A context may know the format and still not draw into it.
    GLuint framebuffer = 0, texture = 0;
    // A 4x4 texture is enough to ask whether the framebuffer is complete; both objects are deleted
    // whatever the answer.
    glGenTextures(1, &texture);
    makeTexture(texture, floats.internalFormat, 4, 4);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(kFramebuffer, framebuffer);
    gl.glFramebufferTexture2D(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, texture, 0);
    const bool drawable = gl.glCheckFramebufferStatus(kFramebuffer) == kFramebufferComplete;
    gl.glBindFramebuffer(kFramebuffer, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return drawable ? floats : bytes;
}

PassTextures::PassTextures(const ContextFunctions& gl, TextureFormat format) : gl_(gl), format_(format) {
    requireContextFeature(gl_, ContextFeature::Framebuffers);
    gl_.glGenFramebuffers(1, &framebuffer_);
}

PassTextures::~PassTextures() {
    // Before the first fit both names are 0, which GL skips when deleting.
    glDeleteTextures(2, textures_);
    gl_.glDeleteFramebuffers(1, &framebuffer_);
}

void PassTextures::fit(int width, int height) {
    // At the same size the textures and their contents are kept, so calling fit every frame costs
    // nothing.
    if (width == width_ && height == height_) return;
    GLuint resized[2] = {0, 0};
    glGenTextures(2, resized);
    for (GLuint texture : resized) makeTexture(texture, format_.internalFormat, width, height);
    // After the swap, resized holds the old names: they are read from below and deleted at the
    // end.
    std::swap(resized, textures_);
    const int oldWidth = width_, oldHeight = height_;
    width_ = width;
    height_ = height;
    // The new textures are cleared first, so anywhere the copy below does not reach is zero.
    clear();
    // What the pass held stays where it was, counted from the bottom left corner: a cell of a simulation
    // keeps its pixel, and the area the new size adds starts as zero.
    gl_.glBindFramebuffer(kFramebuffer, framebuffer_);
    for (int i = 0; i < 2; ++i) {
        if (oldWidth == 0) break;
        gl_.glFramebufferTexture2D(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, resized[i], 0);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        // Copies from the bound framebuffer, whose attachment is the old texture, into the new one
        // bound here. Going from 200x100 to 300x50 copies the bottom-left 200x50 block. front_ is
        // untouched, so the front texture still holds the front content.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(oldWidth, width), std::min(oldHeight, height));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    gl_.glBindFramebuffer(kFramebuffer, 0);
    glDeleteTextures(2, resized);
}

void PassTextures::clear() {
    gl_.glBindFramebuffer(kFramebuffer, framebuffer_);
    for (GLuint texture : textures_) {
        gl_.glFramebufferTexture2D(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, texture, 0);
        glViewport(0, 0, width_, height_);
        // Transparent zero in every component, unlike clearFrame's opaque black: a pass starts
        // from all zeros.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    gl_.glBindFramebuffer(kFramebuffer, 0);
}

void PassTextures::bindAsTarget() {
    gl_.glBindFramebuffer(kFramebuffer, framebuffer_);
    // Drawing into the texture front() does not name lets the pass sample its last frame while
    // drawing, which reading and writing one texture would not allow.
    gl_.glFramebufferTexture2D(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, textures_[1 - front_], 0);
    glViewport(0, 0, width_, height_);
}

void PassTextures::swap() {
    // With front_ 0, bindAsTarget draws into texture 1; after swap, front() names texture 1, and
    // the next frame draws into 0.
    front_ = 1 - front_;
}

Image PassTextures::readFront() {
    gl_.glBindFramebuffer(kFramebuffer, framebuffer_);
    gl_.glFramebufferTexture2D(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, textures_[front_], 0);
    Image image = readFrame(width_, height_);
    gl_.glBindFramebuffer(kFramebuffer, 0);
    return image;
}

}  // namespace shadercheck

/*
 * Creates and owns the textures an effect's channels sample, beside its buffers. The constructor
 * makes six sampler objects (three filters by two wraps), a zeroed keyboard texture and a
 * one-pixel opaque black texture. Pictures are made on first request and cached by file,
 * orientation and sRGB. Texture creation binds on the active unit and unbinds again, so
 * GL_TEXTURE_2D is left at 0 after each public call.
 */
#include "channel_textures.h"

#include "effect_inputs.h"
#include "texture.h"

namespace shadercheck {
namespace {

// Makes a texture of the data on the active unit, which is left holding it.
GLuint makeTexture(GLint format, int width, int height, GLenum layout, const void* data) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Alignment 1 lets rows whose byte width is not a multiple of 4, such as the
    // one-byte-per-texel keyboard, upload without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, layout, GL_UNSIGNED_BYTE, data);
    return texture;
}

}  // namespace

ChannelTextures::ChannelTextures(const ContextFunctions& gl) : gl_(gl) {
    requireContextFeature(gl_, ContextFeature::Samplers);
    requireContextFeature(gl_, ContextFeature::Framebuffers);
    // The third filter minifies through mipmaps, which is why picture() generates them.
    const GLint minifying[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
    const GLint magnifying[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    const GLint wrapping[] = {static_cast<GLint>(kClampToEdge), GL_REPEAT};
    for (int filter = 0; filter < 3; ++filter)
        for (int wrap = 0; wrap < 2; ++wrap) {
            // Indexed [filter][wrap], matching how sampler() looks them up.
            GLuint& sampler = samplers_[filter][wrap];
            gl_.glGenSamplers(1, &sampler);
            gl_.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minifying[filter]);
            gl_.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magnifying[filter]);
            gl_.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapping[wrap]);
            gl_.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrapping[wrap]);
        }
    // All zeros: every key up until updateKeyboard is called.
    const std::vector<uint8_t> keys(kKeyboardWidth * kKeyboardHeight, 0);
    keyboard_ = makeTexture(static_cast<GLint>(kR8), kKeyboardWidth, kKeyboardHeight, kRed, keys.data());
    const uint8_t black[4] = {0, 0, 0, 255};
    nothing_ = makeTexture(GL_RGBA, 1, 1, GL_RGBA, black);
    glBindTexture(GL_TEXTURE_2D, 0);
}

ChannelTextures::~ChannelTextures() {
    for (auto& [key, picture] : pictures_) glDeleteTextures(1, &picture.texture);
    glDeleteTextures(1, &keyboard_);
    glDeleteTextures(1, &nothing_);
    // The 3x2 array is contiguous, so all six samplers are deleted in one call starting at [0][0].
    gl_.glDeleteSamplers(6, &samplers_[0][0]);
}

const PictureTexture& ChannelTextures::picture(const std::string& what, const ChannelBinding& binding) {
    // The same file asked for with a different orientation or sRGB setting becomes a separate
    // texture.
    const auto key = std::make_tuple(binding.file, binding.upright, binding.srgb);
    const auto found = pictures_.find(key);
    if (found != pictures_.end()) return found->second;
    const TexturePicture read = readPicture(what, binding.file, binding.upright);
    PictureTexture picture{0, read.width, read.height};
    const GLint format = binding.srgb ? static_cast<GLint>(kSrgb8Alpha8) : GL_RGBA;
    // sRGB bindings store as sRGB8_ALPHA8 while the uploaded data stays RGBA bytes.
    picture.texture = makeTexture(format, read.width, read.height, GL_RGBA, read.rgba.data());
    // makeTexture left the new texture bound, so the mipmaps are generated for it.
    gl_.glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return pictures_[key] = picture;
}

// Only looks the picture up; unlike picture(), it never reads or creates anything.
const PictureTexture* ChannelTextures::made(const ChannelBinding& binding) const {
    const auto found = pictures_.find(std::make_tuple(binding.file, binding.upright, binding.srgb));
    return found == pictures_.end() ? nullptr : &found->second;
}

// rows must hold kKeyboardWidth * kKeyboardHeight bytes; the whole texture is replaced.
void ChannelTextures::updateKeyboard(const std::vector<uint8_t>& rows) {
    glBindTexture(GL_TEXTURE_2D, keyboard_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kKeyboardWidth, kKeyboardHeight, kRed, GL_UNSIGNED_BYTE, rows.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace shadercheck

// What an effect's channels read beside its buffers, on the current context: its pictures (with their mipmap
// levels), the keyboard's texture, the one pixel of opaque black a channel that reads nothing gets, and a
// sampler object for each filter and wrap, which the channel's unit takes whatever texture it holds.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "context_functions.h"
#include "settings.h"

namespace shadercheck {

struct PictureTexture {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

class ChannelTextures {
public:
    // Throws std::runtime_error when the context lacks sampler objects.
    explicit ChannelTextures(const ContextFunctions& gl);
    ~ChannelTextures();
    ChannelTextures(const ChannelTextures&) = delete;
    ChannelTextures& operator=(const ChannelTextures&) = delete;

    // The texture of a channel's picture, read and made the first time it is asked for. Throws UsageError,
    // naming it by `what`, when the file is not a readable PNG.
    const PictureTexture& picture(const std::string& what, const ChannelBinding& binding);
    // The picture's texture if it has been made; null if not.
    const PictureTexture* made(const ChannelBinding& binding) const;
    // The keyboard's bytes, row 0 first (effect_inputs.h); every key up until they are given.
    GLuint keyboard() const { return keyboard_; }
    void updateKeyboard(const std::vector<uint8_t>& rows);
    GLuint nothing() const { return nothing_; }
    GLuint sampler(Filter filter, Wrap wrap) const {
        return samplers_[static_cast<int>(filter)][static_cast<int>(wrap)];
    }

private:
    const ContextFunctions& gl_;
    // By file, then whether upright and whether sRGB.
    std::map<std::tuple<std::string, bool, bool>, PictureTexture> pictures_;
    GLuint keyboard_ = 0;
    GLuint nothing_ = 0;
    GLuint samplers_[3][2] = {};
};

}  // namespace shadercheck

// Pictures given to a program's samplers: "--texture NAME=FILE.png" reads the PNG and makes it a 2D texture
// on the next free texture unit; the sampler uniform NAME gets that unit through "glUniform1i".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "context_functions.h"
#include "settings.h"

namespace shadercheck {

struct TexturePicture {
    TextureSetting setting;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // bottom row first, as GL takes it, so that the picture stands upright
};

// Throws UsageError when the file is not a PNG that can be read.
TexturePicture readTexturePicture(const TextureSetting& setting);
std::vector<TexturePicture> readTexturePictures(const std::vector<TextureSetting>& settings);

// The textures of one GL context: picture i on texture unit i.
class Textures {
public:
    explicit Textures(std::vector<TexturePicture> pictures) : pictures_(std::move(pictures)) {}

    // Makes the GL textures on the current context, linearly filtered and repeated past their edges.
    // Throws std::runtime_error when the context has fewer than `unitsNeeded` texture units.
    void upload(const ContextFunctions& gl, size_t unitsNeeded);

    const std::vector<TexturePicture>& pictures() const { return pictures_; }

private:
    std::vector<TexturePicture> pictures_;
};

}  // namespace shadercheck

// Pictures given to a program's samplers: "--texture NAME=FILE.png" reads the PNG, makes it a 2D texture on
// the next free texture unit and gives the sampler uniform NAME that unit through "glUniform1i".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"

namespace shadercheck {

struct TextureSetting {
    std::string sampler;
    std::string file;
};

// "NAME=FILE.png" -> a setting; throws std::invalid_argument with a one-line reason otherwise.
TextureSetting parseTextureSetting(const std::string& text);

struct TexturePicture {
    TextureSetting setting;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // bottom row first, as GL takes it, so that the picture stands upright
};

// Throws std::invalid_argument when the file is not a PNG that can be read.
TexturePicture readTexturePicture(const TextureSetting& setting);

// The textures of one GL context: picture i on texture unit i.
class Textures {
public:
    explicit Textures(std::vector<TexturePicture> pictures) : pictures_(std::move(pictures)) {}

    // Makes the GL textures on the current context, linearly filtered and repeated past their edges.
    // Throws std::runtime_error when the context has fewer texture units than pictures.
    void upload();

    // Gives each sampler its picture's unit through "glUniform1i", in the program in use. Returns, one line
    // each, why the program could not take the others: no active uniform of that name, or not a sampler2D.
    std::vector<std::string> setSamplers(Commands& commands, const ProgramReport& report) const;

private:
    std::vector<TexturePicture> pictures_;
};

}  // namespace shadercheck

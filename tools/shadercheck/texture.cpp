/*
 * Reads PNG pictures for samplers and turns them into GL 2D textures, picture i on texture unit i.
 * readTexturePicture checks that the file exists, then decodes it as four 8-bit channels with the
 * bottom row first; readTexturePictures does this for each setting in order. Textures::upload runs
 * on the current context: it checks the unit count first, then makes one texture per picture and
 * leaves unit 0 active.
 */
#include "texture.h"

#include <filesystem>
#include <stdexcept>

#include "frame.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace shadercheck {

TexturePicture readTexturePicture(const TextureSetting& setting) {
    TexturePicture picture;
    picture.setting = setting;
    std::error_code error;
    // The error_code overload does not throw, so a path that cannot be examined counts as missing
    // here.
    if (!std::filesystem::exists(setting.file, error))
        throw UsageError("--texture " + setting.sampler + ": no such file: '" + setting.file + "'");
    int channels = 0;
    // This sets a flag held inside stb_image and read by every later load, so the rows come out
    // bottom row first, as GL takes them.
    stbi_set_flip_vertically_on_load(1);
    // Asking for 4 channels gives RGBA whatever the file holds; `channels` gets the file's own
    // count, which is not used.
    stbi_uc* pixels = stbi_load(setting.file.c_str(), &picture.width, &picture.height, &channels, 4);
    if (pixels == nullptr)
        throw UsageError("--texture " + setting.sampler + ": '" + setting.file + "' is not a readable PNG (" +
                         stbi_failure_reason() + ")");
    // The cast to size_t comes first so that width × height × 4 is not worked out in int.
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    return picture;
}

std::vector<TexturePicture> readTexturePictures(const std::vector<TextureSetting>& settings) {
    std::vector<TexturePicture> pictures;
    for (const TextureSetting& setting : settings) pictures.push_back(readTexturePicture(setting));
    return pictures;
}

void Textures::upload(const ContextFunctions& gl, size_t unitsNeeded) {
    GLint units = 0;
    // This runs before the empty check, so a context with too few units throws even when there are
    // no pictures.
    glGetIntegerv(kMaxTextureImageUnits, &units);
    if (static_cast<size_t>(units) < unitsNeeded)
        throw std::runtime_error("the GL context has " + std::to_string(units) + " texture units for " +
                                 std::to_string(unitsNeeded) + " textures");
    if (pictures_.empty()) return;
    requireContextFeature(gl, ContextFeature::TextureUnits);
    // Tells GL that the rows lie one after another with no padding, as stbi_load returns them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t unit = 0; unit < pictures_.size(); ++unit) {
        const TexturePicture& picture = pictures_[unit];
        // Each picture's index is its unit, so the sampler fed by picture i must be given i.
        gl.glActiveTexture(kTexture0 + static_cast<GLenum>(unit));
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        setLinearRepeat();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.rgba.data());
    }
    // Leaves unit 0 active, so later texture calls on this context act on unit 0.
    gl.glActiveTexture(kTexture0);
}

}  // namespace shadercheck

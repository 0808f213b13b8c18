// What the command line asks of shadercheck.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "texture.h"
#include "uniform_values.h"

namespace shadercheck {

// A problem with the command line, the files or the plugin: one line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --pass NAME=FILE.frag: a program drawn before the main pair into textures of its own.
struct PassSetting {
    std::string name;
    std::string file;
};

// --png-pass NAME=FILE: the pass's last frame, written as a PNG.
struct PassPicture {
    std::string pass;
    std::string file;
};

struct Options {
    std::string vertex;    // empty: the built-in vertex shader
    std::string fragment;
    std::string png;
    std::string plugin;
    bool json = false;
    bool verbose = false;    // the window prints the full report on every reload
    bool keepAlpha = false;  // the PNG keeps the alpha the shader wrote
    bool window = false;
    bool fixedTime = false;  // --time was given: the window draws every frame at that time, not the clock's
    // The window closes after this many frames (0: when its user closes it); the check draws this many.
    int frames = 0;
    double timeStep = 1.0 / 60;  // between the check's frames
    FrameInputs frame;
    std::vector<UniformSetting> settings;
    std::vector<TextureSetting> textures;
    std::vector<PassSetting> passes;
    std::vector<PassPicture> passPictures;
};

// The options, or nothing when --help was asked for (the help is printed). Throws UsageError.
std::optional<Options> parseOptions(int argc, char** argv);

}  // namespace shadercheck

// What a run of shadercheck is asked to do, as plain data: the command line's settings once read, and the
// values one frame gives the conventional uniforms. Everything else in the tool is built from these; this
// header includes nothing of the tool's own.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace shadercheck {

// A problem with the command line, the files or the plugin: one line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --set NAME=V0,V1,...: NAME as a host program passes it to "glGetUniformLocation" ("palette",
// "palette[2]", "lights[1].colour"); matrices column by column.
struct UniformSetting {
    std::string name;
    std::vector<double> values;
};

// --texture NAME=FILE.png: a picture for the sampler2D NAME.
struct TextureSetting {
    std::string sampler;
    std::string file;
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

// The shader files of a frame's programs.
struct ProgramFiles {
    std::string vertex;  // empty: the built-in vertex shader
    std::string fragment;
    std::vector<PassSetting> passes;
};

// The values of one frame that the conventional uniforms carry.
struct FrameInputs {
    int width = 256;
    int height = 256;
    double time = 0;
    double timeDelta = 1.0 / 60;  // since the frame before
    double mouseX = 0;  // pixels from the left
    double mouseY = 0;  // pixels from the bottom
    int frame = 0;      // 0 on the first frame
};

struct Options {
    ProgramFiles files;
    std::vector<UniformSetting> settings;
    std::vector<TextureSetting> textures;
    std::vector<PassPicture> passPictures;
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
};

}  // namespace shadercheck

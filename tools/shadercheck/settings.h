// What a run of shadercheck is asked to do, as plain data: the command line's settings once read, and the
// values one frame gives the conventional uniforms. Everything else in the tool is built from these; this
// header includes nothing of the tool's own.
#pragma once

#include <array>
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

// An effect in the form authors share them on the web: up to four buffers that feed each other and themselves
// (A to D, drawn in that order), then the Image pass that is shown, each reading up to four channels
// (iChannel0 to iChannel3). A pass is named by its buffer's index, or by kImagePass.
constexpr int kImagePass = -1;
constexpr int kBufferCount = 4;
constexpr int kChannelCount = 4;

enum class ChannelKind { None, Buffer, Picture, Keyboard };
enum class Filter { Nearest, Linear, Mipmap };
enum class Wrap { Clamp, Repeat };

// What one channel of an effect's pass reads, and how it is sampled.
struct ChannelBinding {
    ChannelKind kind = ChannelKind::None;
    int buffer = 0;     // ChannelKind::Buffer: 0 to 3 for Buffer A to D
    std::string file;   // ChannelKind::Picture: the PNG
    Filter filter = Filter::Linear;
    Wrap wrap = Wrap::Clamp;
    bool upright = true;  // a picture's bottom row at the bottom (its rows as stored, top first, when false)
    bool srgb = false;    // a picture's colours are sRGB, turned linear when sampled
};

// --channel PASS.N=SOURCE[,FILTER][,WRAP]: channel N of a pass reads a buffer, a picture, the keyboard or nothing.
struct ChannelSetting {
    std::string option;  // as messages name it: "--channel image.1"
    int pass = kImagePass;
    int channel = 0;
    ChannelBinding binding;  // its sampling the site's default for the source, unless given
    bool filterGiven = false;
    bool wrapGiven = false;
};

// An effect's files: its Image pass is ProgramFiles::fragment (or its JSON export is), and these the rest.
struct EffectFiles {
    std::string common;                                   // --common FILE: code every pass starts with
    std::array<std::string, kBufferCount> buffers;        // --buffer A=FILE ...; empty: no such buffer
    std::vector<ChannelSetting> channels;
};

// A date and time of day on the local clock, as an effect's iDate gives it.
struct CivilTime {
    int year = 1970;
    int month = 1;  // 1 = January
    int day = 1;
    double seconds = 0;  // since midnight
};

// The values of one frame that the conventional uniforms carry.
struct FrameInputs {
    int width = 256;
    int height = 256;
    double time = 0;
    double timeDelta = 1.0 / 60;  // since the frame before
    double mouseX = 0;  // pixels from the left
    double mouseY = 0;  // pixels from the bottom
    // An effect's last click, in pixels, its signs saying whether the button is down and whether it went down
    // this frame (effect_inputs.h); 0 for other programs.
    double mouseZ = 0;
    double mouseW = 0;
    int frame = 0;      // 0 on the first frame
    CivilTime date;
    // The size in pixels of what each of the drawing program's channels reads (0 for none): an effect's
    // iChannelResolution.
    std::array<std::array<double, 3>, kChannelCount> channelResolution{};
};

struct Options {
    ProgramFiles files;
    EffectFiles effect;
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
    bool fixedDate = false;  // --date was given: the date of the first frame, running on with the frames' time
    FrameInputs frame;
};

}  // namespace shadercheck

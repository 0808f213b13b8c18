// An effect in the form authors share them on the web, as plain data: its passes (the buffers it has, A to D,
// then Image), each with its code and what its four channels read, and the Common code every pass starts
// with. Read from the site's JSON export, or from the files the command line names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "settings.h"

namespace shadercheck {

struct EffectPass {
    std::string name;  // "Buffer A" to "Buffer D", "Image"
    int buffer = kImagePass;
    std::string label;  // how messages name its code: "effect.json[Buffer A]", or its file
    std::string code;   // its lines end in LF
    std::array<ChannelBinding, kChannelCount> channels;
};

struct Effect {
    std::string source;       // the JSON export, or the Image pass's file
    std::string title;        // the export's "NAME by AUTHOR"; empty without
    std::string commonLabel;  // "effect.json[Common]", or its file; empty without Common
    std::string common;
    std::vector<EffectPass> passes;     // the buffers in the order A to D, then Image
    std::vector<std::string> files;     // what it was read from, for the window to follow
    std::vector<std::string> warnings;  // what the export holds that is not drawn (a sound pass)
};

// "Buffer A" ... "Buffer D", or "Image".
std::string passName(int buffer);
// "iChannel0" ... "iChannel3".
std::string channelName(int channel);

// Whether a fragment shader is in the site's form: it defines mainImage, and no main.
bool isEffectCode(const std::string& code);

// The effect of the site's JSON export (`label` names it in messages), with the channels the command line
// binds. Throws UsageError with one line: which pass and channel, and what to do.
Effect effectFromExport(const std::string& label, const std::string& json,
                        const std::vector<ChannelSetting>& channels);

// The effect the options name, its files read: a JSON export, the files of --buffer, --common and --channel, or
// a fragment shader alone in the site's form. Nothing for a shader pair. Throws UsageError.
std::optional<Effect> readEffect(const Options& options);
// The same, once the options are known to name an effect: read again after a save, whatever the files hold.
Effect readEffectAgain(const Options& options);

// The pass `name` names on the command line ("A" to "D"), or null.
const EffectPass* bufferPass(const Effect& effect, const std::string& name);

}  // namespace shadercheck

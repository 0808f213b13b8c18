// The command line, read into the plain settings of settings.h.
#pragma once

#include <iosfwd>
#include <optional>

#include "settings.h"

namespace shadercheck {

// The options, or nothing when --help was asked for (the help is printed to `help`). Throws UsageError.
// `plugin` stays empty when --plugin is not given.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::ostream& help);

// Whether the file is an effect's JSON export (FILE.json).
bool isEffectExport(const std::string& file);
// Whether the options make an effect whatever its files hold: a JSON export, or --buffer, --common, --channel.
// (A fragment shader alone is one too when it defines mainImage and no main: effect.h.)
bool isEffect(const Options& options);

// How the command line names a channel of an effect's pass: "--channel image.1", "--channel A.0".
std::string channelOption(int pass, int channel);

// "name=v0,v1,..." -> a setting; throws UsageError with a one-line reason otherwise.
UniformSetting parseSetting(const std::string& text);

}  // namespace shadercheck

// The command line, read into the plain settings of settings.h.
#pragma once

#include <iosfwd>
#include <optional>

#include "settings.h"

namespace shadercheck {

// The options, or nothing when --help was asked for (the help is printed to `help`). Throws UsageError.
// `plugin` stays empty when --plugin is not given.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::ostream& help);

// "name=v0,v1,..." -> a setting; throws UsageError with a one-line reason otherwise.
UniformSetting parseSetting(const std::string& text);

}  // namespace shadercheck

// The live preview (Windows): a window that draws the program every frame and loads the pair again
// whenever one of its files changes.
#pragma once

#include "options.h"
#include "refhost/reference_host.h"
#include "texture.h"

namespace shadercheck {

// Prepares the registered plugin on the window's own GL context and runs the window until it is closed or
// has drawn options.frames frames. Returns 0 when the last pair loaded works, 1 when not; throws
// UsageError as the check does.
int runPreview(refhost::Host& host, const Options& options, const std::vector<TexturePicture>& pictures);

}  // namespace shadercheck

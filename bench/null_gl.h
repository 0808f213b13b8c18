// A GL whose every function returns zero at once and writes nothing: what remains of a command's time over it
// is the plugin's own work and the host's.
#pragma once

namespace nullgl {

// The resolver kestrano::prepareEntryPoints takes: every entry point of the plugin's list, nothing else.
void* resolve(const char* name);

}  // namespace nullgl

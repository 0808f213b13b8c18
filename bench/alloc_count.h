// Heap allocations made by the code linked into the benchmark program. The program is linked with the
// linker's --wrap for malloc, calloc, realloc and free, which reroutes every call the statically linked
// objects (the plugin's code, the reference host, the benchmarks) make; calls made inside shared libraries
// (the C++ runtime, Mesa, the benchmark library) are not seen, and are not the plugin's.
#pragma once

#include <cstdint>

namespace bench {

// Blocks handed out by malloc, calloc and realloc since the program started.
uint64_t allocationCount();

}  // namespace bench

// What a command costs with no plugin code at all: the host's calls that the command's documented sequence
// makes, on the same call context, and the GL call fed straight from their answers. Against it, a handler's
// time shows what the plugin adds; against the direct GL call, it shows what the host's calls alone add.
#pragma once

#include "host/host_interface.h"

namespace bench {

struct HostFloor {
    const char* label;  // the registration, as the benchmarks name it
    void (*run)(kestrano::CallContext* call);
};

extern const HostFloor kHostFloors[];
extern const int kHostFloorCount;

}  // namespace bench

// The plugin's two exports, linked into the unit test program from the plugin's static core, and a host
// driving them in-process.
#pragma once

#include <cstdint>
#include <memory>

#include "host/host_interface.h"
#include "refhost/reference_host.h"

extern "C" int32_t KESTRANO_CALL Kestrano_Query(char* description, int32_t* first, int32_t* second);
extern "C" kestrano::Plugin* KESTRANO_CALL Kestrano_Init();

namespace unit {

inline std::unique_ptr<refhost::Host> linkedHost() {
    return refhost::Host::fromExports(Kestrano_Query, Kestrano_Init);
}

}  // namespace unit

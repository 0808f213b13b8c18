// One of a linked program's active uniforms or attributes, as GL lists it to a host program. Plain data,
// read through the plugin by check.cpp and used by the plan of what each uniform receives.
#pragma once

#include <cstdint>
#include <string>

namespace shadercheck {

struct ActiveVariable {
    std::string name;
    int32_t type = 0;
    std::string typeName;  // the name of the plugin's constant of that value, or the value in hex
    int32_t size = 0;
    int32_t location = -1;
};

}  // namespace shadercheck

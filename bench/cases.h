// One case per registration: the arguments a host program passes to the command, and the same GL work done
// directly through kestrano::gl with the same arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "refhost/lean_call.h"
#include "refhost/reference_host.h"
#include "world.h"

namespace bench {

struct Case {
    const char* label;  // the registration it measures, as registrationLabel() names it
    // The parameters, left to right. Calls alternate between variant 0 and 1, which differ in the values
    // the setters set.
    void (*arguments)(refhost::LeanCall& call, const World& world, int variant);
    // The GL calls the command makes, made directly; `made` is what `before` answered. Returns the command's
    // integer result, if any.
    int32_t (*direct)(World& world, int32_t made, int variant);
    // Commands that use up what they act on (delete, detach) get it made anew before each call, in both
    // variants; the name made becomes the command's last parameter.
    int32_t (*before)(World& world) = nullptr;
    // Commands that make something (create, attach) have it undone after each call, in both variants.
    void (*after)(World& world, int32_t result) = nullptr;
};

extern const Case kCases[];
extern const int kCaseCount;

// How the benchmarks name the registration at `index` of `commands`: its command's name, and for a name
// registered more than once, which overload ("glGetUniformfv[ref]", "glGetUniformfv[array2]").
std::string registrationLabel(const std::vector<refhost::CommandSpec>& commands, std::size_t index);

// The case of the registration called `label`; null when there is none.
const Case* caseFor(const std::string& label);

}  // namespace bench

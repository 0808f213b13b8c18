// A plugin that loads and registers but cannot work on any context: its Prepare always fails, as the real
// plugin's does on a context without OpenGL 2.0. The tool tests use it to see the tool pass the plugin's
// own message on.
#include <cstring>

#include "host/host_interface.h"

namespace {

constexpr char kMessage[] = "\nNo shading language on this test context.\nIt never prepares !";

uint8_t KESTRANO_CALL registerNothing(kestrano::Plugin*, kestrano::CommandRegistry*) {
    return 1;
}

uint8_t KESTRANO_CALL neverPrepare(kestrano::Plugin*) {
    return 0;
}

void KESTRANO_CALL copyMessage(kestrano::Plugin*, char* destination) {
    std::memcpy(destination, kMessage, sizeof(kMessage) - 1);
}

void KESTRANO_CALL ignore() {}

constexpr kestrano::PluginOps kOperations = {registerNothing, ignore, neverPrepare, ignore,     ignore,
                                             ignore,          ignore, copyMessage,  ignore};
kestrano::Plugin thePlugin;

}  // namespace

KESTRANO_EXPORT int32_t KESTRANO_CALL Kestrano_Query(char* description, int32_t* first, int32_t* second) {
    std::memcpy(description, "for Kestrano", 13);
    *first = 0;
    *second = 1;
    return 3;
}

KESTRANO_EXPORT kestrano::Plugin* KESTRANO_CALL Kestrano_Init() {
    thePlugin.ops = &kOperations;
    return &thePlugin;
}

// The library's two exports and the plugin object the host drives everything else through.
#include <cstring>

#include "gl/entry_points.h"
#include "plugin/vocabulary.h"
#include "host/host_interface.h"
#include "platform/platform.h"

namespace kestrano {
namespace {

constexpr char kDescription[] = "for Kestrano";
static_assert(sizeof(kDescription) == 13, "the description is 12 characters and a zero byte");

uint8_t KESTRANO_CALL registerCommands(Plugin*, CommandRegistry* registry) {
    registerVocabulary(registry);
    return 1;
}

uint8_t KESTRANO_CALL prepare(Plugin*) {
    return prepareEntryPoints(platform::resolveGlFunction) ? 1 : 0;
}

void KESTRANO_CALL getErrorText(Plugin*, char* destination) {
    const ErrorTextView text = errorText();
    if (text.length != 0) std::memcpy(destination, text.bytes, text.length);
}

// The host calls these on occasions of its own; the plugin has nothing to do then.
void KESTRANO_CALL ignoreHostEvent() {}

// Constant data: Kestrano_Init cannot fail, and every call hands out the same nine operations.
constexpr PluginOps kOperations = {
    registerCommands, ignoreHostEvent, prepare,      ignoreHostEvent, ignoreHostEvent,
    ignoreHostEvent,  ignoreHostEvent, getErrorText, ignoreHostEvent,
};

Plugin thePlugin;  // the table address stays null until Kestrano_Init

}  // namespace
}  // namespace kestrano

KESTRANO_EXPORT int32_t KESTRANO_CALL Kestrano_Query(char* description, int32_t* first, int32_t* second) {
    std::memcpy(description, kestrano::kDescription, sizeof(kestrano::kDescription));
    *first = 0;
    *second = 1;
    return 3;
}

KESTRANO_EXPORT kestrano::Plugin* KESTRANO_CALL Kestrano_Init() {
    kestrano::thePlugin.ops = &kestrano::kOperations;
    return &kestrano::thePlugin;
}

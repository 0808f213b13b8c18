// The checked plugin's registration: the plugin's vocabulary, every command bound to its checking wrapper.
// This file takes the place of plugin/vocabulary.cpp in the checked plugin (src/CMakeLists.txt).
#include "checked/wrappers.h"
#include "plugin/registration.h"

namespace kestrano {
namespace {

CommandHandler boundHandler(const CommandRow& row) {
    return checked::wrapperFor(row);
}

}  // namespace
}  // namespace kestrano

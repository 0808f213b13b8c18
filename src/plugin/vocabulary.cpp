// The plugin's registration: every command bound to its own handler.
#include "plugin/registration.h"

namespace kestrano {
namespace {

CommandHandler boundHandler(const CommandRow& row) {
    return row.handler;
}

}  // namespace
}  // namespace kestrano

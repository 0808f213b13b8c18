// The checked plugin's handlers: one wrapper per row of kCommands, which runs the row's own handler on the
// host's call and reports what went wrong (checked/findings.h).
#pragma once

#include "host/host_interface.h"
#include "plugin/vocabulary.h"

namespace kestrano {
namespace checked {

// The wrapper of `row`, a row of kCommands.
CommandHandler wrapperFor(const CommandRow& row);

}  // namespace checked
}  // namespace kestrano

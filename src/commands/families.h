// The registration rows of each command family, defined beside the family's handlers.
#pragma once

#include "gl/registration.h"

namespace kestrano {

extern const CommandRows kShaderObjectCommands;
extern const CommandRows kShaderSourceCommands;
extern const CommandRows kProgramCommands;
extern const CommandRows kUniformCommands;
extern const CommandRows kVertexAttribCommands;

}  // namespace kestrano
